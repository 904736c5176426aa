#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fenwold::runtime {

// The configuration's window on the running process, so a configuration
// can also be resolved in isolation.
class Environment {
 public:
  virtual ~Environment() = default;

  // The variable's value; none when it is unset or not valid UTF-8. A
  // variable set to "" has the value "".
  virtual std::optional<std::string> var(std::string_view name) const = 0;
};

// The environment of this process.
class SystemEnvironment final : public Environment {
 public:
  std::optional<std::string> var(std::string_view name) const override;
};

}  // namespace fenwold::runtime
