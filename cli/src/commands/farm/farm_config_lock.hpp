#pragma once

#include <expected>

#include "config/paths_config.hpp"
#include "fenwold/platform/fs/lock.hpp"
#include "output/runtime_error.hpp"
#include "services/farm/farm_config_document.hpp"

namespace fenwold::commands::farm {

// Creates the folders of the file of `scope` and waits for the file's
// change lock, which farm init, setup, set and publish hold from reading the
// file to writing it back, so that two of them at once never lose one's
// change. Failures are Io.
std::expected<platform::fs::ExclusiveFileLock, output::RuntimeError> lock(
    const fenwold::config::PathsConfig& paths, services::farm::FarmConfigScope scope);

}  // namespace fenwold::commands::farm
