#include "commands/gates.hpp"

#include <fmt/format.h>

#include <variant>

namespace fenwold::commands {
namespace {

using output::RuntimeError;

bool is_order_submit_watch(const cli::Command& command) {
  const auto* order = std::get_if<order::OrderArgs>(&command.value);
  if (order == nullptr) {
    return false;
  }
  const auto* submit = std::get_if<order::OrderCommand::Submit>(&order->command.value);
  return submit != nullptr && submit->args.watch;
}

}  // namespace

std::expected<void, output::RuntimeError> check_gates(const cli::Command& command,
                                                      const fenwold::config::OutputConfig& output) {
  const cli::CommandTraits& traits = command.traits();
  if (is_order_submit_watch(command) && output.format != cli::OutputFormat::Human) {
    return std::unexpected(output::RuntimeError::message(
        "`order submit --watch` only supports human output; use `order submit` and "
        "`order watch` for machine output"));
  }
  if (output.format == cli::OutputFormat::Ndjson && !traits.ndjson) {
    return std::unexpected(output::RuntimeError::message(
        fmt::format("`{}` does not support --{}", traits.display_name, "ndjson")));
  }
  if (output.dry_run && traits.refuses_dry_run) {
    return std::unexpected(output::RuntimeError::message(
        fmt::format("`{}` does not support --dry-run yet", traits.display_name)));
  }
  return {};
}

}  // namespace fenwold::commands
