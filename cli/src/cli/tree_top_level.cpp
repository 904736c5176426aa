#include "cli/argument_builders.hpp"
#include "cli/command_tree.hpp"
#include "cli/families.hpp"
#include "cli/help_texts.hpp"

namespace fenwold::cli {
namespace {

using namespace builders;

CommandDef status_command() {
  CommandDef status = command("status", "Show what is ready and what needs attention");
  status.after_help = status_after_help;
  return status;
}

}  // namespace

// The families' subtrees come from their folders; `doctor`, `find` and
// `status` are leaves of the spine's own.
void attach_top_level_commands(CommandDef& root) {
  std::vector<CommandDef> commands;
  commands.push_back(account_tree());
  commands.push_back(config_tree());
  commands.push_back(command("doctor", "Check readiness and suggest next steps"));
  commands.push_back(farm_tree());
  commands.push_back(with(command("find", "Advanced search command"), attach_find_args));
  commands.push_back(job_tree());
  commands.push_back(listing_tree());
  commands.push_back(local_tree());
  commands.push_back(market_tree());
  commands.push_back(sirl_tree());
  commands.push_back(net_tree());
  commands.push_back(order_tree());
  commands.push_back(relay_tree());
  commands.push_back(rpc_tree());
  commands.push_back(sell_tree());
  commands.push_back(setup_tree());
  commands.push_back(runtime_tree());
  commands.push_back(signer_tree());
  commands.push_back(status_command());
  commands.push_back(sync_tree());
  for (CommandDef& command : commands) {
    root.subcommands.push_back(std::move(command));
  }
}

}  // namespace fenwold::cli
