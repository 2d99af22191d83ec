/*
 * Tests how keys become file names and paths. KeyFileName makes one key fit for a name, SheetPath
 * puts it into a pattern at {key}, and SheetPaths does so for a list of keys and throws if two of
 * them would end up in the same file. Its optional last argument keeps keys as they are spelled.
 */
#include "atlas/sheet_names.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "support/expect_throw.h"

namespace zelkov {
namespace {

// A replaced character becomes one underscore. In "../x" the leading dot and the slash are
// replaced while the second dot stays, since a dot is harmful only in front.
TEST(KeyFileName, KeepsJapaneseAndMakesTheRestSafe) {
  const struct {
    const char* key;
    const char* name;
    const char* why;
  } cases[] = {
      {"ギフチョウ", "ギフチョウ", "Japanese kept"},
      {"Luehdorfia japonica", "Luehdorfia japonica", "blanks kept"},
      {"a/b", "a_b", "no folder separator"},
      {"../x", "_._x", "no way out of the folder"},
      {".hidden", "_hidden", "no hidden file"},
      {"tab\there\x7F", "tab_here_", "control characters"},
      {"", "_", "an empty key still names a file"},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyFileName(c.key), c.name) << c.why;
}

TEST(KeyFileName, ALongKeyIsCutAtACharacterBoundary) {
  std::string key;
  for (int i = 0; i < 100; ++i) key += "蝶";  // 300 bytes
  const std::string name = KeyFileName(key);
  EXPECT_LE(name.size(), kMaxKeyNameBytes);
  // 蝶 takes 3 bytes in UTF-8, so a length that 3 does not divide would mean a character cut in
  // half.
  EXPECT_EQ(name.size() % 3, 0u);
  EXPECT_EQ(key.rfind(name, 0), 0u);
}

TEST(SheetPaths, EveryKeyReplacesEveryPlaceholder) {
  // The pattern's own slashes still separate folders; only the one inside the key is replaced.
  EXPECT_EQ(SheetPath("out/{key}/{key}.png", "a/b"), "out/a_b/a_b.png");
  EXPECT_EQ(SheetPaths("{key}.pdf", {"x", "y"}), (std::vector<std::string>{"x.pdf", "y.pdf"}));
}

TEST(SheetPaths, KeysThatWouldShareAFileAreRefusedBeforeDrawing) {
  EXPECT_THROW_MSG(SheetPaths("out/{key}.png", {"a/b", "c", "a_b"}), UserError,
                   testing::HasSubstr("「a/b」と「a_b」"));
  // Without a placeholder all keys share one path, which is fine for a single key and a clash for
  // two.
  EXPECT_THROW(SheetPaths("out/sheet.png", {"x", "y"}), UserError);
  EXPECT_NO_THROW(SheetPaths("out/sheet.png", {"x"}));
}

TEST(SheetPaths, KeysOneFileSystemWouldMergeAreAClashUnlessAsIs) {
  const std::string nfc = "\u304C";        // が
  const std::string nfd = "\u304B\u3099";  // か and the voiced mark
  EXPECT_THROW_MSG(
      SheetPaths("out/{key}.png", {"Apis", "apis"}), UserError,
      testing::AllOf(testing::HasSubstr("「Apis」と「apis」"), testing::HasSubstr("--keys-as-is")));
  EXPECT_THROW_MSG(SheetPaths("out/{key}.png", {nfc, nfd}), UserError,
                   testing::HasSubstr("「" + nfc + "」と「" + nfd + "」"));
  // ß folds to ss, so both keys become "strasse"; folding letter by letter would miss this clash.
  EXPECT_THROW(SheetPaths("{key}.png", {"STRASSE", "stra\u00DFe"}), UserError)
      << "full case folding";
  EXPECT_EQ(SheetPaths("out/{key}.png", {"Apis", "apis"}, true),
            (std::vector<std::string>{"out/Apis.png", "out/apis.png"}));
  EXPECT_EQ(SheetPaths("{key}.png", {nfd}), (std::vector<std::string>{nfc + ".png"}))
      << "a decomposed key is written composed";
  // As is, the key is not composed either: か and its mark stay two code points.
  EXPECT_EQ(SheetPaths("{key}.png", {nfd}, true), (std::vector<std::string>{nfd + ".png"}));
  EXPECT_EQ(KeyFileName("\xFF\xFE"), "\xFF\xFE") << "bytes that are not UTF-8 stay";
}

}  // namespace
}  // namespace zelkov
