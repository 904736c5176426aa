#pragma once

#include <expected>

#include "fenwold/platform/fs/lock.hpp"
#include "error/runtime_error.hpp"
#include "services/farm/farm_config.hpp"

namespace fenwold::commands::farm {

// Creates the folders of `file` and waits for its change lock, which farm
// init, setup, set and publish hold from reading the file to writing it
// back, so that two of them at once never lose one's change. Failures are
// Io.
std::expected<platform::fs::ExclusiveFileLock, error::RuntimeError> lock(
    const services::farm::FarmConfigFile& file);

}  // namespace fenwold::commands::farm
