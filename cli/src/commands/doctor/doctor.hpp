#pragma once

#include <filesystem>
#include <optional>

#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands::doctor {

// `doctor`: one check per concern in a fixed order; the worst level gives
// the state and the outcome. Only an account-store failure is an error.
output::DispatchResult report(const fenwold::config::RuntimeConfig& config,
                              const std::optional<std::filesystem::path>& log_file,
                              const fenwold::config::Environment& environment);

}  // namespace fenwold::commands::doctor
