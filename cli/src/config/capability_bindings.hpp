#pragma once

#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "error/runtime_error.hpp"
#include "config/capability_binding.hpp"
#include "config/cli_config_file.hpp"

namespace fenwold::config {

// The entries of one file validated in file order; the first fault is the
// error. No entries give the empty list.
std::expected<std::vector<CapabilityBindingConfig>, error::RuntimeError>
resolve_file_capability_bindings(
    const std::optional<std::vector<CapabilityBindingFileConfig>>& entries,
    CapabilityBindingSource source);

// Both files validated in full, workspace first; a user binding replaces
// the workspace binding of the same capability whole. Listed in the fixed
// order of the capabilities.
std::expected<std::vector<CapabilityBindingConfig>, error::RuntimeError> merge_capability_bindings(
    const ConfigFiles& files);

}  // namespace fenwold::config
