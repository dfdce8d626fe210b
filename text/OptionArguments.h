#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace textmantle {

// Walks a program's arguments: "--name=value" is split at the first '='; otherwise an option
// that wants a value takes the next argument. UsageError is the program's own error for a
// wrong command line, built from a message.
template <class UsageError>
class OptionArguments {
 public:
  OptionArguments(const std::vector<std::string>& arguments, std::size_t first)
      : arguments_(arguments), next_(first) {}

  // Moves to the next argument; false when there is none.
  bool Next() {
    if (next_ >= arguments_.size()) return false;
    argument_ = arguments_[next_++];
    name_ = argument_;
    value_.reset();
    if (const auto equals = argument_.find('=');
        argument_.starts_with("--") && equals != argument_.npos) {
      name_ = argument_.substr(0, equals);
      value_ = argument_.substr(equals + 1);
    }
    return true;
  }

  std::string_view Argument() const { return argument_; }
  // The option's name, without an "=value" written into the same argument.
  std::string_view Name() const { return name_; }
  bool HasInlineValue() const { return value_.has_value(); }

  std::string_view TakeValue() {
    if (value_) return *value_;
    if (next_ >= arguments_.size()) throw UsageError(std::string(name_) + " needs a value");
    return arguments_[next_++];
  }

 private:
  const std::vector<std::string>& arguments_;
  std::size_t next_;
  std::string_view argument_;
  std::string_view name_;
  std::optional<std::string_view> value_;
};

}  // namespace textmantle
