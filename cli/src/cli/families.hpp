#pragma once

#include "cli/command.hpp"
#include "cli/command_rows.hpp"

// What each command family's folder gives the parser: its rows of the
// command table, in `commands/<family>/<family>_rows.cpp`.
namespace fenwold::cli {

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
