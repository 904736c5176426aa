#pragma once

#include "commands/listing/listing_command.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands::listing {

// `listing get`: the replica lookup as it is; unconfigured (exit 3)
// without a replica.
DispatchResult get(const fenwold::runtime::RuntimeConfig& config,
                   const fenwold::runtime::Environment& environment,
                   const cli::RecordKeyArgs& args);
// `listing new`: always a success once the draft is written.
DispatchResult new_draft(const fenwold::runtime::RuntimeConfig& config,
                         const fenwold::runtime::Environment& environment,
                         const cli::ListingNewArgs& args);
// `listing validate`: a success whether the draft is valid or not.
DispatchResult validate(const fenwold::runtime::RuntimeConfig& config,
                        const fenwold::runtime::Environment& environment,
                        const cli::ListingFileArgs& args);
// `listing publish`, `listing update`, `listing archive`: the outcome of
// the view's state.
DispatchResult publish(const fenwold::runtime::RuntimeConfig& config,
                       const fenwold::runtime::Environment& environment,
                       const cli::ListingMutationArgs& args);
DispatchResult update(const fenwold::runtime::RuntimeConfig& config,
                      const fenwold::runtime::Environment& environment,
                      const cli::ListingMutationArgs& args);
DispatchResult archive(const fenwold::runtime::RuntimeConfig& config,
                       const fenwold::runtime::Environment& environment,
                       const cli::ListingMutationArgs& args);

// The `listing` family.
DispatchResult dispatch_listing(const cli::ListingArgs& args,
                                const fenwold::runtime::RuntimeConfig& config,
                                const fenwold::runtime::Environment& environment);

}  // namespace fenwold::commands::listing
