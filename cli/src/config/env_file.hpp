#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

#include "error/runtime_error.hpp"
#include "config/env_values.hpp"
#include "config/environment.hpp"

namespace fenwold::config {

// The twenty variables an env file may set.
bool is_env_file_variable(std::string_view name);

// `--env-file` as given; else FENWOLD_ENV_FILE when set (even to ""); else
// ".env" in the current directory when it has an entry there; else none.
std::optional<std::filesystem::path> choose_env_file(
    const std::optional<std::filesystem::path>& flag, const Environment& environment);

// KEY=VALUE lines: blank lines and "#" comments skipped, key and value
// trimmed, one pair of matching quotes around the value removed, the last
// of a repeated key kept. Errors name `path` and the 1-based line.
std::expected<EnvFileValues, error::RuntimeError> parse_env_file(
    std::string_view text, const std::filesystem::path& path);

// Reads and parses the file; "failed to read env file {path}: {cause}".
std::expected<EnvFileValues, error::RuntimeError> read_env_file(const std::filesystem::path& path);

}  // namespace fenwold::config
