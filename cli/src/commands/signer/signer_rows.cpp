#include "cli/command_rows.hpp"
#include "commands/signer/signer_family.hpp"

// The `signer` family's part of the parser: its rows of the command table.
namespace fenwold::commands::signer {
namespace {

using namespace cli::table;

constexpr SubcommandRow<VariantOf<SignerCommand>> subcommands[] = {
    leaf<SignerCommand, SignerCommand::Status>("status", named("signer status")),
};

}  // namespace

constinit const cli::table::FamilyRows<SignerArgs> SignerFamily::rows =
    family_group<SignerArgs, subcommands>();

}  // namespace fenwold::commands::signer
