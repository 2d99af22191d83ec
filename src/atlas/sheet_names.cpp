#include "atlas/sheet_names.h"

#include <fmt/format.h>

#include <unordered_map>

#include "platform/error.h"
#include "text/message_text.h"
#include "text/number_conv.h"
#include "text/utf8_text.h"

namespace zelkov {

std::string KeyFileName(std::string_view key) {
  std::string name;
  name.reserve(key.size());
  for (const char c : key) {
    const auto u = static_cast<unsigned char>(c);
    name += (c == '/' || u < 0x20 || u == 0x7F) ? '_' : c;
  }
  if (name.empty()) return "_";
  if (name[0] == '.') name[0] = '_';
  if (name.size() > kMaxKeyNameBytes) {
    name.resize(CutAtCharBoundary(name, kMaxKeyNameBytes).size());
  }
  return name;
}

std::string SheetPath(std::string_view pattern, std::string_view key) {
  static constexpr std::string_view kKey = "{key}";
  const std::string name = KeyFileName(key);
  std::string path;
  std::size_t start = 0, at;
  while ((at = pattern.find(kKey, start)) != std::string_view::npos) {
    path.append(pattern.substr(start, at - start)).append(name);
    start = at + kKey.size();
  }
  return path.append(pattern.substr(start));
}

std::vector<std::string> SheetPaths(std::string_view pattern,
                                    const std::vector<std::string>& keys) {
  if (keys.size() > 1 && pattern.find("{key}") == std::string_view::npos) {
    throw UserError(
        fmt::format("出力ファイル名「{}」に {{key}} がありません: {} 枚のシートが同じ"
                    "ファイルになります",
                    MessageExcerpt(pattern), keys.size()));
  }
  std::vector<std::string> paths;
  paths.reserve(keys.size());
  std::unordered_map<std::string, std::size_t> owner;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    paths.push_back(SheetPath(pattern, keys[i]));
    const auto [found, added] = owner.try_emplace(paths.back(), i);
    if (!added) {
      throw UserError(fmt::format("キー「{}」と「{}」は同じファイル {} になります",
                                  MessageExcerpt(keys[found->second]), MessageExcerpt(keys[i]),
                                  MessageExcerpt(paths.back())));
    }
  }
  return paths;
}

}  // namespace zelkov
