#include "cli/command_rows.hpp"
#include "commands/sirl/sirl_family.hpp"

// The `sirl` family's part of the parser: its rows of the command table.
namespace fenwold::commands::sirl {
namespace {

using namespace cli::table;

constexpr SubcommandRow<VariantOf<SirlCommand>> subcommands[] = {
    leaf<SirlCommand, SirlCommand::Status>("status", named("sirl status")),
};

}  // namespace

constinit const cli::table::FamilyRows<SirlArgs> SirlFamily::rows = family_group<SirlArgs, subcommands>();

}  // namespace fenwold::commands::sirl
