#pragma once

#include <string>

#include "commands/config/config_views.hpp"

// How `config show` writes a capability binding's target.
namespace fenwold::commands::config {

// The binding's runtime target, then " · account {ref}" and
// " · session {ref}" for the references present; "" without a target.
std::string format_capability_binding_target(const CapabilityBindingRuntimeView& binding);

}  // namespace fenwold::commands::config
