/*
 * Binds the words `status` and `sessions` to small runners that take the configuration out of the
 * run context and call the matching RPC function, then publishes the group as `family`.
 */
#include "commands/rpc/rpc_family.hpp"

#include "commands/rpc/rpc.hpp"
#include "commands/subcommands.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::rpc {
namespace {

RpcResult run_status(const RunContext& context) { return status(context.config); }

RpcResult run_sessions(const RunContext& context) { return sessions(context.config); }

// Each row ties a record type to its runner at compile time, so a new subcommand needs both before
// it can have a row.
constexpr Subcommand<RpcCommand, RpcResult> subcommands[] = {
    leaf<RpcCommand::Status, run_status>({.word = "status"}),
    leaf<RpcCommand::Sessions, run_sessions>(
        {.word = "sessions", .traits = item_list}),
};

constexpr Declaration rpc{.word = "rpc",
                          .about = "Show runtime bridge status",
                          .section = cli::HelpSection::Advanced};

}  // namespace

constinit const Family<RpcArgs, RpcResults> family = family_group<RpcArgs, rpc, subcommands>();

}  // namespace fenwold::commands::rpc
