/*
 * Picks an env file and turns its text into a map of variables, without touching the process
 * environment. Reading checks the encoding and hands the whole text to the parser, which takes it
 * line by line and stops at the first bad one, so an error leaves no partial map. Keys are held
 * against a fixed table, which makes a misspelt name an error instead of a setting that is
 * silently ignored.
 */
#include "config/env_file.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "config/metadata.hpp"

namespace fenwold::config {
namespace {

using error::RuntimeError;

// Names are compared exactly, case included. FENWOLD_ENV_FILE is not among them, so an env file
// that sets it is rejected. The array size is written out, so adding a name means raising the
// count too.
constexpr std::array<std::string_view, 20> env_file_variables{
    "FENWOLD_OUTPUT",
    "FENWOLD_SIGNER",
    "FENWOLD_RELAYS",
    "FENWOLD_LOG_DIR",
    "FENWOLD_ACCOUNT",
    "FENWOLD_RPC_URL",
    "FENWOLD_LOG_FILTER",
    "FENWOLD_LOG_STDOUT",
    "FENWOLD_PEMB_ENABLED",
    "FENWOLD_IDENTITY_PATH",
    "FENWOLD_SIRL_EXECUTABLE",
    "FENWOLD_PEMB_EXECUTABLE",
    "FENWOLD_RPC_BEARER_TOKEN",
    "FENWOLD_CLI_PATHS_PROFILE",
    "FENWOLD_CLI_LOGGING_FILTER",
    "FENWOLD_CLI_LOGGING_STDOUT",
    "FENWOLD_CLI_LOGGING_OUTPUT_DIR",
    "FENWOLD_ACCOUNT_SECRET_BACKEND",
    "FENWOLD_ACCOUNT_SECRET_FALLBACK",
    "FENWOLD_CLI_PATHS_REPO_LOCAL_ROOT",
};

std::string_view unquoted(std::string_view value) {
  // The length check keeps a lone quote from counting as both the opening and the closing one.
  // `"a"` has length 3 and gives the one character a, while `'a"` stays whole because its ends
  // differ.
  const bool quoted = value.size() >= 2 && value.front() == value.back() &&
                      (value.front() == '"' || value.front() == '\'');
  return quoted ? value.substr(1, value.size() - 2) : value;
}

error::RuntimeError line_error(const std::filesystem::path& path, std::size_t line,
                                std::string_view what) {
  return error::RuntimeError::message(
      fmt::format("invalid env file {} line {}: {}", path.string(), line, what));
}

}  // namespace

bool is_env_file_variable(std::string_view name) {
  return std::find(env_file_variables.begin(), env_file_variables.end(), name) !=
         env_file_variables.end();
}

std::optional<std::filesystem::path> choose_env_file(
    const std::optional<std::filesystem::path>& flag, const Environment& environment) {
  // A path from the flag or from the variable is returned without checking that it exists, so a
  // wrong one fails when it is read. Only the implied ".env" is looked for first, as its absence
  // is normal.
  if (flag) {
    return *flag;
  }
  if (auto named = environment.var("FENWOLD_ENV_FILE")) {
    return std::filesystem::path(*named);
  }
  if (has_metadata(".env")) {
    return std::filesystem::path(".env");
  }
  return std::nullopt;
}

std::expected<EnvFileValues, error::RuntimeError> parse_env_file(
    std::string_view text, const std::filesystem::path& path) {
  EnvFileValues values;
  std::size_t number = 0;
  while (!text.empty()) {
    // Counted before any line is skipped, so blank and comment lines keep the reported number in
    // step with the file.
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a newline. Then `end` is npos, and `end + 1` would wrap to 0, remove
    // nothing and loop forever, so the rest of the text is dropped instead.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    line = platform::text::trim_white_space(line);
    if (line.empty() || line.front() == '#') {
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      return std::unexpected(line_error(path, number, "expected KEY=VALUE"));
    }
    const std::string_view key = platform::text::trim_white_space(line.substr(0, equals));
    if (key.empty()) {
      return std::unexpected(line_error(path, number, "empty key"));
    }
    if (!is_env_file_variable(key)) {
      return std::unexpected(
          line_error(path, number, fmt::format("unknown environment variable `{}`", key)));
    }
    // Trimming comes before unquoting, so spaces inside quotes survive. A "#" after the value is
    // part of it, since comments are recognised only at the start of a line.
    const std::string_view value =
        unquoted(platform::text::trim_white_space(line.substr(equals + 1)));
    values.insert_or_assign(std::string(key), std::string(value));
  }
  return values;
}

std::expected<EnvFileValues, error::RuntimeError> read_env_file(
    const std::filesystem::path& path) {
  auto text = platform::fs::read_file(path);
  auto failure = [&](const std::string& cause) {
    return error::RuntimeError::message(
        fmt::format("failed to read env file {}: {}", path.string(), cause));
  };
  if (!text) {
    return std::unexpected(failure(text.error().message()));
  }
  if (!platform::text::is_valid_utf8(*text)) {
    return std::unexpected(failure("stream did not contain valid UTF-8"));
  }
  return parse_env_file(*text, path);
}

}  // namespace fenwold::config
