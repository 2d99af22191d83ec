#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zelkov {

// A key as a part of a file name: "/" and control characters become "_", a
// leading "." becomes "_", an empty key is "_", and a key longer than
// kMaxKeyNameBytes is cut at a character boundary. Japanese and every other
// character stay as they are, in Unicode's composed form (NFC), as most
// systems write names, unless `as_is`: then the bytes stay as they come.
inline constexpr std::size_t kMaxKeyNameBytes = 200;
std::string KeyFileName(std::string_view key, bool as_is = false);

// The output pattern with every "{key}" replaced by KeyFileName(key, as_is).
std::string SheetPath(std::string_view pattern, std::string_view key, bool as_is = false);

// The sheet paths of all keys. Two keys that would write the same file, or a
// pattern without "{key}" for more than one key, throw UserError naming them.
// Unless `as_is`, two paths that differ only in letter case or Unicode
// normalisation are the same file, as they are on the file systems of many
// systems ("Apis" and "apis").
std::vector<std::string> SheetPaths(std::string_view pattern, const std::vector<std::string>& keys,
                                    bool as_is = false);

// A text for comparing names as a file system that ignores letter case and
// normalisation does: NFC and Unicode case folding. Text that is not UTF-8
// stays as it is.
std::string FoldedName(std::string_view name);

}  // namespace zelkov
