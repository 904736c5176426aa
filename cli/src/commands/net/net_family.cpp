/*
 * Binds the word "status" to run_status and builds the family constant from that table, so a
 * parsed `net status` reaches status() with the context's config and environment.
 */
#include "commands/net/net_family.hpp"

#include "commands/net/net_status.hpp"
#include "commands/subcommands.hpp"

namespace fenwold::commands::net {
namespace {

NetResult run_status(const RunContext& context) {
  return status(context.config, context.environment);
}

// The handler is a template argument, so pairing an alternative with its function is settled at
// compile time.
constexpr Subcommand<NetCommand, NetResult> subcommands[] = {
    leaf<NetCommand::Status, run_status>({.word = "status"}),
};

constexpr Declaration net{.word = "net",
                          .about = "Show network posture",
                          .section = cli::HelpSection::Advanced};

}  // namespace

constinit const Family<NetArgs, NetResults> family = family_group<NetArgs, net, subcommands>();

}  // namespace fenwold::commands::net
