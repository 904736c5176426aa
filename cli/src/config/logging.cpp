/*
 * Maps the resolved logging settings onto the logger's own options, starts the logger and reports
 * the outcome.
 */
#include "config/logging.hpp"

#include "fenwold/platform/result/try.hpp"
#include "fenwold_log/logging.hpp"

namespace fenwold::config {

std::expected<LoggingState, fenwold_log::error::Error> initialize_logging(
    const LoggingConfig& config, const platform::clock::Clock& clock) {
  const fenwold_log::LoggingOptions options{.file_name = cli_log_file_name,
                                            .directory = config.directory,
                                            .filter = config.filter,
                                            .stdout_enabled = config.stdout_enabled,
                                            .stdout_colored = config.stdout_colored};
  // The path is worked out from the clock's time before the logger starts, from the same options
  // it is given. If starting fails, the error is returned and this path is dropped.
  auto current_log_file = options.resolved_current_log_file_path(clock.now());
  FENWOLD_TRY(fenwold_log::init_logging(options, clock));
  return LoggingState{.initialized = true, .current_log_file = std::move(current_log_file)};
}

}  // namespace fenwold::config
