#include "cli/command_rows.hpp"
#include "commands/rpc/rpc_family.hpp"

// The `rpc` family's part of the parser: its rows of the command table.
namespace fenwold::commands::rpc {
namespace {

using namespace cli::table;

constexpr SubcommandRow<VariantOf<RpcCommand>> subcommands[] = {
    leaf<RpcCommand, RpcCommand::Status>("status", named("rpc status")),
    leaf<RpcCommand, RpcCommand::Sessions>("sessions", item_list("rpc sessions")),
};

}  // namespace

constinit const cli::table::FamilyRows<RpcArgs> RpcFamily::rows = family_group<RpcArgs, subcommands>();

}  // namespace fenwold::commands::rpc
