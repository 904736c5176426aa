#pragma once

#include <expected>
#include <string_view>

#include "commands/listing/listing_get_views.hpp"
#include "output/runtime_error.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::runtime::listing {

// The listing of the local replica whose id or product key is `key`
// (exactly as given; the first in title order wins): "ready", "missing"
// with the sync and find steps, or "unconfigured" when the replica file is
// missing, which is then neither opened nor created. Sets no outcome.
std::expected<domain::ListingGetView, domain::RuntimeError> get(const RuntimeConfig& config,
                                                                std::string_view key);

}  // namespace fenwold::runtime::listing
