#include <fmt/format.h>

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "cli/command_reader.hpp"
#include "cli/record_readers.hpp"
#include "fenwold/platform/result/try.hpp"

// The command table: a row per subcommand word, in the order of its
// group's enumeration, saying how to read the alternative and, for a leaf,
// what the command is. Display names, the output gates and the pre-parse
// of `--output` all read these rows.
namespace fenwold::cli {
namespace {

using namespace records;

template <class Enumeration>
using VariantOf = decltype(Enumeration::value);

template <class Variant>
using Reader = Read<Variant> (*)(ArgMatches&);

// How a group's row finds the traits of the leaf chosen below it.
template <class Variant>
using ChosenTraits = const CommandTraits& (*)(const Variant&);

template <class Variant>
struct SubcommandRow {
  std::string_view word;
  Reader<Variant> read;
  std::size_t alternative;  // the index in `Variant` that `read` fills
  CommandTraits traits{};   // a leaf's
  ChosenTraits<Variant> chosen = nullptr;  // a group's
  const CommandTraits* (*find_leaf)(std::string_view word) = nullptr;  // a group's
};

template <class Variant, class Alternative, std::size_t index = 0>
constexpr std::size_t index_in() {
  if constexpr (std::is_same_v<std::variant_alternative_t<index, Variant>, Alternative>) {
    return index;
  } else {
    return index_in<Variant, Alternative, index + 1>();
  }
}

template <class Variant, std::size_t count>
constexpr bool in_enumeration_order(const SubcommandRow<Variant> (&rows)[count]) {
  if (count != std::variant_size_v<Variant>) {
    return false;
  }
  for (std::size_t index = 0; index < count; ++index) {
    if (rows[index].alternative != index) {
      return false;
    }
  }
  return true;
}

template <class Variant, std::size_t count>
const CommandTraits& traits_in(const SubcommandRow<Variant> (&rows)[count],
                               const Variant& chosen) {
  const SubcommandRow<Variant>& row = rows[chosen.index()];
  return row.chosen != nullptr ? row.chosen(chosen) : row.traits;
}

template <const auto& rows>
const CommandTraits* leaf_named(std::string_view word) {
  for (const auto& row : rows) {
    if (row.word == word && row.chosen == nullptr) {
      return &row.traits;
    }
  }
  return nullptr;
}

template <class Variant, std::size_t count>
Read<Variant> read_subcommand(ArgMatches& matches,
                              const SubcommandRow<Variant> (&rows)[count]) {
  if (matches.subcommand.empty() || !matches.subcommand_matches) {
    return std::unexpected(
        std::string("a subcommand is required but one was not provided"));
  }
  std::unique_ptr<ArgMatches> chosen = std::move(matches.subcommand_matches);
  for (const SubcommandRow<Variant>& row : rows) {
    if (row.word == matches.subcommand) {
      return row.read(*chosen);
    }
  }
  return std::unexpected(
      fmt::format("the subcommand '{}' wasn't recognized", matches.subcommand));
}

template <class Variant, class Alternative>
Read<Variant> without_record(ArgMatches&) {
  return Variant{Alternative{}};
}

template <class Variant, class Alternative, auto read_record>
Read<Variant> with_record(ArgMatches& matches) {
  auto record = read_record(matches);
  FENWOLD_TRY(record);
  return Variant{Alternative{std::move(*record)}};
}

template <class Variant, auto read_record>
Read<Variant> as_record(ArgMatches& matches) {
  auto record = read_record(matches);
  FENWOLD_TRY(record);
  return Variant{std::move(*record)};
}

// A leaf without arguments.
template <class Enumeration, class Alternative>
constexpr SubcommandRow<VariantOf<Enumeration>> leaf(std::string_view word,
                                                     CommandTraits traits) {
  using Variant = VariantOf<Enumeration>;
  return {word, &without_record<Variant, Alternative>, index_in<Variant, Alternative>(), traits};
}

// A leaf whose alternative holds the record that `read_record` fills.
template <class Enumeration, class Alternative, auto read_record>
constexpr SubcommandRow<VariantOf<Enumeration>> leaf(std::string_view word,
                                                     CommandTraits traits) {
  using Variant = VariantOf<Enumeration>;
  return {word, &with_record<Variant, Alternative, read_record>,
          index_in<Variant, Alternative>(), traits};
}

// A group: `Alternative`'s `member` holds the enumeration its `rows` read.
template <class Alternative, auto member, const auto& rows>
Read<Alternative> read_enumeration(ArgMatches& matches) {
  using Enumeration = std::remove_cvref_t<decltype(std::declval<Alternative&>().*member)>;
  auto chosen = read_subcommand(matches, rows);
  FENWOLD_TRY(chosen);
  return Alternative{Enumeration{std::move(*chosen)}};
}

template <class Outer, class Alternative, auto member, const auto& rows>
Read<VariantOf<Outer>> read_group(ArgMatches& matches) {
  auto alternative = read_enumeration<Alternative, member, rows>(matches);
  FENWOLD_TRY(alternative);
  return VariantOf<Outer>{std::move(*alternative)};
}

template <class Outer, class Alternative, auto member, const auto& rows>
const CommandTraits& chosen_in_group(const VariantOf<Outer>& chosen) {
  return traits_in(rows, (std::get<Alternative>(chosen).*member).value);
}

template <class Outer, class Alternative, auto member, const auto& rows>
constexpr SubcommandRow<VariantOf<Outer>> group(std::string_view word) {
  static_assert(in_enumeration_order(rows));
  using Variant = VariantOf<Outer>;
  return {.word = word,
          .read = &read_group<Outer, Alternative, member, rows>,
          .alternative = index_in<Variant, Alternative>(),
          .chosen = &chosen_in_group<Outer, Alternative, member, rows>,
          .find_leaf = &leaf_named<rows>};
}

constexpr CommandTraits named(std::string_view name) { return {.display_name = name}; }
constexpr CommandTraits item_list(std::string_view name) {
  return {.display_name = name, .ndjson = true};
}
constexpr CommandTraits without_dry_run(std::string_view name) {
  return {.display_name = name, .refuses_dry_run = true};
}
// Writes a file its own `--output` names; no dry run either.
constexpr CommandTraits writes_file(std::string_view name) {
  return {.display_name = name, .refuses_dry_run = true, .owns_output_option = true};
}

constexpr SubcommandRow<VariantOf<AccountCommand>> account_rows[] = {
    leaf<AccountCommand, AccountCommand::Create>("create", without_dry_run("account create")),
    leaf<AccountCommand, AccountCommand::Import, read_account_import_args>(
        "import", without_dry_run("account import")),
    leaf<AccountCommand, AccountCommand::View>("view", named("account view")),
    leaf<AccountCommand, AccountCommand::List>("list", item_list("account list")),
    leaf<AccountCommand, AccountCommand::Select, read_account_use_args>(
        "select", without_dry_run("account select")),
    leaf<AccountCommand, AccountCommand::ClearDefault>(
        "clear-default", without_dry_run("account clear-default")),
    leaf<AccountCommand, AccountCommand::Remove, read_account_remove_args>(
        "remove", without_dry_run("account remove")),
};

constexpr SubcommandRow<VariantOf<ConfigCommand>> config_rows[] = {
    leaf<ConfigCommand, ConfigCommand::Show>("show", named("config show")),
};

constexpr SubcommandRow<VariantOf<FarmCommand>> farm_rows[] = {
    leaf<FarmCommand, FarmCommand::Init, read_farm_init_args>("init",
                                                               without_dry_run("farm init")),
    leaf<FarmCommand, FarmCommand::Set, read_farm_set_args>("set", without_dry_run("farm set")),
    leaf<FarmCommand, FarmCommand::Publish, read_farm_publish_args>("publish",
                                                                     named("farm publish")),
    leaf<FarmCommand, FarmCommand::Setup, read_farm_setup_args>("setup",
                                                                 without_dry_run("farm setup")),
    leaf<FarmCommand, FarmCommand::Check, read_farm_scoped_args>("check", named("farm check")),
    leaf<FarmCommand, FarmCommand::Show, read_farm_scoped_args>("show", named("farm show")),
};

constexpr SubcommandRow<VariantOf<JobCommand>> job_rows[] = {
    leaf<JobCommand, JobCommand::List>("list", item_list("job list")),
    leaf<JobCommand, JobCommand::Get, read_record_key_args>("get", named("job get")),
    leaf<JobCommand, JobCommand::Watch, read_job_watch_args>("watch", item_list("job watch")),
};

constexpr SubcommandRow<VariantOf<ListingCommand>> listing_rows[] = {
    leaf<ListingCommand, ListingCommand::New, read_listing_new_args>(
        "new", writes_file("listing new")),
    leaf<ListingCommand, ListingCommand::Validate, read_listing_file_args>(
        "validate", named("listing validate")),
    leaf<ListingCommand, ListingCommand::Get, read_record_key_args>("get",
                                                                     named("listing get")),
    leaf<ListingCommand, ListingCommand::Publish, read_listing_mutation_args>(
        "publish", named("listing publish")),
    leaf<ListingCommand, ListingCommand::Update, read_listing_mutation_args>(
        "update", named("listing update")),
    leaf<ListingCommand, ListingCommand::Archive, read_listing_mutation_args>(
        "archive", named("listing archive")),
};

constexpr SubcommandRow<VariantOf<LocalCommand>> local_rows[] = {
    leaf<LocalCommand, LocalCommand::Init>("init", without_dry_run("local init")),
    leaf<LocalCommand, LocalCommand::Status>("status", named("local status")),
    leaf<LocalCommand, LocalCommand::Export, read_local_export_args>(
        "export", writes_file("local export")),
    leaf<LocalCommand, LocalCommand::Backup, read_local_backup_args>(
        "backup", writes_file("local backup")),
};

constexpr SubcommandRow<VariantOf<MarketCommand>> market_rows[] = {
    leaf<MarketCommand, MarketCommand::Update>("update", without_dry_run("market update")),
    leaf<MarketCommand, MarketCommand::Search, read_find_args>("search",
                                                               item_list("market search")),
    leaf<MarketCommand, MarketCommand::View, read_record_key_args>("view",
                                                                   named("market view")),
};

constexpr SubcommandRow<VariantOf<SirlCommand>> sirl_rows[] = {
    leaf<SirlCommand, SirlCommand::Status>("status", named("sirl status")),
};

constexpr SubcommandRow<VariantOf<NetCommand>> net_rows[] = {
    leaf<NetCommand, NetCommand::Status>("status", named("net status")),
};

constexpr SubcommandRow<VariantOf<OrderCommand>> order_rows[] = {
    leaf<OrderCommand, OrderCommand::Create, read_order_new_args>(
        "create", without_dry_run("order create")),
    leaf<OrderCommand, OrderCommand::View, read_record_key_args>("view", named("order view")),
    leaf<OrderCommand, OrderCommand::List>("list", item_list("order list")),
    leaf<OrderCommand, OrderCommand::Submit, read_order_submit_args>("submit",
                                                                     named("order submit")),
    leaf<OrderCommand, OrderCommand::Watch, read_order_watch_args>("watch",
                                                                   item_list("order watch")),
    leaf<OrderCommand, OrderCommand::Cancel, read_record_key_args>(
        "cancel", without_dry_run("order cancel")),
    leaf<OrderCommand, OrderCommand::History>("history", item_list("order history")),
};

constexpr SubcommandRow<VariantOf<RelayCommand>> relay_rows[] = {
    leaf<RelayCommand, RelayCommand::List>("list", item_list("relay list")),
};

constexpr SubcommandRow<VariantOf<RpcCommand>> rpc_rows[] = {
    leaf<RpcCommand, RpcCommand::Status>("status", named("rpc status")),
    leaf<RpcCommand, RpcCommand::Sessions>("sessions", item_list("rpc sessions")),
};

constexpr SubcommandRow<VariantOf<SellCommand>> sell_rows[] = {
    leaf<SellCommand, SellCommand::Add, read_sell_add_args>("add", writes_file("sell add")),
    leaf<SellCommand, SellCommand::Show, read_sell_show_args>("show", named("sell show")),
    leaf<SellCommand, SellCommand::Check, read_listing_file_args>("check", named("sell check")),
    leaf<SellCommand, SellCommand::Publish, read_listing_mutation_args>("publish",
                                                                         named("sell publish")),
    leaf<SellCommand, SellCommand::Update, read_listing_mutation_args>("update",
                                                                        named("sell update")),
    leaf<SellCommand, SellCommand::Pause, read_listing_mutation_args>("pause",
                                                                       named("sell pause")),
    leaf<SellCommand, SellCommand::Reprice, read_sell_reprice_args>("reprice",
                                                                     named("sell reprice")),
    leaf<SellCommand, SellCommand::Restock, read_sell_restock_args>("restock",
                                                                     named("sell restock")),
};

constexpr SubcommandRow<VariantOf<RuntimeConfigArgs>> runtime_config_rows[] = {
    leaf<RuntimeConfigArgs, RuntimeConfigArgs::Show, read_runtime_target_args>(
        "show", named("runtime config show")),
    leaf<RuntimeConfigArgs, RuntimeConfigArgs::Set, read_runtime_config_set_args>(
        "set", named("runtime config set")),
};

constexpr SubcommandRow<VariantOf<RuntimeCommand>> runtime_rows[] = {
    leaf<RuntimeCommand, RuntimeCommand::Install, read_runtime_target_args>(
        "install", named("runtime install")),
    leaf<RuntimeCommand, RuntimeCommand::Uninstall, read_runtime_target_args>(
        "uninstall", named("runtime uninstall")),
    leaf<RuntimeCommand, RuntimeCommand::Status, read_runtime_target_args>(
        "status", named("runtime status")),
    leaf<RuntimeCommand, RuntimeCommand::Start, read_runtime_target_args>(
        "start", named("runtime start")),
    leaf<RuntimeCommand, RuntimeCommand::Stop, read_runtime_target_args>("stop",
                                                                          named("runtime stop")),
    leaf<RuntimeCommand, RuntimeCommand::Restart, read_runtime_target_args>(
        "restart", named("runtime restart")),
    leaf<RuntimeCommand, RuntimeCommand::Logs, read_runtime_target_args>("logs",
                                                                          named("runtime logs")),
    group<RuntimeCommand, RuntimeCommand::Config, &RuntimeCommand::Config::args,
          runtime_config_rows>("config"),
};

constexpr SubcommandRow<VariantOf<SignerCommand>> signer_rows[] = {
    leaf<SignerCommand, SignerCommand::Status>("status", named("signer status")),
};

constexpr SubcommandRow<VariantOf<SyncCommand>> sync_rows[] = {
    leaf<SyncCommand, SyncCommand::Status>("status", named("sync status")),
    leaf<SyncCommand, SyncCommand::Pull>("pull", without_dry_run("sync pull")),
    leaf<SyncCommand, SyncCommand::Push>("push", without_dry_run("sync push")),
    leaf<SyncCommand, SyncCommand::Watch, read_sync_watch_args>("watch",
                                                                item_list("sync watch")),
};

// `setup` is one leaf whose role word names it; roles in value-set order.
constexpr CommandTraits setup_traits[] = {
    without_dry_run("setup seller"), without_dry_run("setup buyer"),
    without_dry_run("setup both")};

const CommandTraits& chosen_setup(const VariantOf<Command>& chosen) {
  return setup_traits[static_cast<std::size_t>(std::get<SetupArgs>(chosen).role)];
}

// A top-level leaf that is its own argument record.
template <class Record, auto read_record>
constexpr SubcommandRow<VariantOf<Command>> record_leaf(std::string_view word,
                                                        CommandTraits traits) {
  using Variant = VariantOf<Command>;
  return {word, &as_record<Variant, read_record>, index_in<Variant, Record>(), traits};
}

template <class Group, const auto& rows>
constexpr SubcommandRow<VariantOf<Command>> top_group(std::string_view word) {
  return group<Command, Group, &Group::command, rows>(word);
}

constexpr SubcommandRow<VariantOf<Command>> command_rows[] = {
    top_group<AccountArgs, account_rows>("account"),
    top_group<ConfigArgs, config_rows>("config"),
    leaf<Command, Command::Doctor>("doctor", named("doctor")),
    top_group<FarmArgs, farm_rows>("farm"),
    record_leaf<FindArgs, read_find_args>("find", item_list("find")),
    top_group<JobArgs, job_rows>("job"),
    top_group<ListingArgs, listing_rows>("listing"),
    top_group<LocalArgs, local_rows>("local"),
    top_group<MarketArgs, market_rows>("market"),
    top_group<SirlArgs, sirl_rows>("sirl"),
    top_group<NetArgs, net_rows>("net"),
    top_group<OrderArgs, order_rows>("order"),
    top_group<RelayArgs, relay_rows>("relay"),
    top_group<RpcArgs, rpc_rows>("rpc"),
    top_group<SellArgs, sell_rows>("sell"),
    {.word = "setup",
     .read = &as_record<VariantOf<Command>, read_setup_args>,
     .alternative = index_in<VariantOf<Command>, SetupArgs>(),
     .chosen = &chosen_setup},
    top_group<RuntimeArgs, runtime_rows>("runtime"),
    top_group<SignerArgs, signer_rows>("signer"),
    leaf<Command, Command::Status>("status", named("status")),
    top_group<SyncArgs, sync_rows>("sync"),
};
static_assert(in_enumeration_order(command_rows));

}  // namespace

std::expected<Command, std::string> read_command(ArgMatches& matches) {
  auto chosen = read_subcommand(matches, command_rows);
  FENWOLD_TRY(chosen);
  return Command{std::move(*chosen)};
}

const CommandTraits& Command::traits() const { return traits_in(command_rows, value); }

const CommandTraits* find_command_traits(std::string_view group, std::string_view leaf) {
  for (const auto& row : command_rows) {
    if (row.word == group && row.find_leaf != nullptr) {
      return row.find_leaf(leaf);
    }
  }
  return nullptr;
}

}  // namespace fenwold::cli
