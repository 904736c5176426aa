/*
 * Looks settings up by name in two layers, the process environment first and the parsed env file
 * second, and reads boolean words. The name that matched is returned with the value, so that later
 * errors can point to the variable the user really set.
 */
#include "config/env_lookup.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "config/words.hpp"

namespace fenwold::config {
namespace {

constexpr std::array<std::pair<std::string_view, bool>, 8> bool_words{{
    {"1", true},
    {"true", true},
    {"yes", true},
    {"on", true},
    {"0", false},
    {"false", false},
    {"no", false},
    {"off", false},
}};

}  // namespace

std::optional<EnvValueEntry> env_value_entry(const Environment& environment,
                                             std::initializer_list<std::string_view> names,
                                             const EnvFileValues& env_file) {
  // All names are tried in the process environment before the env file is consulted. With names A
  // and B, a B set in the process wins over an A in the env file, although A comes first in the
  // list.
  for (std::string_view name : names) {
    if (auto value = environment.var(name)) {
      return EnvValueEntry{std::string(name), std::move(*value)};
    }
  }
  for (std::string_view name : names) {
    if (auto found = env_file.find(name); found != env_file.end()) {
      return EnvValueEntry{std::string(name), found->second};
    }
  }
  return std::nullopt;
}

std::optional<PathEnvValueEntry> path_env_value_entry(const Environment& environment,
                                                      const EnvFileValues& env_file,
                                                      std::string_view name) {
  if (auto value = environment.var(name)) {
    return PathEnvValueEntry{std::string(name), std::move(*value), "process_env"};
  }
  // The map's transparent comparator lets a string_view be searched for without building a string.
  if (auto found = env_file.find(name); found != env_file.end()) {
    return PathEnvValueEntry{std::string(name), found->second, "env_file"};
  }
  return std::nullopt;
}

std::expected<bool, error::RuntimeError> parse_bool_env(std::string_view name,
                                                         std::string_view value) {
  // " Yes " becomes "yes" and gives true. An empty value matches no word, so a variable set to ""
  // is an error and not false. The message shows the normalised word.
  const std::string word = config_word(value);
  for (const auto& [text, flag] : bool_words) {
    if (text == word) {
      return flag;
    }
  }
  return std::unexpected(error::RuntimeError::message(
      fmt::format("{} must be a boolean value, got `{}`", name, word)));
}

}  // namespace fenwold::config
