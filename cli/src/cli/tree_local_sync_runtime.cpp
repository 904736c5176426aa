/*
 * Builds the command trees for local storage, syncing and the runtime. The first two are single
 * nested expressions, while the runtime tree is put together step by step because most of its
 * actions differ only in their word. Each function returns a complete group that its caller owns.
 */
#include "cli/argument_builders.hpp"

namespace fenwold::cli {

using namespace builders;

CommandDef local_command() {
  return group(
      "local", "Manage local market data storage",
      {
          command("init"),
          command("status"),
          command("export", {},
                  {required(one_of(option("format", "format", "FORMAT"),
                                   local_export_format_values)),
                   required(option("output", "output", "OUTPUT", ValueKind::Path))}),
          command("backup", {},
                  {required(option("output", "output", "OUTPUT", ValueKind::Path))}),
      });
}

// `watch` needs a frame count here, whereas the watch commands for orders and jobs leave it
// optional.
CommandDef sync_command() {
  return group(
      "sync", "Inspect sync status and watch updates",
      {
          command("status"),
          command("pull"),
          command("push"),
          command("watch", {},
                  {required(option("frames", "frames", "FRAMES", ValueKind::Size)),
                   defaulted(option("interval_ms", "interval-ms", "INTERVAL_MS",
                                    ValueKind::U64),
                             "1000")}),
      });
}

CommandDef runtime_command() {
  CommandDef config_set = with(command("set"), attach_runtime_target_args);
  // The two positionals follow the attached target arguments, and their order makes the key the
  // first word and the value the second.
  config_set.arguments.push_back(required(positional("key", "KEY")));
  config_set.arguments.push_back(required(positional("value", "VALUE")));
  std::vector<CommandDef> actions;
  for (std::string_view action :
       {"install", "uninstall", "status", "start", "stop", "restart", "logs"}) {
    actions.push_back(with(command(action), attach_runtime_target_args));
  }
  // `config` goes in last and so follows the plain actions.
  actions.push_back(group(
      "config", {},
      {with(command("show"), attach_runtime_target_args), std::move(config_set)}));
  return group("runtime", {}, std::move(actions));
}

}  // namespace fenwold::cli
