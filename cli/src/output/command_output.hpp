#pragma once

#include <concepts>
#include <cstdint>
#include <utility>
#include <variant>

#include "commands/job/job_views.hpp"
#include "commands/farm/farm_publish_views.hpp"
#include "commands/farm/farm_views.hpp"
#include "commands/local/local_views.hpp"
#include "commands/market/find_views.hpp"
#include "commands/order/order_views.hpp"
#include "commands/config/config_views.hpp"
#include "commands/runtime/runtime_views.hpp"
#include "commands/listing/listing_get_views.hpp"
#include "commands/listing/listing_views.hpp"
#include "commands/sell/sell_views.hpp"
#include "commands/sync/sync_views.hpp"
#include "commands/workflow/workflow_views.hpp"
#include "commands/account/account_views.hpp"
#include "output/command_outcome.hpp"
#include "commands/doctor/doctor_views.hpp"
#include "commands/net/net_status_view.hpp"
#include "commands/relay/relay_views.hpp"
#include "commands/rpc/rpc_views.hpp"
#include "commands/signer/signer_status_view.hpp"
#include "commands/sirl/sirl_views.hpp"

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

// One alternative of a command's result: its tag and its view record.
// The tag, not the view type, tells alternatives that share a record apart.
template <CommandAlternative Tag, class View>
struct Alternative {
  static constexpr CommandAlternative tag = Tag;
  using view_type = View;
  View view{};
};

using RelayList = Alternative<CommandAlternative::RelayList, RelayListView>;
using AccountCreate = Alternative<CommandAlternative::AccountCreate, AccountNewView>;
using AccountImport = Alternative<CommandAlternative::AccountImport, AccountImportView>;
using AccountView = Alternative<CommandAlternative::AccountView, AccountWhoamiView>;
using AccountList = Alternative<CommandAlternative::AccountList, AccountListView>;
using AccountSelect = Alternative<CommandAlternative::AccountSelect, AccountUseView>;
using AccountClearDefault =
    Alternative<CommandAlternative::AccountClearDefault, AccountClearDefaultView>;
using AccountRemove = Alternative<CommandAlternative::AccountRemove, AccountRemoveView>;
using NetStatus = Alternative<CommandAlternative::NetStatus, NetStatusView>;
using SignerStatus = Alternative<CommandAlternative::SignerStatus, SignerStatusView>;
using SirlStatus = Alternative<CommandAlternative::SirlStatus, SirlStatusView>;
using Find = Alternative<CommandAlternative::Find, FindView>;
using LocalBackup = Alternative<CommandAlternative::LocalBackup, LocalBackupView>;
using LocalExport = Alternative<CommandAlternative::LocalExport, LocalExportView>;
using LocalInit = Alternative<CommandAlternative::LocalInit, LocalInitView>;
using LocalStatus = Alternative<CommandAlternative::LocalStatus, LocalStatusView>;
using MarketSearch = Alternative<CommandAlternative::MarketSearch, FindView>;
using MarketUpdate = Alternative<CommandAlternative::MarketUpdate, SyncActionView>;
using SyncPull = Alternative<CommandAlternative::SyncPull, SyncActionView>;
using SyncPush = Alternative<CommandAlternative::SyncPush, SyncActionView>;
using SyncStatus = Alternative<CommandAlternative::SyncStatus, SyncStatusView>;
using SyncWatch = Alternative<CommandAlternative::SyncWatch, SyncWatchView>;
using RpcStatus = Alternative<CommandAlternative::RpcStatus, RpcStatusView>;
using RpcSessions = Alternative<CommandAlternative::RpcSessions, RpcSessionsView>;
using Doctor = Alternative<CommandAlternative::Doctor, DoctorView>;
using JobGet = Alternative<CommandAlternative::JobGet, JobGetView>;
using JobList = Alternative<CommandAlternative::JobList, JobListView>;
using JobWatch = Alternative<CommandAlternative::JobWatch, JobWatchView>;
using OrderCancel = Alternative<CommandAlternative::OrderCancel, OrderCancelView>;
using OrderView = Alternative<CommandAlternative::OrderView, OrderGetView>;
using OrderHistory = Alternative<CommandAlternative::OrderHistory, OrderHistoryView>;
using OrderList = Alternative<CommandAlternative::OrderList, OrderListView>;
using OrderCreate = Alternative<CommandAlternative::OrderCreate, OrderNewView>;
using OrderSubmit = Alternative<CommandAlternative::OrderSubmit, OrderSubmitView>;
using OrderSubmitWatch = Alternative<CommandAlternative::OrderSubmitWatch, OrderSubmitWatchView>;
using OrderWatch = Alternative<CommandAlternative::OrderWatch, OrderWatchView>;
using ConfigShow = Alternative<CommandAlternative::ConfigShow, ConfigShowView>;
using RuntimeAction = Alternative<CommandAlternative::RuntimeAction, RuntimeActionView>;
using RuntimeStatus = Alternative<CommandAlternative::RuntimeStatus, RuntimeStatusView>;
using RuntimeLogs = Alternative<CommandAlternative::RuntimeLogs, RuntimeLogsView>;
using RuntimeConfigShow =
    Alternative<CommandAlternative::RuntimeConfigShow, RuntimeManagedConfigView>;
using ListingGet = Alternative<CommandAlternative::ListingGet, ListingGetView>;
using MarketView = Alternative<CommandAlternative::MarketView, ListingGetView>;
using ListingNew = Alternative<CommandAlternative::ListingNew, ListingNewView>;
using ListingValidate = Alternative<CommandAlternative::ListingValidate, ListingValidateView>;
using ListingMutation = Alternative<CommandAlternative::ListingMutation, ListingMutationView>;
using SellAdd = Alternative<CommandAlternative::SellAdd, SellAddView>;
using SellShow = Alternative<CommandAlternative::SellShow, SellShowView>;
using SellCheck = Alternative<CommandAlternative::SellCheck, SellCheckView>;
using SellDraftMutation = Alternative<CommandAlternative::SellDraftMutation, SellDraftMutationView>;
using SellMutation = Alternative<CommandAlternative::SellMutation, SellMutationView>;

using FarmShow = Alternative<CommandAlternative::FarmShow, FarmGetView>;
using FarmSet = Alternative<CommandAlternative::FarmSet, FarmSetView>;
using FarmSetup = Alternative<CommandAlternative::FarmSetup, FarmSetupView>;
using FarmCheck = Alternative<CommandAlternative::FarmCheck, FarmStatusView>;
using FarmPublish = Alternative<CommandAlternative::FarmPublish, FarmPublishView>;
using Setup = Alternative<CommandAlternative::Setup, SetupView>;
using Status = Alternative<CommandAlternative::Status, StatusView>;

// The result alternatives that have a view record in this build.
using CommandResult =
    std::variant<RelayList, AccountCreate, AccountImport, AccountView, AccountList, AccountSelect,
                 AccountClearDefault, AccountRemove, NetStatus, SignerStatus, SirlStatus, Find,
                 LocalBackup, LocalExport, LocalInit, LocalStatus, MarketSearch, MarketUpdate,
                 SyncPull, SyncPush, SyncStatus, SyncWatch, RpcStatus, RpcSessions, Doctor, JobGet,
                 JobList, JobWatch, OrderCancel, OrderView, OrderHistory, OrderList, OrderCreate,
                 OrderSubmit, OrderSubmitWatch, OrderWatch, ConfigShow, RuntimeAction,
                 RuntimeStatus, RuntimeLogs, RuntimeConfigShow, FarmShow, FarmSet, FarmSetup,
                 FarmCheck, FarmPublish, Setup, Status, ListingGet, MarketView, ListingNew,
                 ListingValidate, ListingMutation, SellAdd, SellShow, SellCheck, SellDraftMutation,
                 SellMutation>;

// What a handler hands back: its result and the outcome that goes with it.
// Copying, moving or destroying a result visits every alternative, so those
// members are compiled once (command_output.cpp) instead of in every handler.
struct CommandOutput {
  template <class Chosen>
    requires std::constructible_from<CommandResult, Chosen&&>
  CommandOutput(Chosen&& chosen, CommandOutcome outcome = CommandOutcome::Success)
      : result(std::forward<Chosen>(chosen)), outcome(outcome) {}

  CommandOutput(const CommandOutput& other);
  CommandOutput(CommandOutput&& other) noexcept;
  CommandOutput& operator=(const CommandOutput& other);
  CommandOutput& operator=(CommandOutput&& other) noexcept;
  ~CommandOutput();

  CommandResult result;
  CommandOutcome outcome;
};

}  // namespace fenwold::domain
