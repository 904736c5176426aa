#pragma once

#include "cli/command.hpp"
#include "cli/command_rows.hpp"
#include "cli/command_tree.hpp"

// What each command family's folder gives the parser: its subtree of the
// command tree (`commands/<family>/<family>_tree.cpp`) and its rows of the
// command table (`<family>_rows.cpp`).

namespace fenwold::commands::account {
cli::CommandDef account_tree();
extern const cli::table::FamilyRows<AccountArgs> account_rows;
}  // namespace fenwold::commands::account

namespace fenwold::commands::config {
cli::CommandDef config_tree();
extern const cli::table::FamilyRows<ConfigArgs> config_rows;
}  // namespace fenwold::commands::config

namespace fenwold::commands::farm {
cli::CommandDef farm_tree();
extern const cli::table::FamilyRows<FarmArgs> farm_rows;
}  // namespace fenwold::commands::farm

namespace fenwold::commands::job {
cli::CommandDef job_tree();
extern const cli::table::FamilyRows<JobArgs> job_rows;
}  // namespace fenwold::commands::job

namespace fenwold::commands::listing {
cli::CommandDef listing_tree();
extern const cli::table::FamilyRows<ListingArgs> listing_rows;
}  // namespace fenwold::commands::listing

namespace fenwold::commands::local {
cli::CommandDef local_tree();
extern const cli::table::FamilyRows<LocalArgs> local_rows;
}  // namespace fenwold::commands::local

namespace fenwold::commands::market {
cli::CommandDef market_tree();
extern const cli::table::FamilyRows<MarketArgs> market_rows;
}  // namespace fenwold::commands::market

namespace fenwold::commands::sirl {
cli::CommandDef sirl_tree();
extern const cli::table::FamilyRows<SirlArgs> sirl_rows;
}  // namespace fenwold::commands::sirl

namespace fenwold::commands::net {
cli::CommandDef net_tree();
extern const cli::table::FamilyRows<NetArgs> net_rows;
}  // namespace fenwold::commands::net

namespace fenwold::commands::order {
cli::CommandDef order_tree();
extern const cli::table::FamilyRows<OrderArgs> order_rows;
}  // namespace fenwold::commands::order

namespace fenwold::commands::relay {
cli::CommandDef relay_tree();
extern const cli::table::FamilyRows<RelayArgs> relay_rows;
}  // namespace fenwold::commands::relay

namespace fenwold::commands::rpc {
cli::CommandDef rpc_tree();
extern const cli::table::FamilyRows<RpcArgs> rpc_rows;
}  // namespace fenwold::commands::rpc

namespace fenwold::commands::sell {
cli::CommandDef sell_tree();
extern const cli::table::FamilyRows<SellArgs> sell_rows;
}  // namespace fenwold::commands::sell

namespace fenwold::commands::workflow {
cli::CommandDef setup_tree();
extern const cli::table::FamilyRows<SetupArgs> setup_rows;
}  // namespace fenwold::commands::workflow

namespace fenwold::commands::runtime {
cli::CommandDef runtime_tree();
extern const cli::table::FamilyRows<RuntimeArgs> runtime_rows;
}  // namespace fenwold::commands::runtime

namespace fenwold::commands::signer {
cli::CommandDef signer_tree();
extern const cli::table::FamilyRows<SignerArgs> signer_rows;
}  // namespace fenwold::commands::signer

namespace fenwold::commands::sync {
cli::CommandDef sync_tree();
extern const cli::table::FamilyRows<SyncArgs> sync_rows;
}  // namespace fenwold::commands::sync
