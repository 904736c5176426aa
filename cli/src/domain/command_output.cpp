/*
 * Turns a command alternative into its name by using the enumerator's value as an index into a
 * constant table.
 */
#include "domain/command_output.hpp"

#include <array>

namespace fenwold::domain {
namespace {

// The order must match the enum's declaration, since nothing but position ties a name to its
// enumerator. Surplus names fail to compile, but a missing one shifts the later names and leaves
// an empty view at the end.
constexpr std::array<std::string_view, command_alternative_count> alternative_names{
    "AccountClearDefault",
    "AccountImport",
    "AccountList",
    "AccountCreate",
    "AccountRemove",
    "AccountSelect",
    "AccountView",
    "ConfigShow",
    "Doctor",
    "FarmShow",
    "FarmPublish",
    "FarmSet",
    "FarmSetup",
    "FarmCheck",
    "Find",
    "JobGet",
    "JobList",
    "JobWatch",
    "ListingGet",
    "ListingMutation",
    "ListingNew",
    "ListingValidate",
    "LocalBackup",
    "LocalExport",
    "LocalInit",
    "LocalStatus",
    "MarketSearch",
    "MarketUpdate",
    "MarketView",
    "SirlStatus",
    "NetStatus",
    "OrderCancel",
    "OrderView",
    "OrderHistory",
    "OrderList",
    "OrderCreate",
    "OrderSubmit",
    "OrderSubmitWatch",
    "OrderWatch",
    "RpcSessions",
    "RpcStatus",
    "RelayList",
    "RuntimeAction",
    "RuntimeConfigShow",
    "RuntimeLogs",
    "RuntimeStatus",
    "SellAdd",
    "SellCheck",
    "SellDraftMutation",
    "SellMutation",
    "SellShow",
    "Setup",
    "SignerStatus",
    "Status",
    "SyncPull",
    "SyncPush",
    "SyncStatus",
    "SyncWatch",
};

}  // namespace

// AccountList has the value 2 and so reads the third entry. The index is not range-checked, so the
// argument must be a declared enumerator. The returned view refers to a string literal and stays
// valid for the whole run.
std::string_view alternative_name(CommandAlternative alternative) {
  return alternative_names[static_cast<std::size_t>(alternative)];
}

}  // namespace fenwold::domain
