#include "cli/command_rows.hpp"
#include "commands/net/net_family.hpp"

// The `net` family's part of the parser: its rows of the command table.
namespace fenwold::commands::net {
namespace {

using namespace cli::table;

constexpr SubcommandRow<VariantOf<NetCommand>> subcommands[] = {
    leaf<NetCommand, NetCommand::Status>("status", named("net status")),
};

}  // namespace

constinit const cli::table::FamilyRows<NetArgs> NetFamily::rows = family_group<NetArgs, subcommands>();

}  // namespace fenwold::commands::net
