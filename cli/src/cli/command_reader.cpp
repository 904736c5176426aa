/*
 * Turns the matched command line into a typed Command by walking constexpr tables that pair a
 * subcommand word with a function pointer. The top-level word selects a row, which either
 * default-constructs an alternative, fills one through a record reader, or descends into a group's
 * own table by the same lookup. Each lookup takes ownership of the nested matches, so a set of
 * matches can be read only once. An error from a deeper level travels up unchanged and ends the
 * read.
 */
#include "cli/command_reader.hpp"

#include <fmt/format.h>

#include <memory>
#include <span>
#include <string>
#include <utility>

#include "cli/record_readers.hpp"

namespace fenwold::cli {
namespace {

using namespace records;

// A plain function pointer can sit in a constexpr table, and it gives readers of unrelated records
// one common type per variant.
template <class Variant>
using Reader = Read<Variant> (*)(ArgMatches&);

// One subcommand word of a group and how to fill its alternative.
template <class Variant>
struct SubcommandRow {
  // Compared exactly, case included, with the subcommand the matcher chose.
  std::string_view word;
  Reader<Variant> read;
};

// Leaves the matches below the word unread: the alternative's type alone says which command was
// chosen.
template <class Variant, class Alternative>
Read<Variant> without_record(ArgMatches&) {
  return Variant{Alternative{}};
}

// The record reader is a template argument, so each pairing becomes its own function with the
// Reader signature. Wrapping the record in `Alternative` keeps commands apart that share a record
// type.
template <class Variant, class Alternative, auto read_record>
Read<Variant> with_record(ArgMatches& matches) {
  auto record = read_record(matches);
  if (!record) {
    return std::unexpected(std::move(record.error()));
  }
  return Variant{Alternative{std::move(*record)}};
}

// Finds the row for the chosen word and hands it the matches one level down. Both the word and its
// nested matches must be present; without either, the result is an error and no row is tried.
template <class Variant>
Read<Variant> read_subcommand(ArgMatches& matches,
                              std::span<const SubcommandRow<Variant>> rows) {
  if (matches.subcommand.empty() || !matches.subcommand_matches) {
    return std::unexpected(
        std::string("a subcommand is required but one was not provided"));
  }
  // The local owner keeps the nested matches alive during the row's read and frees them on return,
  // so a record must not keep references into them. It also leaves `subcommand_matches` null, so a
  // second read of the same matches reports a missing subcommand.
  std::unique_ptr<ArgMatches> chosen = std::move(matches.subcommand_matches);
  for (const SubcommandRow<Variant>& row : rows) {
    if (row.word == matches.subcommand) {
      return row.read(*chosen);
    }
  }
  // Reached when the matcher accepted a word that has no row here, so a subcommand added to the
  // command tree needs a row in the matching table too.
  return std::unexpected(
      fmt::format("the subcommand '{}' wasn't recognized", matches.subcommand));
}

// A group record holding the chosen alternative of `Enumeration`.
template <class Group, class Enumeration, const auto& rows>
Read<Group> read_group(ArgMatches& matches) {
  using Variant = decltype(Enumeration::value);
  // `Variant` is spelled out because it can't be deduced from an array that has yet to convert to
  // a span.
  auto chosen = read_subcommand<Variant>(matches, rows);
  if (!chosen) {
    return std::unexpected(std::move(chosen.error()));
  }
  // Two layers go around the variant: the enumeration that owns `value`, then the group record
  // that holds the enumeration.
  return Group{Enumeration{std::move(*chosen)}};
}

// Row readers of an alternative without and with a record.
template <class Enumeration, class Alternative>
constexpr Reader<decltype(Enumeration::value)> bare =
    &without_record<decltype(Enumeration::value), Alternative>;
template <class Enumeration, class Alternative, auto read_record>
constexpr Reader<decltype(Enumeration::value)> filled =
    &with_record<decltype(Enumeration::value), Alternative, read_record>;

using AccountVariant = decltype(AccountCommand::value);
// Rows are found by word, so their order doesn't change the result while the words stay distinct;
// of two equal words the first would win.
constexpr SubcommandRow<AccountVariant> account_rows[] = {
    {"create", bare<AccountCommand, AccountCommand::Create>},
    {"import", filled<AccountCommand, AccountCommand::Import, read_account_import_args>},
    {"view", bare<AccountCommand, AccountCommand::View>},
    {"list", bare<AccountCommand, AccountCommand::List>},
    {"select", filled<AccountCommand, AccountCommand::Select, read_account_use_args>},
    {"clear-default", bare<AccountCommand, AccountCommand::ClearDefault>},
    {"remove", filled<AccountCommand, AccountCommand::Remove, read_account_remove_args>},
};

constexpr SubcommandRow<decltype(ConfigCommand::value)> config_rows[] = {
    {"show", bare<ConfigCommand, ConfigCommand::Show>},
};

// `check` and `show` use the same reader, so only the alternative tells the two apart afterwards.
constexpr SubcommandRow<decltype(FarmCommand::value)> farm_rows[] = {
    {"init", filled<FarmCommand, FarmCommand::Init, read_farm_init_args>},
    {"set", filled<FarmCommand, FarmCommand::Set, read_farm_set_args>},
    {"publish", filled<FarmCommand, FarmCommand::Publish, read_farm_publish_args>},
    {"setup", filled<FarmCommand, FarmCommand::Setup, read_farm_setup_args>},
    {"check", filled<FarmCommand, FarmCommand::Check, read_farm_scoped_args>},
    {"show", filled<FarmCommand, FarmCommand::Show, read_farm_scoped_args>},
};

// The reader behind `get` also serves `listing get`, `market view`, `order view` and `order
// cancel`; a change to it reaches all of them.
constexpr SubcommandRow<decltype(JobCommand::value)> job_rows[] = {
    {"list", bare<JobCommand, JobCommand::List>},
    {"get", filled<JobCommand, JobCommand::Get, read_record_key_args>},
    {"watch", filled<JobCommand, JobCommand::Watch, read_job_watch_args>},
};

// `publish`, `update` and `archive` read identical arguments through one reader, which the `sell`
// table uses as well.
constexpr SubcommandRow<decltype(ListingCommand::value)> listing_rows[] = {
    {"new", filled<ListingCommand, ListingCommand::New, read_listing_new_args>},
    {"validate", filled<ListingCommand, ListingCommand::Validate, read_listing_file_args>},
    {"get", filled<ListingCommand, ListingCommand::Get, read_record_key_args>},
    {"publish", filled<ListingCommand, ListingCommand::Publish, read_listing_mutation_args>},
    {"update", filled<ListingCommand, ListingCommand::Update, read_listing_mutation_args>},
    {"archive", filled<ListingCommand, ListingCommand::Archive, read_listing_mutation_args>},
};

constexpr SubcommandRow<decltype(LocalCommand::value)> local_rows[] = {
    {"init", bare<LocalCommand, LocalCommand::Init>},
    {"status", bare<LocalCommand, LocalCommand::Status>},
    {"export", filled<LocalCommand, LocalCommand::Export, read_local_export_args>},
    {"backup", filled<LocalCommand, LocalCommand::Backup, read_local_backup_args>},
};

// `search` shares its reader with the top-level `find`, but the record ends up inside
// MarketCommand::Search instead of directly in the Command variant.
constexpr SubcommandRow<decltype(MarketCommand::value)> market_rows[] = {
    {"update", bare<MarketCommand, MarketCommand::Update>},
    {"search", filled<MarketCommand, MarketCommand::Search, read_find_args>},
    {"view", filled<MarketCommand, MarketCommand::View, read_record_key_args>},
};

constexpr SubcommandRow<decltype(SirlCommand::value)> sirl_rows[] = {
    {"status", bare<SirlCommand, SirlCommand::Status>},
};

constexpr SubcommandRow<decltype(NetCommand::value)> net_rows[] = {
    {"status", bare<NetCommand, NetCommand::Status>},
};

// `view` and `cancel` are read alike, so a row with the wrong alternative would still compile and
// run the other command.
constexpr SubcommandRow<decltype(OrderCommand::value)> order_rows[] = {
    {"create", filled<OrderCommand, OrderCommand::Create, read_order_new_args>},
    {"view", filled<OrderCommand, OrderCommand::View, read_record_key_args>},
    {"list", bare<OrderCommand, OrderCommand::List>},
    {"submit", filled<OrderCommand, OrderCommand::Submit, read_order_submit_args>},
    {"watch", filled<OrderCommand, OrderCommand::Watch, read_order_watch_args>},
    {"cancel", filled<OrderCommand, OrderCommand::Cancel, read_record_key_args>},
    {"history", bare<OrderCommand, OrderCommand::History>},
};

constexpr SubcommandRow<decltype(RelayCommand::value)> relay_rows[] = {
    {"list", bare<RelayCommand, RelayCommand::List>},
};

constexpr SubcommandRow<decltype(RpcCommand::value)> rpc_rows[] = {
    {"status", bare<RpcCommand, RpcCommand::Status>},
    {"sessions", bare<RpcCommand, RpcCommand::Sessions>},
};

// `check` shares its reader with `listing validate`, and `publish`, `update` and `pause` share
// theirs with the listing mutations.
constexpr SubcommandRow<decltype(SellCommand::value)> sell_rows[] = {
    {"add", filled<SellCommand, SellCommand::Add, read_sell_add_args>},
    {"show", filled<SellCommand, SellCommand::Show, read_sell_show_args>},
    {"check", filled<SellCommand, SellCommand::Check, read_listing_file_args>},
    {"publish", filled<SellCommand, SellCommand::Publish, read_listing_mutation_args>},
    {"update", filled<SellCommand, SellCommand::Update, read_listing_mutation_args>},
    {"pause", filled<SellCommand, SellCommand::Pause, read_listing_mutation_args>},
    {"reprice", filled<SellCommand, SellCommand::Reprice, read_sell_reprice_args>},
    {"restock", filled<SellCommand, SellCommand::Restock, read_sell_restock_args>},
};

constexpr SubcommandRow<decltype(RuntimeConfigArgs::value)> runtime_config_rows[] = {
    {"show", filled<RuntimeConfigArgs, RuntimeConfigArgs::Show, read_runtime_target_args>},
    {"set", filled<RuntimeConfigArgs, RuntimeConfigArgs::Set, read_runtime_config_set_args>},
};

// Has the shape of a record reader so that the `config` row below can use it like one.
// RuntimeConfigArgs holds the variant itself, so one layer is enough here where read_group adds
// two.
Read<RuntimeConfigArgs> read_runtime_config_args(ArgMatches& matches) {
  auto chosen = read_subcommand<decltype(RuntimeConfigArgs::value)>(matches,
                                                                    runtime_config_rows);
  if (!chosen) {
    return std::unexpected(std::move(chosen.error()));
  }
  return RuntimeConfigArgs{std::move(*chosen)};
}

// `config` is the one nested group: `runtime config set` takes three lookups, in command_rows,
// here, and in runtime_config_rows.
constexpr SubcommandRow<decltype(RuntimeCommand::value)> runtime_rows[] = {
    {"install", filled<RuntimeCommand, RuntimeCommand::Install, read_runtime_target_args>},
    {"uninstall", filled<RuntimeCommand, RuntimeCommand::Uninstall, read_runtime_target_args>},
    {"status", filled<RuntimeCommand, RuntimeCommand::Status, read_runtime_target_args>},
    {"start", filled<RuntimeCommand, RuntimeCommand::Start, read_runtime_target_args>},
    {"stop", filled<RuntimeCommand, RuntimeCommand::Stop, read_runtime_target_args>},
    {"restart", filled<RuntimeCommand, RuntimeCommand::Restart, read_runtime_target_args>},
    {"logs", filled<RuntimeCommand, RuntimeCommand::Logs, read_runtime_target_args>},
    {"config", filled<RuntimeCommand, RuntimeCommand::Config, read_runtime_config_args>},
};

constexpr SubcommandRow<decltype(SignerCommand::value)> signer_rows[] = {
    {"status", bare<SignerCommand, SignerCommand::Status>},
};

constexpr SubcommandRow<decltype(SyncCommand::value)> sync_rows[] = {
    {"status", bare<SyncCommand, SyncCommand::Status>},
    {"pull", bare<SyncCommand, SyncCommand::Pull>},
    {"push", bare<SyncCommand, SyncCommand::Push>},
    {"watch", filled<SyncCommand, SyncCommand::Watch, read_sync_watch_args>},
};

using CommandVariant = decltype(Command::value);

// Adapts read_group to the top-level table. The variant picks its alternative from the type
// `Group`, so each group record type may appear only once in Command's variant.
template <class Group, class Enumeration, const auto& rows>
Read<CommandVariant> group_alternative(ArgMatches& matches) {
  auto group = read_group<Group, Enumeration, rows>(matches);
  if (!group) {
    return std::unexpected(std::move(group.error()));
  }
  return CommandVariant{std::move(*group)};
}

// Unlike with_record, adds no wrapper: the record is itself an alternative of Command.
template <class Record, auto read_record>
Read<CommandVariant> leaf_alternative(ArgMatches& matches) {
  auto record = read_record(matches);
  if (!record) {
    return std::unexpected(std::move(record.error()));
  }
  return CommandVariant{std::move(*record)};
}


// For `order view`, the `order` row calls read_group with order_rows, whose `view` row fills
// OrderCommand::View; that is then wrapped in OrderCommand, OrderArgs and finally the Command
// variant.
constexpr SubcommandRow<CommandVariant> command_rows[] = {
    {"account", group_alternative<AccountArgs, AccountCommand, account_rows>},
    {"config", group_alternative<ConfigArgs, ConfigCommand, config_rows>},
    {"doctor", bare<Command, Command::Doctor>},
    {"farm", group_alternative<FarmArgs, FarmCommand, farm_rows>},
    {"find", leaf_alternative<FindArgs, read_find_args>},
    {"job", group_alternative<JobArgs, JobCommand, job_rows>},
    {"listing", group_alternative<ListingArgs, ListingCommand, listing_rows>},
    {"local", group_alternative<LocalArgs, LocalCommand, local_rows>},
    {"market", group_alternative<MarketArgs, MarketCommand, market_rows>},
    {"sirl", group_alternative<SirlArgs, SirlCommand, sirl_rows>},
    {"net", group_alternative<NetArgs, NetCommand, net_rows>},
    {"order", group_alternative<OrderArgs, OrderCommand, order_rows>},
    {"relay", group_alternative<RelayArgs, RelayCommand, relay_rows>},
    {"rpc", group_alternative<RpcArgs, RpcCommand, rpc_rows>},
    {"sell", group_alternative<SellArgs, SellCommand, sell_rows>},
    {"setup", leaf_alternative<SetupArgs, read_setup_args>},
    {"runtime", group_alternative<RuntimeArgs, RuntimeCommand, runtime_rows>},
    {"signer", group_alternative<SignerArgs, SignerCommand, signer_rows>},
    {"status", bare<Command, Command::Status>},
    {"sync", group_alternative<SyncArgs, SyncCommand, sync_rows>},
};

}  // namespace

// Expects the matches whose `subcommand` is the top-level word, and consumes their nested matches
// even when a later step fails.
std::expected<Command, std::string> read_command(ArgMatches& matches) {
  auto chosen = read_subcommand<CommandVariant>(matches, command_rows);
  if (!chosen) {
    return std::unexpected(std::move(chosen.error()));
  }
  return Command{std::move(*chosen)};
}

}  // namespace fenwold::cli
