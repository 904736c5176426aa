#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "fenwold/platform/clock/clock.hpp"
#include "error/runtime_error.hpp"
#include "fenwold_runtime_paths/paths.hpp"

namespace fenwold::config {

// The configuration's window on the running process, so a configuration
// can also be resolved in isolation.
class Environment {
 public:
  virtual ~Environment() = default;

  // The variable's value; none when it is unset or not valid UTF-8. A
  // variable set to "" has the value "".
  virtual std::optional<std::string> var(std::string_view name) const = 0;

  // Fails with "failed to resolve current directory: {cause}".
  virtual std::expected<std::filesystem::path, error::RuntimeError> current_dir() const = 0;

  virtual fenwold_runtime_paths::FenwoldPathResolver path_resolver() const = 0;

  virtual bool stdin_is_tty() const = 0;
  virtual bool stdout_is_tty() const = 0;

  // The one source of the time of day for the command.
  virtual const platform::clock::Clock& clock() const = 0;
};

// The environment of this process.
class SystemEnvironment final : public Environment {
 public:
  std::optional<std::string> var(std::string_view name) const override;
  std::expected<std::filesystem::path, error::RuntimeError> current_dir() const override;
  fenwold_runtime_paths::FenwoldPathResolver path_resolver() const override;
  bool stdin_is_tty() const override;
  bool stdout_is_tty() const override;
  const platform::clock::Clock& clock() const override { return clock_; }

 private:
  platform::clock::SystemClock clock_;
};

}  // namespace fenwold::config
