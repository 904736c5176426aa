#pragma once

#include "commands/listing/listing_command.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands::listing {

// `listing get`: the replica lookup as it is; unconfigured (exit 3)
// without a replica.
output::DispatchResult run_get(const fenwold::config::RuntimeConfig& config,
                               const fenwold::config::Environment& environment,
                               const cli::RecordKeyArgs& args);
// `listing new`: always a success once the draft is written.
output::DispatchResult run_new_draft(const fenwold::config::RuntimeConfig& config,
                                     const fenwold::config::Environment& environment,
                                     const ListingNewArgs& args);
// `listing validate`: a success whether the draft is valid or not.
output::DispatchResult run_validate(const fenwold::config::RuntimeConfig& config,
                                    const fenwold::config::Environment& environment,
                                    const cli::ListingFileArgs& args);
// `listing publish`, `listing update`, `listing archive`: the outcome of
// the view's state.
output::DispatchResult publish(const fenwold::config::RuntimeConfig& config,
                               const fenwold::config::Environment& environment,
                               const cli::ListingMutationArgs& args);
output::DispatchResult update(const fenwold::config::RuntimeConfig& config,
                              const fenwold::config::Environment& environment,
                              const cli::ListingMutationArgs& args);
output::DispatchResult archive(const fenwold::config::RuntimeConfig& config,
                               const fenwold::config::Environment& environment,
                               const cli::ListingMutationArgs& args);

}  // namespace fenwold::commands::listing
