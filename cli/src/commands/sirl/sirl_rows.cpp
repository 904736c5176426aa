#include "cli/command_rows.hpp"
#include "cli/families.hpp"

// The `sirl` family's part of the parser: its rows of the command table.
namespace fenwold::cli {
namespace {

using namespace table;

constexpr SubcommandRow<VariantOf<SirlCommand>> subcommands[] = {
    leaf<SirlCommand, SirlCommand::Status>("status", named("sirl status")),
};

}  // namespace

constinit const table::FamilyRows<SirlArgs> sirl_rows =
    family_group<SirlArgs, subcommands>();

}  // namespace fenwold::cli
