#include "cli/argument_builders.hpp"
#include "cli/families.hpp"

// The `market` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::market {
namespace {

using namespace cli::builders;

constexpr std::string_view examples =
    "Examples:\n"
    "  fenwold market update\n"
    "  fenwold market search tomatoes\n"
    "  fenwold market view sf-tomatoes\n"
    "\n"
    "Compatibility paths: `sync pull`, `find`, and `listing get` remain "
    "available.\n";

}  // namespace

cli::CommandDef market_tree() {
  cli::CommandDef market =
      group("market", "Update local market data and search listings",
            {
                command("update", "Update local market data"),
                with(command("search", "Search listings in local market data"), attach_find_args),
                with(command("view", "View one published listing"), attach_record_key_args),
            });
  market.after_help = examples;
  return market;
}

}  // namespace fenwold::commands::market
