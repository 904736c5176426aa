/*
 * Turns parsed matches into a `Command` and looks up the traits of a leaf, both from one constexpr
 * table. Templates bind each family's record type and rows into plain function pointers, so
 * families with different records share one row type. `read_command` starts from the matches and
 * ends in the variant, `Command::traits` starts from the variant already held, and
 * `find_command_traits` needs two words and no parsed record.
 */
#include <string>
#include <utility>
#include <variant>

#include "cli/command_reader.hpp"
#include "cli/command_rows.hpp"
#include "cli/families.hpp"
#include "fenwold/platform/result/try.hpp"

// The top of the command table: a row per top-level word, in the order of
// `Command`'s alternatives. A family's row reads and names through the
// rows its folder gives; display names, the output gates and the
// pre-parse of `--output` all read these rows.
namespace fenwold::cli {
namespace {

using namespace records;
using namespace table;

using TopVariant = VariantOf<Command>;

template <class Record, const FamilyRows<Record>& family>
Read<TopVariant> read_family(ArgMatches& matches) {
  auto record = family.read(matches);
  // This must come before the dereference, since a failed read holds no record to move out.
  FENWOLD_TRY(record);
  return TopVariant{std::move(*record)};
}

template <class Record, const FamilyRows<Record>& family>
const CommandTraits& chosen_in_family(const TopVariant& chosen) {
  // `std::get` throws when the variant holds another record, so this may be called only through
  // the row of the chosen alternative.
  return family.traits(std::get<Record>(chosen));
}

template <class Record, const FamilyRows<Record>& family>
const CommandTraits* leaf_in_family(std::string_view word) {
  // A family may leave its own `find_leaf` null. The row still points at this wrapper, so the null
  // test has to happen here.
  return family.find_leaf != nullptr ? family.find_leaf(word) : nullptr;
}

template <class Record, const FamilyRows<Record>& family>
constexpr SubcommandRow<TopVariant> family_row(std::string_view word) {
  // The alternative's index is computed from the record type, so no position is numbered by hand.
  return {.word = word,
          .read = &read_family<Record, family>,
          .alternative = index_in<TopVariant, Record>(),
          .chosen = &chosen_in_family<Record, family>,
          .find_leaf = &leaf_in_family<Record, family>};
}

// A top-level leaf that is its own argument record.
template <class Record, auto read_record>
constexpr SubcommandRow<TopVariant> record_leaf(std::string_view word, CommandTraits traits) {
  return {word, &as_record<TopVariant, read_record>, index_in<TopVariant, Record>(), traits};
}

// The word is given apart from the record: `setup` is served by the rows in `commands::workflow`.
// Counting from 0, `find` is row 4.
constexpr SubcommandRow<TopVariant> command_rows[] = {
    family_row<commands::account::AccountArgs, commands::account::account_rows>("account"),
    family_row<commands::config::ConfigArgs, commands::config::config_rows>("config"),
    leaf<Command, Command::Doctor>("doctor", named("doctor")),
    family_row<commands::farm::FarmArgs, commands::farm::farm_rows>("farm"),
    record_leaf<FindArgs, read_find_args>("find", item_list("find")),
    family_row<commands::job::JobArgs, commands::job::job_rows>("job"),
    family_row<commands::listing::ListingArgs, commands::listing::listing_rows>("listing"),
    family_row<commands::local::LocalArgs, commands::local::local_rows>("local"),
    family_row<commands::market::MarketArgs, commands::market::market_rows>("market"),
    family_row<commands::sirl::SirlArgs, commands::sirl::sirl_rows>("sirl"),
    family_row<commands::net::NetArgs, commands::net::net_rows>("net"),
    family_row<commands::order::OrderArgs, commands::order::order_rows>("order"),
    family_row<commands::relay::RelayArgs, commands::relay::relay_rows>("relay"),
    family_row<commands::rpc::RpcArgs, commands::rpc::rpc_rows>("rpc"),
    family_row<commands::sell::SellArgs, commands::sell::sell_rows>("sell"),
    family_row<commands::workflow::SetupArgs, commands::workflow::setup_rows>("setup"),
    family_row<commands::runtime::RuntimeArgs, commands::runtime::runtime_rows>("runtime"),
    family_row<commands::signer::SignerArgs, commands::signer::signer_rows>("signer"),
    leaf<Command, Command::Status>("status", named("status")),
    family_row<commands::sync::SyncArgs, commands::sync::sync_rows>("sync"),
};
// Checked while compiling, so a table it rejects stops the build.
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
    // A top-level word whose row has no `find_leaf` falls through to the null result, as an
    // unknown group does.
    if (row.word == group && row.find_leaf != nullptr) {
      return row.find_leaf(leaf);
    }
  }
  return nullptr;
}

}  // namespace fenwold::cli
