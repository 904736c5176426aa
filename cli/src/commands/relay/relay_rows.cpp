#include "cli/command_rows.hpp"
#include "commands/relay/relay_family.hpp"

// The `relay` family's part of the parser: its rows of the command table.
namespace fenwold::commands::relay {
namespace {

using namespace cli::table;

constexpr SubcommandRow<VariantOf<RelayCommand>> subcommands[] = {
    leaf<RelayCommand, RelayCommand::List>("list", item_list("relay list")),
};

}  // namespace

constinit const cli::table::FamilyRows<RelayArgs> RelayFamily::rows =
    family_group<RelayArgs, subcommands>();

}  // namespace fenwold::commands::relay
