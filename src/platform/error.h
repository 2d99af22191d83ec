#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/language.h"

namespace zelkov {

// The one error type that ends a user command. Its message is shown to the
// user as it stands, so it names the file, line or value at fault.
class UserError : public std::runtime_error {
 public:
  explicit UserError(const std::string& message) : std::runtime_error(message) {}
};

// The start of every message that a file cannot be read or written,
// "<path> を読めません", "<path> に書き込めません"; ": " and the reason follow.
inline std::string CannotReadMessage(std::string_view path) {
  return PlatformText("{} を読めません", {path});
}
inline std::string CannotWriteMessage(std::string_view path) {
  return PlatformText("{} に書き込めません", {path});
}

}  // namespace zelkov
