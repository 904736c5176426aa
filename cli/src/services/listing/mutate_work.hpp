#pragma once

#include <expected>
#include <string_view>

#include "cli/shared_args.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "error/runtime_error.hpp"
#include "services/listing/listing_views.hpp"

namespace fenwold::services::listing {

// The three ways a draft reaches the daemon; archive publishes the listing
// with the status "archived" whatever the draft's availability.
enum class ListingOperation { Publish, Update, Archive };

// "publish", "update" or "archive".
std::string_view operation_label(ListingOperation operation);

// Sends the draft at `args.file` to the daemon as a kind 30402 listing
// signed under the seller's session. Failures up to the seller-side check
// are errors ("invalid listing draft {path}: ...", "invalid listing
// contract: ..."); from the signer check on, every outcome is a view whose
// state carries it. A dry run stops before any signer, session or daemon
// lookup and shows the event. The draft is only read.
std::expected<ListingMutationView, error::RuntimeError> mutate(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const cli::ListingMutationArgs& args, ListingOperation operation);

}  // namespace fenwold::services::listing
