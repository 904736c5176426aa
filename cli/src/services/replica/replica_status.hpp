#pragma once

#include <expected>

#include "config/runtime_config.hpp"
#include "error/runtime_error.hpp"
#include "services/replica/replica_views.hpp"

namespace fenwold::services::replica {

// Versions, schema hash, row counts and publication counts of the replica.
std::expected<LocalStatusView, error::RuntimeError> status(
    const fenwold::config::RuntimeConfig& config);

}  // namespace fenwold::services::replica
