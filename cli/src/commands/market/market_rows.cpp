/*
 * Ties the words of `find` and of `market`'s three subcommands to the readers that fill their
 * arguments and to each command's traits. `find` and `market search` share one reader, so they
 * take the same words.
 */
#include "cli/command_rows.hpp"
#include "commands/market/market_family.hpp"

// The market's part of the parser: `find`'s row and the `market` family's
// rows of the command table.
namespace fenwold::commands::market {
namespace {

using namespace cli::records;
using namespace cli::table;

constexpr SubcommandRow<VariantOf<MarketCommand>> subcommands[] = {
    leaf<MarketCommand, MarketCommand::Update>("update", without_dry_run("market update")),
    leaf<MarketCommand, MarketCommand::Search, read_find_args>("search",
                                                               item_list("market search")),
    leaf<MarketCommand, MarketCommand::View, read_record_key_args>("view",
                                                                   named("market view")),
};

constexpr cli::CommandTraits find_traits = item_list("find");

}  // namespace

// `constinit` makes the compiler refuse these rows unless they are built at compile time, so no
// start-up order can show them half made.
constinit const cli::table::FamilyRows<cli::FindArgs> FindFamily::rows =
    family_leaf<cli::FindArgs, &read_find_args, find_traits>();

constinit const cli::table::FamilyRows<MarketArgs> MarketFamily::rows =
    family_group<MarketArgs, subcommands>();

}  // namespace fenwold::commands::market
