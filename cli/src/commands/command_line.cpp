/*
 * Turns the process arguments into a typed command in two steps: matching them against the command
 * table, then reading the match into a record. Either failure ends as a parse exit, the second
 * built from the same table.
 */
#include "commands/command_line.hpp"

#include <utility>

#include "commands/command_reader.hpp"

namespace fenwold::commands {

std::expected<CommandLine, cli::ParseExit> CommandLine::parse(
    std::span<const std::string> arguments) {
  const cli::TopLevelCommands commands = top_level_commands();
  auto matched = cli::match_command_line(arguments, commands);
  if (!matched) {
    return std::unexpected(std::move(matched.error()));
  }
  auto command = read_command(matched->command);
  if (!command) {
    return std::unexpected(cli::usage_exit(arguments, commands, std::move(command.error())));
  }
  return CommandLine{std::move(matched->options), std::move(*command)};
}

}  // namespace fenwold::commands
