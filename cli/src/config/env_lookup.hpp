#pragma once

#include <expected>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "error/runtime_error.hpp"
#include "config/env_values.hpp"
#include "config/environment.hpp"

namespace fenwold::config {

// A variable found by a lookup: which name, and its value.
struct EnvValueEntry {
  std::string key;
  std::string value;
};

// A path-profile variable found, with where: "process_env" or "env_file".
struct PathEnvValueEntry {
  std::string key;
  std::string value;
  std::string source;
};

// The first of `names` set in the process environment (to any text, ""
// included); only when none is, the first of them in the env file.
std::optional<EnvValueEntry> env_value_entry(const Environment& environment,
                                             std::initializer_list<std::string_view> names,
                                             const EnvFileValues& env_file);

// `name` in the process environment, else in the env file, with its source.
std::optional<PathEnvValueEntry> path_env_value_entry(const Environment& environment,
                                                      const EnvFileValues& env_file,
                                                      std::string_view name);

// "1", "true", "yes", "on" and "0", "false", "no", "off" after trimming and
// ASCII lower-casing; else "{name} must be a boolean value, got `{value}`".
std::expected<bool, error::RuntimeError> parse_bool_env(std::string_view name,
                                                         std::string_view value);

// The plain lookup over one environment and env file, as the settings use it.
class Lookup {
 public:
  Lookup(const Environment& environment, const EnvFileValues& env_file)
      : environment_(environment), env_file_(env_file) {}

  std::optional<EnvValueEntry> operator()(std::initializer_list<std::string_view> names) const {
    return env_value_entry(environment_, names, env_file_);
  }

 private:
  const Environment& environment_;
  const EnvFileValues& env_file_;
};

}  // namespace fenwold::config
