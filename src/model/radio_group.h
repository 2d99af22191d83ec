#pragma once
#include <optional>

namespace zelkov {

// An exclusive group of radio buttons or menu items, identified by the value
// each member stands for. At most one member is checked; none is allowed.
template <typename Value>
class RadioGroup {
 public:
  RadioGroup() = default;
  explicit RadioGroup(Value checked) : checked_(checked) {}

  void Check(Value v) { checked_ = v; }
  void Clear() { checked_.reset(); }
  bool IsChecked(Value v) const { return checked_ && *checked_ == v; }
  std::optional<Value> Checked() const { return checked_; }

  bool operator==(const RadioGroup&) const = default;

 private:
  std::optional<Value> checked_;
};

}  // namespace zelkov
