#include "commands/gates.hpp"

#include <fmt/format.h>

#include <variant>

namespace fenwold::commands {
namespace {

using domain::RuntimeError;

bool is_order_submit_watch(const cli::Command& command) {
  const auto* order = std::get_if<cli::OrderArgs>(&command.value);
  if (order == nullptr) {
    return false;
  }
  const auto* submit = std::get_if<cli::OrderCommand::Submit>(&order->command.value);
  return submit != nullptr && submit->args.watch;
}

}  // namespace

std::expected<void, RuntimeError> check_gates(const cli::Command& command,
                                              const runtime::OutputConfig& output) {
  const cli::CommandTraits& traits = command.traits();
  if (is_order_submit_watch(command) && output.format != cli::OutputFormat::Human) {
    return std::unexpected(RuntimeError::message(
        "`order submit --watch` only supports human output; use `order submit` and "
        "`order watch` for machine output"));
  }
  if (output.format == cli::OutputFormat::Ndjson && !traits.ndjson) {
    return std::unexpected(RuntimeError::message(
        fmt::format("`{}` does not support --{}", traits.display_name, "ndjson")));
  }
  if (output.dry_run && traits.refuses_dry_run) {
    return std::unexpected(RuntimeError::message(
        fmt::format("`{}` does not support --dry-run yet", traits.display_name)));
  }
  return {};
}

}  // namespace fenwold::commands
