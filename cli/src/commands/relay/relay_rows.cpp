#include "cli/command_rows.hpp"
#include "cli/families.hpp"

// The `relay` family's part of the parser: its rows of the command table.
namespace fenwold::commands::relay {
namespace {

using namespace cli::table;

constexpr SubcommandRow<VariantOf<RelayCommand>> subcommands[] = {
    leaf<RelayCommand, RelayCommand::List>("list", item_list("relay list")),
};

}  // namespace

constinit const cli::table::FamilyRows<RelayArgs> relay_rows =
    family_group<RelayArgs, subcommands>();

}  // namespace fenwold::commands::relay
