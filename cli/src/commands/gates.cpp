#include "commands/gates.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <variant>

namespace fenwold::commands {
namespace {

using domain::RuntimeError;

// The commands whose results are item lists, one NDJSON line per item.
constexpr std::array<std::string_view, 11> ndjson_commands{
    "account list", "find",          "job list",    "job watch",
    "market search", "order list",   "order watch", "order history",
    "relay list",    "rpc sessions", "sync watch"};

// The commands that change local state and have no dry run of their own.
constexpr std::array<std::string_view, 21> commands_without_dry_run{
    "account create", "account import", "account select", "account clear-default",
    "account remove", "farm init",      "farm set",       "farm setup",
    "listing new",    "local init",     "local export",   "local backup",
    "market update",  "order create",   "order cancel",   "sell add",
    "setup seller",   "setup buyer",    "setup both",     "sync pull",
    "sync push"};

bool listed(std::span<const std::string_view> names, std::string_view name) {
  return std::ranges::find(names, name) != names.end();
}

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
  const std::string_view name = command.display_name();
  if (is_order_submit_watch(command) && output.format != cli::OutputFormat::Human) {
    return std::unexpected(RuntimeError::message(
        "`order submit --watch` only supports human output; use `order submit` and "
        "`order watch` for machine output"));
  }
  if (output.format == cli::OutputFormat::Ndjson && !listed(ndjson_commands, name)) {
    return std::unexpected(
        RuntimeError::message(fmt::format("`{}` does not support --{}", name, "ndjson")));
  }
  if (output.dry_run && listed(commands_without_dry_run, name)) {
    return std::unexpected(
        RuntimeError::message(fmt::format("`{}` does not support --dry-run yet", name)));
  }
  return {};
}

}  // namespace fenwold::commands
