/*
 * Gives a parsed command the words it is shown under, such as "farm check".
 * `Command::display_name` visits the top-level variant, and the overload for the held record picks
 * a name from its group's table by the index of the chosen subcommand. The returned views refer to
 * string literals, so they stay valid after the command is gone.
 */
#include <array>
#include <string_view>
#include <variant>

#include "cli/command.hpp"

namespace fenwold::cli {
namespace {

// Each table lists its group's display names in the order of the group's
// subcommand enumeration, so the chosen alternative's index selects it.
template <class Enumeration, std::size_t N>
std::string_view name_in(const Enumeration& chosen,
                         const std::array<std::string_view, N>& names) {
  // Adding a subcommand without a name fails to compile here. Only the count is compared, so the
  // order of the names has to be kept by hand.
  static_assert(std::variant_size_v<decltype(chosen.value)> == N);
  // For farm, index 4 selects "farm check".
  return names[chosen.value.index()];
}

// The size is written out: too many names do not compile, while too few would leave empty names at
// the end of the array. The check in `name_in` compares this size, not the number of names
// written.
constexpr std::array<std::string_view, 7> account_names{
    "account create", "account import", "account view", "account list",
    "account select", "account clear-default", "account remove"};
// A group with one subcommand still goes through a table, so a second alternative would trip the
// count check instead of being shown under the first one's name.
constexpr std::array<std::string_view, 1> config_names{"config show"};
constexpr std::array<std::string_view, 6> farm_names{
    "farm init", "farm set", "farm publish", "farm setup", "farm check", "farm show"};
constexpr std::array<std::string_view, 3> job_names{"job list", "job get", "job watch"};
constexpr std::array<std::string_view, 6> listing_names{
    "listing new",     "listing validate", "listing get",
    "listing publish", "listing update",   "listing archive"};
constexpr std::array<std::string_view, 4> local_names{
    "local init", "local status", "local export", "local backup"};
constexpr std::array<std::string_view, 3> market_names{
    "market update", "market search", "market view"};
constexpr std::array<std::string_view, 1> sirl_names{"sirl status"};
constexpr std::array<std::string_view, 1> net_names{"net status"};
constexpr std::array<std::string_view, 7> order_names{
    "order create", "order view",   "order list",   "order submit",
    "order watch",  "order cancel", "order history"};
constexpr std::array<std::string_view, 1> relay_names{"relay list"};
constexpr std::array<std::string_view, 2> rpc_names{"rpc status", "rpc sessions"};
constexpr std::array<std::string_view, 8> sell_names{
    "sell add",    "sell show",  "sell check",   "sell publish",
    "sell update", "sell pause", "sell reprice", "sell restock"};
// Indexed by the value of `role`, not by a variant's index, so the enumerators must run seller 0,
// buyer 1, both 2. No count check covers this table.
constexpr std::array<std::string_view, 3> setup_names{
    "setup seller", "setup buyer", "setup both"};
// The nested config group is absent here. These actions must be alternatives 0 to 6 in this order,
// with `Config` after them, since a `Config` placed earlier would shift the names that follow it.
constexpr std::array<std::string_view, 7> runtime_action_names{
    "runtime install", "runtime uninstall", "runtime status", "runtime start",
    "runtime stop",    "runtime restart",   "runtime logs"};
constexpr std::array<std::string_view, 2> runtime_config_names{
    "runtime config show", "runtime config set"};
constexpr std::array<std::string_view, 1> signer_names{"signer status"};
constexpr std::array<std::string_view, 4> sync_names{
    "sync status", "sync pull", "sync push", "sync watch"};

std::string_view runtime_name(const RuntimeCommand& command) {
  // Config is taken out first because its name depends on a second choice, held in `args`. So
  // `runtime config set` uses index 1 of the config table, while `runtime logs` uses index 6 of
  // the action table.
  if (const auto* config = std::get_if<RuntimeCommand::Config>(&command.value)) {
    return name_in(config->args, runtime_config_names);
  }
  return runtime_action_names[command.value.index()];
}

// `std::visit` needs a call that fits each alternative, so a new top-level command without a
// matching overload does not compile. Records with no subcommand return a fixed name, whatever
// their arguments hold.
struct DisplayName {
  std::string_view operator()(const AccountArgs& args) const {
    return name_in(args.command, account_names);
  }
  std::string_view operator()(const ConfigArgs& args) const {
    return name_in(args.command, config_names);
  }
  std::string_view operator()(const Command::Doctor&) const { return "doctor"; }
  std::string_view operator()(const FarmArgs& args) const {
    return name_in(args.command, farm_names);
  }
  std::string_view operator()(const FindArgs&) const { return "find"; }
  std::string_view operator()(const JobArgs& args) const {
    return name_in(args.command, job_names);
  }
  std::string_view operator()(const ListingArgs& args) const {
    return name_in(args.command, listing_names);
  }
  std::string_view operator()(const LocalArgs& args) const {
    return name_in(args.command, local_names);
  }
  std::string_view operator()(const MarketArgs& args) const {
    return name_in(args.command, market_names);
  }
  std::string_view operator()(const SirlArgs& args) const {
    return name_in(args.command, sirl_names);
  }
  std::string_view operator()(const NetArgs& args) const {
    return name_in(args.command, net_names);
  }
  std::string_view operator()(const OrderArgs& args) const {
    return name_in(args.command, order_names);
  }
  std::string_view operator()(const RelayArgs& args) const {
    return name_in(args.command, relay_names);
  }
  std::string_view operator()(const RpcArgs& args) const {
    return name_in(args.command, rpc_names);
  }
  std::string_view operator()(const SellArgs& args) const {
    return name_in(args.command, sell_names);
  }
  std::string_view operator()(const SetupArgs& args) const {
    return setup_names[static_cast<std::size_t>(args.role)];
  }
  std::string_view operator()(const RuntimeArgs& args) const {
    return runtime_name(args.command);
  }
  std::string_view operator()(const SignerArgs& args) const {
    return name_in(args.command, signer_names);
  }
  std::string_view operator()(const Command::Status&) const { return "status"; }
  std::string_view operator()(const SyncArgs& args) const {
    return name_in(args.command, sync_names);
  }
};

}  // namespace

std::string_view Command::display_name() const {
  return std::visit(DisplayName{}, value);
}

}  // namespace fenwold::cli
