/*
 * Binds the `relay` words to the code that runs them: the subcommand table pairs an argument
 * record with its handler, and the family object joins that table to the group's declaration.
 */
#include "commands/relay/relay_family.hpp"

#include "commands/relay/relay_list.hpp"
#include "commands/subcommands.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::relay {
namespace {

// The rest of the context goes unused, and the returned RelayOutput converts to the family's
// RelayResult here.
RelayResult run_list(const RunContext& context) { return list(context.config); }

constexpr Subcommand<RelayCommand, RelayResult> subcommands[] = {
    leaf<RelayCommand::List, run_list>({.word = "list",
                                        .about = "List configured relays",
                                        .alias = "ls",
                                        .traits = item_list,
                                        .traced_by_alias = true}),
};

constexpr Declaration relay{.word = "relay",
                            .about = "Show relay configuration",
                            .section = cli::HelpSection::Advanced};

}  // namespace

// constinit rejects an initializer that would need run time, so static initialization order cannot
// expose a half-built family.
constinit const Family<RelayArgs, RelayResults> family =
    family_group<RelayArgs, relay, subcommands>();

}  // namespace fenwold::commands::relay
