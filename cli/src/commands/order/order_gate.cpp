/*
 * Refuses a submit with `--watch` unless the output format is human, and lets every other `order`
 * command through.
 */
#include <variant>

#include "commands/order/order_family.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::order {

std::expected<void, output::RuntimeError> OrderFamily::check_output(
    const OrderArgs& args, const fenwold::config::OutputConfig& output) {
  // Null for the other subcommands, so the format is tested only for a submit.
  const auto* submit = std::get_if<OrderCommand::Submit>(&args.command.value);
  if (submit != nullptr && submit->args.watch && output.format != cli::OutputFormat::Human) {
    return std::unexpected(output::RuntimeError::message(
        "`order submit --watch` only supports human output; use `order submit` and "
        "`order watch` for machine output"));
  }
  return {};
}

}  // namespace fenwold::commands::order
