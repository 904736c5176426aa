#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "fenwold/platform/clock/clock.hpp"
#include "fenwold_log/error.hpp"
#include "fenwold_log/level.hpp"

namespace fenwold_log {

// What the process-wide logger is started with.
struct LoggingOptions {
  std::string file_name;                             // "fenwold-cli.log" for the client
  std::optional<std::filesystem::path> directory{};  // none: no log file
  std::string filter;                                // directives, see Filter
  bool stdout_enabled = false;                       // also write to standard output
  bool stdout_colored = true;                        // colours on standard output

  // "{directory}/{file_name}.{UTC date as %Y-%m-%d}" for `now`; none
  // without a directory.
  std::optional<std::filesystem::path> resolved_current_log_file_path(
      std::chrono::system_clock::time_point now) const;
};

// "{file_name}.{YYYY-MM-DD}" of the UTC day holding `at`.
std::string daily_file_name(std::string_view file_name, std::chrono::system_clock::time_point at);

// Installs the process-wide logger once: creates the directory, opens the
// day's file for appending (refusing a symbolic link at its name) and adds
// standard output when asked. A later
// call changes nothing and succeeds. Records still buffered are written
// before the process exits. `clock` gives every record its time, and so
// the day's file it goes to; it must outlive the logger (until
// shutdown_logging).
std::expected<void, error::Error> init_logging(const LoggingOptions& options,
                                               const fenwold::platform::clock::Clock& clock);

// True when a record of `level` for `target` would be written.
bool enabled(Level level, std::string_view target);

// Writes one record when the filter admits it, as one line: control
// characters in `target` and `message`, line feeds included, are written
// "\u{a}" and the like. Before init_logging the record is dropped.
void emit(Level level, std::string_view target, std::string_view message);

// Writes every buffered record and closes the logger. Runs by itself at
// exit; records emitted afterwards are dropped.
void shutdown_logging();

}  // namespace fenwold_log
