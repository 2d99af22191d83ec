#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zelkov {

// A key as a part of a file name: "/" and control characters become "_", a
// leading "." becomes "_", an empty key is "_", and a key longer than
// kMaxKeyNameBytes is cut at a character boundary. Japanese and every other
// character stay as they are.
inline constexpr std::size_t kMaxKeyNameBytes = 200;
std::string KeyFileName(std::string_view key);

// The output pattern with every "{key}" replaced by KeyFileName(key).
std::string SheetPath(std::string_view pattern, std::string_view key);

// The sheet paths of all keys. Two keys that would write the same file, or a
// pattern without "{key}" for more than one key, throw UserError naming them.
std::vector<std::string> SheetPaths(std::string_view pattern, const std::vector<std::string>& keys);

}  // namespace zelkov
