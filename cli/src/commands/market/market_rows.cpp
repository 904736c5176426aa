#include "cli/command_rows.hpp"
#include "cli/families.hpp"

// The `market` family's part of the parser: its rows of the command table.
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

}  // namespace

constinit const cli::table::FamilyRows<MarketArgs> market_rows =
    family_group<MarketArgs, subcommands>();

}  // namespace fenwold::commands::market
