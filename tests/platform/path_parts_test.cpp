/*
 * Splits paths at the last slash or backslash and at the last dot of the name, and compares every
 * part with a table. The folder keeps its separator and the extension keeps its dot, so the parts
 * can be joined again without adding anything.
 */
#include "platform/path_parts.h"

#include <gtest/gtest.h>

namespace zelkov {
namespace {

TEST(PathParts, OneRuleForEitherSeparator) {
  const struct {
    const char* path;
    const char* folder;
    const char* name;
    const char* base;
    const char* extension;
    const char* why;
  } cases[] = {
      {"data/Sample.grd", "data/", "Sample.grd", "Sample", ".grd", "plain"},
      {"C:\\maps\\三面図.mdt", "C:\\maps\\", "三面図.mdt", "三面図", ".mdt", "written on Windows"},
      {"plain.grd", "", "plain.grd", "plain", ".grd", "no folder"},
      {"/abs/", "/abs/", "", "", "", "a folder alone"},
      {"old.v2/Sample", "old.v2/", "Sample", "Sample", "", "a dot in a folder is not one"},
      {"a/b.tar.grd", "a/", "b.tar.grd", "b.tar", ".grd", "only the last extension"},
      {"a/.grd", "a/", ".grd", ".grd", "", "a leading dot starts the name"},
      {"a/name.", "a/", "name.", "name", ".", "a dot at the end"},
      {"", "", "", "", "", "empty"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderPart(c.path), c.folder) << c.why;
    EXPECT_EQ(NamePart(c.path), c.name) << c.why;
    EXPECT_EQ(BaseName(c.path), c.base) << c.why;
    EXPECT_EQ(ExtensionOf(c.path), c.extension) << c.why;
    // Nothing may be lost or doubled in the split. This is why "a/name." has the extension "." and
    // not an empty one.
    EXPECT_EQ(WithoutExtension(c.path) + ExtensionOf(c.path), c.path) << c.why;
  }
}

}  // namespace
}  // namespace zelkov
