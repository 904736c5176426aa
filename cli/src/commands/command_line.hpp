#pragma once

#include <expected>
#include <span>
#include <string>

#include "cli/cli_args.hpp"
#include "commands/command.hpp"

namespace fenwold::commands {

// The parsed command line: the global options, the pre-parsed `--output`
// and the command.
struct CommandLine : cli::CliArgs {
  Command command{};

  // Parses the process arguments (program path first, raw bytes) against
  // every entry of the family list. Help and version requests and every
  // usage error come back as the text to print, its stream and the exit
  // code (cli::match_command_line).
  static std::expected<CommandLine, cli::ParseExit> parse(std::span<const std::string> arguments);
};

}  // namespace fenwold::commands
