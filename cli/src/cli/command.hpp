#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/command_traits.hpp"
#include "cli/value_sets.hpp"

// The parsed command as the dispatcher receives it: one alternative per
// top-level command, group records holding their chosen subcommand, and a
// record per leaf whose fields are the leaf's arguments.
namespace fenwold::cli {

using Path = std::filesystem::path;

struct RecordKeyArgs {
  std::string key{};
};

struct FindArgs {
  std::vector<std::string> query{};  // empty when no words were given
};

struct AccountImportArgs {
  Path path{};
  bool default_ = false;  // the `--default` flag (`default` is a C++ keyword)
};

struct AccountUseArgs {
  std::string selector{};
};

struct AccountRemoveArgs {
  std::string selector{};
};

struct FarmScopedArgs {
  std::optional<FarmScope> scope{};
};

struct FarmInitArgs {
  std::optional<FarmScope> scope{};
  std::optional<std::string> farm_d_tag{};
  std::optional<std::string> name{};
  std::optional<std::string> display_name{};
  std::optional<std::string> about{};
  std::optional<std::string> website{};
  std::optional<std::string> picture{};
  std::optional<std::string> banner{};
  std::optional<std::string> location{};
  std::optional<std::string> city{};
  std::optional<std::string> region{};
  std::optional<std::string> country{};
  std::optional<std::string> delivery_method{};
};

struct FarmSetArgs {
  std::optional<FarmScope> scope{};
  FarmFieldArg field = FarmFieldArg::Name;
  std::vector<std::string> value{};
};

struct FarmPublishArgs {
  std::optional<FarmScope> scope{};
  std::optional<std::string> idempotency_key{};
  std::optional<std::string> signer_session_id{};
  bool print_job = false;
  bool print_event = false;
};

struct FarmSetupArgs {
  std::optional<FarmScope> scope{};
  std::optional<std::string> farm_d_tag{};
  std::string name{};
  std::optional<std::string> display_name{};
  std::optional<std::string> about{};
  std::optional<std::string> website{};
  std::optional<std::string> picture{};
  std::optional<std::string> banner{};
  std::string location{};
  std::optional<std::string> city{};
  std::optional<std::string> region{};
  std::optional<std::string> country{};
  std::string delivery_method{};
};

struct JobWatchArgs {
  std::string key{};
  std::optional<std::size_t> frames{};
  std::uint64_t interval_ms = 0;
};

struct OrderWatchArgs {
  std::string key{};
  std::optional<std::size_t> frames{};
  std::uint64_t interval_ms = 0;
};

struct ListingNewArgs {
  std::optional<Path> output{};
  std::optional<std::string> key{};
  std::optional<std::string> title{};
  std::optional<std::string> category{};
  std::optional<std::string> summary{};
  std::optional<std::string> bin_id{};
  std::optional<std::string> quantity_amount{};
  std::optional<std::string> quantity_unit{};
  std::optional<std::string> price_amount{};
  std::optional<std::string> price_currency{};
  std::optional<std::string> price_per_amount{};
  std::optional<std::string> price_per_unit{};
  std::optional<std::string> available{};
  std::optional<std::string> label{};
};

struct ListingFileArgs {
  Path file{};
};

struct ListingMutationArgs {
  Path file{};
  std::optional<std::string> idempotency_key{};
  std::optional<std::string> signer_session_id{};
  bool print_job = false;
  bool print_event = false;
};

struct LocalExportArgs {
  LocalExportFormat format = LocalExportFormat::Json;
  Path output{};
};

struct LocalBackupArgs {
  Path output{};
};

struct OrderNewArgs {
  std::optional<std::string> listing{};
  std::optional<std::string> listing_addr{};
  std::optional<std::string> bin_id{};
  std::optional<std::uint32_t> bin_count{};
};

struct OrderSubmitArgs {
  std::string key{};
  bool watch = false;
  std::optional<std::string> idempotency_key{};
  std::optional<std::string> signer_session_id{};
};

struct SellAddArgs {
  std::string product{};
  std::optional<Path> file{};
  std::optional<std::string> title{};
  std::optional<std::string> category{};
  std::optional<std::string> summary{};
  std::optional<std::string> pack{};
  std::optional<std::string> price_expr{};
  std::optional<std::string> stock{};
};

struct SellShowArgs {
  Path file{};
};

struct SellRepriceArgs {
  Path file{};
  std::string price_expr{};
};

struct SellRestockArgs {
  Path file{};
  std::string available{};
};

struct SetupArgs {
  SetupRole role = SetupRole::Both;
};

struct SyncWatchArgs {
  std::size_t frames = 0;
  std::uint64_t interval_ms = 0;
};

struct RuntimeTargetArgs {
  std::string runtime{};
  std::optional<std::string> instance{};
};

struct RuntimeConfigSetArgs {
  std::string runtime{};
  std::optional<std::string> instance{};
  std::string key{};
  std::string value{};
};

// Subcommand enumerations: one alternative per subcommand in help order,
// named by its canonical word; an alias selects the same alternative.

struct AccountCommand {
  struct Create {};
  struct Import { AccountImportArgs args; };
  struct View {};
  struct List {};
  struct Select { AccountUseArgs args; };
  struct ClearDefault {};
  struct Remove { AccountRemoveArgs args; };
  std::variant<Create, Import, View, List, Select, ClearDefault, Remove> value{};
};

struct ConfigCommand {
  struct Show {};
  std::variant<Show> value{};
};

struct FarmCommand {
  struct Init { FarmInitArgs args; };
  struct Set { FarmSetArgs args; };
  struct Publish { FarmPublishArgs args; };
  struct Setup { FarmSetupArgs args; };
  struct Check { FarmScopedArgs args; };
  struct Show { FarmScopedArgs args; };
  std::variant<Init, Set, Publish, Setup, Check, Show> value{};
};

struct JobCommand {
  struct List {};
  struct Get { RecordKeyArgs args; };
  struct Watch { JobWatchArgs args; };
  std::variant<List, Get, Watch> value{};
};

struct ListingCommand {
  struct New { ListingNewArgs args; };
  struct Validate { ListingFileArgs args; };
  struct Get { RecordKeyArgs args; };
  struct Publish { ListingMutationArgs args; };
  struct Update { ListingMutationArgs args; };
  struct Archive { ListingMutationArgs args; };
  std::variant<New, Validate, Get, Publish, Update, Archive> value{};
};

struct LocalCommand {
  struct Init {};
  struct Status {};
  struct Export { LocalExportArgs args; };
  struct Backup { LocalBackupArgs args; };
  std::variant<Init, Status, Export, Backup> value{};
};

struct MarketCommand {
  struct Update {};
  struct Search { FindArgs args; };
  struct View { RecordKeyArgs args; };
  std::variant<Update, Search, View> value{};
};

struct SirlCommand {
  struct Status {};
  std::variant<Status> value{};
};

struct NetCommand {
  struct Status {};
  std::variant<Status> value{};
};

struct OrderCommand {
  struct Create { OrderNewArgs args; };
  struct View { RecordKeyArgs args; };
  struct List {};
  struct Submit { OrderSubmitArgs args; };
  struct Watch { OrderWatchArgs args; };
  struct Cancel { RecordKeyArgs args; };
  struct History {};
  std::variant<Create, View, List, Submit, Watch, Cancel, History> value{};
};

struct RelayCommand {
  struct List {};
  std::variant<List> value{};
};

struct RpcCommand {
  struct Status {};
  struct Sessions {};
  std::variant<Status, Sessions> value{};
};

struct SellCommand {
  struct Add { SellAddArgs args; };
  struct Show { SellShowArgs args; };
  struct Check { ListingFileArgs args; };
  struct Publish { ListingMutationArgs args; };
  struct Update { ListingMutationArgs args; };
  struct Pause { ListingMutationArgs args; };
  struct Reprice { SellRepriceArgs args; };
  struct Restock { SellRestockArgs args; };
  std::variant<Add, Show, Check, Publish, Update, Pause, Reprice, Restock> value{};
};

// `runtime config`: show or set one managed runtime's settings.
struct RuntimeConfigArgs {
  struct Show { RuntimeTargetArgs args; };
  struct Set { RuntimeConfigSetArgs args; };
  std::variant<Show, Set> value{};
};

struct RuntimeCommand {
  struct Install { RuntimeTargetArgs args; };
  struct Uninstall { RuntimeTargetArgs args; };
  struct Status { RuntimeTargetArgs args; };
  struct Start { RuntimeTargetArgs args; };
  struct Stop { RuntimeTargetArgs args; };
  struct Restart { RuntimeTargetArgs args; };
  struct Logs { RuntimeTargetArgs args; };
  struct Config { RuntimeConfigArgs args; };
  std::variant<Install, Uninstall, Status, Start, Stop, Restart, Logs, Config> value{};
};

struct SignerCommand {
  struct Status {};
  std::variant<Status> value{};
};

struct SyncCommand {
  struct Status {};
  struct Pull {};
  struct Push {};
  struct Watch { SyncWatchArgs args; };
  std::variant<Status, Pull, Push, Watch> value{};
};

// Group records: the chosen subcommand of each family.
struct AccountArgs { AccountCommand command; };
struct ConfigArgs { ConfigCommand command; };
struct FarmArgs { FarmCommand command; };
struct JobArgs { JobCommand command; };
struct ListingArgs { ListingCommand command; };
struct LocalArgs { LocalCommand command; };
struct MarketArgs { MarketCommand command; };
struct SirlArgs { SirlCommand command; };
struct NetArgs { NetCommand command; };
struct OrderArgs { OrderCommand command; };
struct RelayArgs { RelayCommand command; };
struct RpcArgs { RpcCommand command; };
struct SellArgs { SellCommand command; };
struct RuntimeArgs { RuntimeCommand command; };
struct SignerArgs { SignerCommand command; };
struct SyncArgs { SyncCommand command; };

// The parsed top-level command, alternatives in help order.
struct Command {
  struct Doctor {};
  struct Status {};
  std::variant<AccountArgs, ConfigArgs, Doctor, FarmArgs, FindArgs, JobArgs,
               ListingArgs, LocalArgs, MarketArgs, SirlArgs, NetArgs, OrderArgs,
               RelayArgs, RpcArgs, SellArgs, SetupArgs, RuntimeArgs, SignerArgs,
               Status, SyncArgs>
      value;

  // The chosen leaf's row of the command table.
  const CommandTraits& traits() const;
  std::string_view display_name() const { return traits().display_name; }
};

}  // namespace fenwold::cli
