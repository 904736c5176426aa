#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/arg_matches.hpp"
#include "cli/global_options.hpp"
#include "cli/top_level_command.hpp"

namespace fenwold::cli {

// How parsing ended without a command: help, version or a usage error.
// The text goes to one stream and the process exits with `exit_code`.
struct ParseExit {
  enum class Stream { StandardOutput, StandardError };
  Stream stream{};
  std::string text{};
  int exit_code{};  // 0 for help and version, 2 for usage errors
};

// The command line as matched: its global options and what the matching
// chose below the root, for the caller to read its command from.
struct MatchedArguments {
  CliArgs options;
  ArgMatches command;  // the chosen top-level command and its matches
};

// Parses the process arguments (program path first, raw bytes) against
// the global options and `commands`. Help and version requests and every
// usage error come back as the text to print, its stream and the exit
// code; usage lines name the program by the file name of the program path.
std::expected<MatchedArguments, ParseExit> match_command_line(
    std::span<const std::string> arguments, TopLevelCommands commands);

// The usage error `message` about `arguments`, as match_command_line
// reports its own: for a command the caller could not read from the
// matches.
ParseExit usage_exit(std::span<const std::string> arguments, TopLevelCommands commands,
                     std::string message);

}  // namespace fenwold::cli
