#pragma once

#include <expected>

#include "domain/command_output.hpp"
#include "domain/runtime_error.hpp"
#include "runtime/runtime_config.hpp"

namespace fenwold::render {

// Writes the command's result to standard output in the configured
// format. Fails with `RuntimeError::not_implemented` for an alternative
// whose renderer is not part of this build.
std::expected<void, domain::RuntimeError> render_output(
    const domain::CommandOutput& output, const runtime::OutputConfig& config);

}  // namespace fenwold::render
