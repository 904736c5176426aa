#pragma once

#include <cstdint>
#include <string_view>

#include "domain/command_outcome.hpp"

namespace fenwold::domain {

// The result alternatives of every command, in declaration order. Several
// commands share an alternative (`FarmSetup` serves `farm setup` and
// `farm init`); the alternative, not the view record, decides how the
// result is rendered.
enum class CommandAlternative : std::uint8_t {
  AccountClearDefault,
  AccountImport,
  AccountList,
  AccountCreate,
  AccountRemove,
  AccountSelect,
  AccountView,
  ConfigShow,
  Doctor,
  FarmShow,
  FarmPublish,
  FarmSet,
  FarmSetup,
  FarmCheck,
  Find,
  JobGet,
  JobList,
  JobWatch,
  ListingGet,
  ListingMutation,
  ListingNew,
  ListingValidate,
  LocalBackup,
  LocalExport,
  LocalInit,
  LocalStatus,
  MarketSearch,
  MarketUpdate,
  MarketView,
  SirlStatus,
  NetStatus,
  OrderCancel,
  OrderView,
  OrderHistory,
  OrderList,
  OrderCreate,
  OrderSubmit,
  OrderSubmitWatch,
  OrderWatch,
  RpcSessions,
  RpcStatus,
  RelayList,
  RuntimeAction,
  RuntimeConfigShow,
  RuntimeLogs,
  RuntimeStatus,
  SellAdd,
  SellCheck,
  SellDraftMutation,
  SellMutation,
  SellShow,
  Setup,
  SignerStatus,
  Status,
  SyncPull,
  SyncPush,
  SyncStatus,
  SyncWatch,
};

inline constexpr std::size_t command_alternative_count = 58;

// The alternative's name as written above ("AccountList").
std::string_view alternative_name(CommandAlternative alternative);

// What a handler hands back: which result it produced and its outcome.
// Each alternative's view record joins this record with its command family.
struct CommandOutput {
  CommandAlternative alternative{};
  CommandOutcome outcome{};
};

}  // namespace fenwold::domain
