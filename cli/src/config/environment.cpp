/*
 * Answers the configuration's questions about the running process through the C library and the
 * standard file system calls.
 */
#include "config/environment.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fmt/format.h>
#include <system_error>

#include "fenwold/platform/text/utf8.hpp"

namespace fenwold::config {

std::optional<std::string> SystemEnvironment::var(std::string_view name) const {
  // A string_view need not end in a null character, so the name is copied into a string for
  // getenv. Text that is not valid UTF-8 is treated as unset, which lets a lookup go on to the env
  // file.
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr || !platform::text::is_valid_utf8(value)) {
    return std::nullopt;
  }
  return std::string(value);
}

std::expected<std::filesystem::path, error::RuntimeError> SystemEnvironment::current_dir() const {
  // The local `error` does not hide the namespace in `error::RuntimeError`, because a name before
  // `::` is looked up without regard to variables.
  std::error_code error;
  std::filesystem::path directory = std::filesystem::current_path(error);
  if (error) {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("failed to resolve current directory: {}", error.message())));
  }
  return directory;
}

fenwold_runtime_paths::FenwoldPathResolver SystemEnvironment::path_resolver() const {
  return fenwold_runtime_paths::FenwoldPathResolver::current();
}

bool SystemEnvironment::stdin_is_tty() const { return ::isatty(STDIN_FILENO) == 1; }

bool SystemEnvironment::stdout_is_tty() const { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace fenwold::config
