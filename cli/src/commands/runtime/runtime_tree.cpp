/*
 * Builds the `runtime` command tree: seven plain actions and a `config` group with `show` and
 * `set`, all taking the same target arguments.
 */
#include "cli/argument_builders.hpp"
#include "commands/runtime/runtime_family.hpp"

// The `runtime` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::runtime {
namespace {

using namespace cli::builders;

// The lower-case names are the ones the readers in runtime_rows.cpp ask for.
void attach_runtime_target_args(cli::CommandDef& command) {
  command.arguments.push_back(required(positional("runtime", "RUNTIME")));
  command.arguments.push_back(option("instance", "instance", "INSTANCE"));
}

}  // namespace

cli::CommandDef RuntimeFamily::tree() {
  cli::CommandDef config_set = with(command("set"), attach_runtime_target_args);
  // Added after the target arguments, so the command line reads RUNTIME KEY VALUE.
  config_set.arguments.push_back(required(positional("key", "KEY")));
  config_set.arguments.push_back(required(positional("value", "VALUE")));
  std::vector<cli::CommandDef> actions;
  for (std::string_view action :
       {"install", "uninstall", "status", "start", "stop", "restart", "logs"}) {
    actions.push_back(with(command(action), attach_runtime_target_args));
  }
  actions.push_back(group(
      "config", {},
      {with(command("show"), attach_runtime_target_args), std::move(config_set)}));
  return group(word, {}, std::move(actions));
}

}  // namespace fenwold::commands::runtime
