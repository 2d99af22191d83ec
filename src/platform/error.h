#pragma once
#include <stdexcept>
#include <string>

namespace zelkov {

// The one error type that ends a user command. Its message is shown to the
// user as it stands, so it names the file, line or value at fault.
class UserError : public std::runtime_error {
 public:
  explicit UserError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace zelkov
