#pragma once

#include <expected>

#include "config/runtime_config.hpp"
#include "error/runtime_error.hpp"
#include "services/replica/replica_views.hpp"

namespace fenwold::services::replica {

// Creates the replica root with its backups and exports folders, creates
// the file when missing and applies the migrations it lacks. A new file
// appears only once its migrations have committed.
std::expected<LocalInitView, error::RuntimeError> init(
    const fenwold::config::RuntimeConfig& config);

// Removes the copy and journal of a killed first init. A replica that
// exists is only migrated, never written beside again, so they would stay
// for good unless the commands that look at the replica clear them away.
void remove_init_leftovers(const fenwold::config::LocalConfig& local);

}  // namespace fenwold::services::replica
