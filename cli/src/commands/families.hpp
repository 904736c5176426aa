#pragma once

#include <type_traits>

#include "commands/account/account_family.hpp"
#include "commands/config/config_family.hpp"
#include "commands/doctor/doctor_family.hpp"
#include "commands/farm/farm_family.hpp"
#include "commands/job/job_family.hpp"
#include "commands/listing/listing_family.hpp"
#include "commands/local/local_family.hpp"
#include "commands/market/market_family.hpp"
#include "commands/net/net_family.hpp"
#include "commands/order/order_family.hpp"
#include "commands/relay/relay_family.hpp"
#include "commands/rpc/rpc_family.hpp"
#include "commands/runtime/runtime_family.hpp"
#include "commands/sell/sell_family.hpp"
#include "commands/signer/signer_family.hpp"
#include "commands/sirl/sirl_family.hpp"
#include "commands/sync/sync_family.hpp"
#include "commands/workflow/workflow_family.hpp"

// Every top-level command, once, in help order. The parsed command, the
// command table, the top-level tree, the dispatch, the gates, the output
// variant and the human forms are all read off this list.
namespace fenwold::commands {

template <class... Entries>
struct FamilyList {};

using Families = FamilyList<
    account::AccountFamily,
    config::ConfigFamily,
    doctor::DoctorFamily,
    farm::FarmFamily,
    market::FindFamily,
    job::JobFamily,
    listing::ListingFamily,
    local::LocalFamily,
    market::MarketFamily,
    sirl::SirlFamily,
    net::NetFamily,
    order::OrderFamily,
    relay::RelayFamily,
    rpc::RpcFamily,
    sell::SellFamily,
    workflow::SetupFamily,
    runtime::RuntimeFamily,
    signer::SignerFamily,
    workflow::StatusFamily,
    sync::SyncFamily>;

// The entry of `List` whose alternative is `Args`; an `Args` of no entry
// does not compile.
template <class Args, class List = Families>
struct EntryFor;

template <class Args, class First, class... Rest>
struct EntryFor<Args, FamilyList<First, Rest...>>
    : std::conditional_t<std::is_same_v<typename First::Args, Args>, std::type_identity<First>,
                         EntryFor<Args, FamilyList<Rest...>>> {};

template <class Args>
using EntryOf = typename EntryFor<Args>::type;

}  // namespace fenwold::commands
