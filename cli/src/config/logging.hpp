#pragma once

#include <expected>

#include "fenwold/platform/clock/clock.hpp"
#include "fenwold_log/error.hpp"
#include "config/logging_state.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::config {

// The client's log file name.
inline constexpr const char* cli_log_file_name = "fenwold-cli.log";

// Starts the process-wide logger from the resolved settings, its records
// timed by `clock` (which must outlive it), and reports the log file of
// the day it starts in, if there is a directory.
std::expected<LoggingState, fenwold_log::error::Error> initialize_logging(
    const LoggingConfig& config, const platform::clock::Clock& clock);

}  // namespace fenwold::config
