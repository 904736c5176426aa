#pragma once

#include <expected>

#include "commands/listing/listing_new_views.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "error/runtime_error.hpp"
#include "services/listing/listing_new_args.hpp"

namespace fenwold::commands::listing {

// `listing new`: scaffolds a draft from the seller's defaults and the
// flags and writes it to `--output`, else "listing-{d tag}.toml" in the
// working directory, never over an existing file.
std::expected<ListingNewView, error::RuntimeError> new_draft(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const services::listing::ListingNewArgs& args);

}  // namespace fenwold::commands::listing
