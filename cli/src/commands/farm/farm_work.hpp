#pragma once

#include <expected>
#include <optional>

#include "commands/farm/farm_family.hpp"
#include "commands/farm/farm_publish_views.hpp"
#include "commands/farm/farm_views.hpp"
#include "error/runtime_error.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"

// The work behind the farm commands. Missing files, accounts and fields
// are view states; errors are those of the scope, the file and the
// account store.
namespace fenwold::commands::farm {

// `farm init`: a draft for the acting account, every field optional, each
// flag over the existing value; "saved", or "unconfigured" without an
// account (nothing written).
std::expected<FarmSetupView, error::RuntimeError> init(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const FarmInitArgs& args);

// `farm setup`: a complete draft from the required name, location and
// delivery method; "configured", or "unconfigured" without an account.
std::expected<FarmSetupView, error::RuntimeError> setup(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const FarmSetupArgs& args);

// `farm show`: the stored draft ("ready"), or "unconfigured" without one.
std::expected<FarmGetView, error::RuntimeError> get(const fenwold::config::RuntimeConfig& config,
                                                     std::optional<cli::FarmScope> scope);

// `farm set`: one field written, the file rewritten ("updated"), or
// "unconfigured" without a draft.
std::expected<FarmSetView, error::RuntimeError> set(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const FarmSetArgs& args);

// `farm publish`: the profile, then the farm record, through the daemon;
// the publication record written back when either went through.
std::expected<FarmPublishView, error::RuntimeError> publish(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const FarmPublishArgs& args);

}  // namespace fenwold::commands::farm
