#pragma once

#include <string_view>
#include <variant>

#include "cli/command_traits.hpp"
#include "cli/shared_args.hpp"
#include "commands/account/account_command.hpp"
#include "commands/config/config_command.hpp"
#include "commands/farm/farm_command.hpp"
#include "commands/job/job_command.hpp"
#include "commands/listing/listing_command.hpp"
#include "commands/local/local_command.hpp"
#include "commands/market/market_command.hpp"
#include "commands/net/net_command.hpp"
#include "commands/order/order_command.hpp"
#include "commands/relay/relay_command.hpp"
#include "commands/rpc/rpc_command.hpp"
#include "commands/runtime/runtime_command.hpp"
#include "commands/sell/sell_command.hpp"
#include "commands/signer/signer_command.hpp"
#include "commands/sirl/sirl_command.hpp"
#include "commands/sync/sync_command.hpp"
#include "commands/workflow/workflow_command.hpp"

// The parsed command as the dispatcher receives it: one alternative per
// top-level command, group records holding their chosen subcommand, and a
// record per leaf whose fields are the leaf's arguments. Each family's
// records are in its folder's `<family>_command.hpp`.
namespace fenwold::cli {

// The parsed top-level command, alternatives in help order.
struct Command {
  struct Doctor {};
  struct Status {};
  std::variant<commands::account::AccountArgs, commands::config::ConfigArgs, Doctor,
               commands::farm::FarmArgs, FindArgs, commands::job::JobArgs,
               commands::listing::ListingArgs, commands::local::LocalArgs,
               commands::market::MarketArgs, commands::sirl::SirlArgs, commands::net::NetArgs,
               commands::order::OrderArgs, commands::relay::RelayArgs, commands::rpc::RpcArgs,
               commands::sell::SellArgs, commands::workflow::SetupArgs,
               commands::runtime::RuntimeArgs, commands::signer::SignerArgs, Status,
               commands::sync::SyncArgs>
      value;

  // The chosen leaf's row of the command table.
  const CommandTraits& traits() const;
  std::string_view display_name() const { return traits().display_name; }
};

}  // namespace fenwold::cli
