/*
 * Turns the keys of an atlas into output paths and refuses sets in which two sheets would land on
 * one file. Each key is first made a harmless file name part, then put into the pattern, and the
 * finished path is looked up among those of the earlier keys. Unless keys are taken as they are,
 * the lookup uses a folded form of the path, while the path returned keeps its letter case.
 */
#include "atlas/sheet_names.h"

#include <fmt/format.h>
#include <utf8proc.h>

#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "platform/error.h"
#include "text/catalogue.h"
#include "text/message_text.h"
#include "text/number_conv.h"
#include "text/utf8_text.h"

namespace zelkov {
namespace {

// The text mapped by utf8proc with `options`; the text itself when it is not
// valid UTF-8.
std::string Mapped(std::string_view text, int options) {
  utf8proc_uint8_t* out = nullptr;
  const utf8proc_ssize_t size = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                             static_cast<utf8proc_ssize_t>(text.size()), &out,
                                             static_cast<utf8proc_option_t>(options));
  // utf8proc_map allocates its result with malloc and leaves freeing it to the caller. A negative
  // size is an error code, not a length.
  const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(out, &std::free);
  if (size < 0) return std::string(text);
  return std::string(reinterpret_cast<const char*>(out), static_cast<std::size_t>(size));
}

std::string Composed(std::string_view text) {
  return Mapped(text, UTF8PROC_STABLE | UTF8PROC_COMPOSE);
}

}  // namespace

std::string FoldedName(std::string_view name) {
  return Mapped(name, UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD);
}

std::string KeyFileName(std::string_view key, bool as_is) {
  const std::string composed = as_is ? std::string(key) : Composed(key);
  std::string name;
  name.reserve(composed.size());
  for (const char c : composed) {
    // Plain char may be signed; without the cast the bytes of Japanese text could be negative and
    // count as control characters. Bytes of multibyte UTF-8 characters are 0x80 or more, so this
    // test never splits one.
    const auto u = static_cast<unsigned char>(c);
    name += (c == '/' || u < 0x20 || u == 0x7F) ? '_' : c;
  }
  if (name.empty()) return "_";
  if (name[0] == '.') name[0] = '_';
  if (name.size() > kMaxKeyNameBytes) {
    // A key of 67 three-byte characters has 201 bytes and is cut to 66 characters, 198 bytes.
    name.resize(CutAtCharBoundary(name, kMaxKeyNameBytes).size());
  }
  return name;
}

std::string SheetPath(std::string_view pattern, std::string_view key, bool as_is) {
  static constexpr std::string_view kKey = "{key}";
  const std::string name = KeyFileName(key, as_is);
  std::string path;
  std::size_t start = 0, at;
  // The search runs over the pattern, not the path being built, so a key that itself contains
  // "{key}" is not expanded again. With "out/{key}.png" the key "a/b" gives "out/a_b.png".
  while ((at = pattern.find(kKey, start)) != std::string_view::npos) {
    path.append(pattern.substr(start, at - start)).append(name);
    start = at + kKey.size();
  }
  return path.append(pattern.substr(start));
}

std::vector<std::string> SheetPaths(std::string_view pattern, const std::vector<std::string>& keys,
                                    bool as_is) {
  if (keys.size() > 1 && pattern.find("{key}") == std::string_view::npos) {
    throw UserError(
        Tr("出力ファイル名「{}」に {{key}} がありません: {} 枚のシートが同じ"
           "ファイルになります",
           MessageExcerpt(pattern), keys.size()));
  }
  std::vector<std::string> paths;
  paths.reserve(keys.size());
  std::unordered_map<std::string, std::size_t> owner;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    paths.push_back(SheetPath(pattern, keys[i], as_is));
    // try_emplace leaves an existing entry alone, so on a clash `found` gives the index of the
    // earlier key, which is also its index in `paths`.
    const auto [found, added] =
        owner.try_emplace(as_is ? paths.back() : FoldedName(paths.back()), i);
    if (added) continue;
    const std::string& other = paths[found->second];
    // Keys such as "a/b" and "a_b" give exactly the same path and need no further reason; the hint
    // is for paths that are equal only once folded.
    const std::string why =
        other == paths.back()
            ? ""
            : Tr(" ({} と {} は大文字・小文字か Unicode の正規化が違うだけで、多くのシステムで"
                 "同じファイルです。区別するなら --keys-as-is)",
                 MessageExcerpt(other), MessageExcerpt(paths.back()));
    throw UserError(Tr("キー「{}」と「{}」は同じファイル {} になります{}",
                       MessageExcerpt(keys[found->second]), MessageExcerpt(keys[i]),
                       MessageExcerpt(paths.back()), why));
  }
  return paths;
}

}  // namespace zelkov
