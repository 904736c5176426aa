/*
 * Describes `find` and `market` to the command tree. Both searches take their words through
 * attach_find_args, so a change there reaches the two together.
 */
#include "cli/argument_builders.hpp"
#include "commands/market/market_family.hpp"

// `find`'s leaf and the `market` family's subtree of the command tree:
// their words, arguments and help.
namespace fenwold::commands::market {
namespace {

using namespace cli::builders;

// A literal lives as long as the program, so a view of it stays valid however long the tree is
// kept.
constexpr std::string_view examples =
    "Examples:\n"
    "  fenwold market update\n"
    "  fenwold market search tomatoes\n"
    "  fenwold market view sf-tomatoes\n"
    "\n"
    "Compatibility paths: `sync pull`, `find`, and `listing get` remain "
    "available.\n";

}  // namespace

cli::CommandDef FindFamily::tree() {
  return with(command(word, "Advanced search command"), attach_find_args);
}

cli::CommandDef MarketFamily::tree() {
  cli::CommandDef market =
      group(word, "Update local market data and search listings",
            {
                command("update", "Update local market data"),
                with(command("search", "Search listings in local market data"), attach_find_args),
                with(command("view", "View one published listing"), attach_record_key_args),
            });
  // Set on the group's own definition, so the three subcommands are built without these examples.
  market.after_help = examples;
  return market;
}

}  // namespace fenwold::commands::market
