#include "cli/command_rows.hpp"
#include "cli/families.hpp"

// The `net` family's part of the parser: its rows of the command table.
namespace fenwold::cli {
namespace {

using namespace table;

constexpr SubcommandRow<VariantOf<NetCommand>> subcommands[] = {
    leaf<NetCommand, NetCommand::Status>("status", named("net status")),
};

}  // namespace

constinit const table::FamilyRows<NetArgs> net_rows =
    family_group<NetArgs, subcommands>();

}  // namespace fenwold::cli
