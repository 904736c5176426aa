#pragma once

#include <expected>
#include <string_view>

#include "config/runtime_config.hpp"
#include "fenwold/platform/clock/clock.hpp"
#include "error/runtime_error.hpp"
#include "services/listing/listing_get_views.hpp"

namespace fenwold::services::listing {

// The listing of the local replica whose id or product key is `key`
// (exactly as given; the first in title order wins): "ready", "missing"
// with the sync and find steps, or "unconfigured" when the replica file is
// missing, which is then neither opened nor created. Sets no outcome.
// Freshness is seen at the clock's time.
std::expected<ListingGetView, error::RuntimeError> get(
    const fenwold::config::RuntimeConfig& config, const platform::clock::Clock& clock,
    std::string_view key);

}  // namespace fenwold::services::listing
