#include "cli/argument_builders.hpp"
#include "cli/command_tree.hpp"

namespace fenwold::cli {
namespace {

using namespace builders;

CommandDef account_command() {
  return group(
      "account", "Create, import, and manage local accounts",
      {
          aliased(command("create", "Create a local account"), "new"),
          command("import", "Import a watch-only local account",
                  {required(positional("path", "PATH", ValueKind::Path)),
                   flag("default", "default")}),
          aliased(command("view", "Show the selected local account"), "whoami"),
          aliased(command("list", "List local accounts"), "ls"),
          aliased(command("select", "Select a local account",
                          {required(positional("selector", "SELECTOR"))}),
                  "use"),
          command("clear-default", "Clear the stored default account"),
          command("remove", "Remove a local account",
                  {required(positional("selector", "SELECTOR"))}),
      });
}

// A group whose one or two subcommands take no arguments and have no about.
CommandDef status_group(std::string_view name, std::string_view about,
                        std::vector<std::string_view> subcommands) {
  std::vector<CommandDef> nodes;
  for (std::string_view subcommand : subcommands) {
    nodes.push_back(command(subcommand));
  }
  return group(name, about, std::move(nodes));
}

}  // namespace

void attach_top_level_commands(CommandDef& root) {
  std::vector<CommandDef> commands;
  commands.push_back(account_command());
  commands.push_back(status_group("config", "Show effective configuration", {"show"}));
  commands.push_back(command("doctor", "Check readiness and suggest next steps"));
  commands.push_back(farm_command());
  commands.push_back(with(command("find", "Advanced search command"), attach_find_args));
  commands.push_back(job_command());
  commands.push_back(listing_command());
  commands.push_back(local_command());
  commands.push_back(market_command());
  commands.push_back(status_group("sirl", "Show sirl status", {"status"}));
  commands.push_back(status_group("net", "Show network posture", {"status"}));
  commands.push_back(order_command());
  commands.push_back(group("relay", "Show relay configuration",
                           {aliased(command("list", "List configured relays"), "ls")}));
  commands.push_back(
      status_group("rpc", "Show runtime bridge status", {"status", "sessions"}));
  commands.push_back(sell_command());
  commands.push_back(command(
      "setup", "Guided first-time setup for sellers and buyers",
      {defaulted(one_of(positional("role", "ROLE"), setup_role_values), "both")}));
  commands.push_back(runtime_command());
  commands.push_back(status_group("signer", "Show signer readiness", {"status"}));
  commands.push_back(command("status", "Show what is ready and what needs attention"));
  commands.push_back(sync_command());
  for (CommandDef& command : commands) {
    root.subcommands.push_back(std::move(command));
  }
}

}  // namespace fenwold::cli
