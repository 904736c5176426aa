#pragma once

#include "cli/command.hpp"
#include "cli/command_rows.hpp"
#include "cli/command_tree.hpp"

// What each command family's folder gives the parser: its subtree of the
// command tree (`commands/<family>/<family>_tree.cpp`) and its rows of the
// command table (`<family>_rows.cpp`).
namespace fenwold::cli {

CommandDef account_tree();
CommandDef config_tree();
CommandDef farm_tree();
CommandDef job_tree();
CommandDef listing_tree();
CommandDef local_tree();
CommandDef market_tree();
CommandDef sirl_tree();
CommandDef net_tree();
CommandDef order_tree();
CommandDef relay_tree();
CommandDef rpc_tree();
CommandDef sell_tree();
CommandDef setup_tree();
CommandDef runtime_tree();
CommandDef signer_tree();
CommandDef sync_tree();

extern const table::FamilyRows<AccountArgs> account_rows;
extern const table::FamilyRows<ConfigArgs> config_rows;
extern const table::FamilyRows<FarmArgs> farm_rows;
extern const table::FamilyRows<JobArgs> job_rows;
extern const table::FamilyRows<ListingArgs> listing_rows;
extern const table::FamilyRows<LocalArgs> local_rows;
extern const table::FamilyRows<MarketArgs> market_rows;
extern const table::FamilyRows<SirlArgs> sirl_rows;
extern const table::FamilyRows<NetArgs> net_rows;
extern const table::FamilyRows<OrderArgs> order_rows;
extern const table::FamilyRows<RelayArgs> relay_rows;
extern const table::FamilyRows<RpcArgs> rpc_rows;
extern const table::FamilyRows<SellArgs> sell_rows;
extern const table::FamilyRows<SetupArgs> setup_rows;
extern const table::FamilyRows<RuntimeArgs> runtime_rows;
extern const table::FamilyRows<SignerArgs> signer_rows;
extern const table::FamilyRows<SyncArgs> sync_rows;

}  // namespace fenwold::cli
