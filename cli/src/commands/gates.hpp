#pragma once

#include <expected>

#include "error/runtime_error.hpp"

namespace fenwold::output {
struct OutputConfig;
}  // namespace fenwold::output

namespace fenwold::commands {

struct Command;

// Refuses output and dry-run combinations the command does not support,
// in this order: the chosen entry's own refusal (`order submit --watch`
// with machine output), NDJSON for a command without an item list, and
// `--dry-run` for a command that cannot honour it yet. Every refusal is a
// `RuntimeError::Message`.
std::expected<void, error::RuntimeError> check_gates(const Command& command,
                                                      const fenwold::output::OutputConfig& output);

}  // namespace fenwold::commands
