#pragma once

#include <expected>

#include "fenwold/platform/clock/clock.hpp"
#include "fenwold_log/error.hpp"
#include "config/logging_state.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::runtime {

// The client's log file name.
inline constexpr const char* cli_log_file_name = "fenwold-cli.log";

// Starts the process-wide logger from the resolved settings and reports
// the log file of the day holding `now`, if there is a directory.
std::expected<LoggingState, fenwold_log::error::Error> initialize_logging(
    const LoggingConfig& config, platform::clock::TimePoint now);

}  // namespace fenwold::runtime
