#include <array>

#include "cli/argument_builders.hpp"
#include "cli/command_tree.hpp"
#include "cli/families.hpp"
#include "cli/help_texts.hpp"

namespace fenwold::cli {
namespace {

using namespace builders;

// A top-level command by its name, with the builder of its subtree.
struct TopLevelCommand {
  std::string_view name;
  CommandDef (*build)();
};

// The families' subtrees come from their folders; `doctor`, `find` and
// `status` are leaves of the spine's own. In help order.
constexpr std::array<TopLevelCommand, 20> top_level_commands{{
    {"account", commands::account::account_tree},
    {"config", commands::config::config_tree},
    {"doctor", [] { return command("doctor", "Check readiness and suggest next steps"); }},
    {"farm", commands::farm::farm_tree},
    {"find", [] { return with(command("find", "Advanced search command"), attach_find_args); }},
    {"job", commands::job::job_tree},
    {"listing", commands::listing::listing_tree},
    {"local", commands::local::local_tree},
    {"market", commands::market::market_tree},
    {"sirl", commands::sirl::sirl_tree},
    {"net", commands::net::net_tree},
    {"order", commands::order::order_tree},
    {"relay", commands::relay::relay_tree},
    {"rpc", commands::rpc::rpc_tree},
    {"sell", commands::sell::sell_tree},
    {"setup", commands::workflow::setup_tree},
    {"runtime", commands::runtime::runtime_tree},
    {"signer", commands::signer::signer_tree},
    {"status",
     [] {
       CommandDef status = command("status", "Show what is ready and what needs attention");
       status.after_help = status_after_help;
       return status;
     }},
    {"sync", commands::sync::sync_tree},
}};

}  // namespace

void attach_top_level_commands(CommandDef& root) {
  for (const TopLevelCommand& top : top_level_commands) {
    root.subcommands.push_back(top.build());
  }
}

bool attach_top_level_command(CommandDef& root, std::string_view name) {
  for (const TopLevelCommand& top : top_level_commands) {
    if (top.name == name) {
      root.subcommands.push_back(top.build());
      return true;
    }
  }
  return false;
}

}  // namespace fenwold::cli
