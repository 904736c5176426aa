#pragma once

#include <expected>
#include <string>

#include "cli/arg_matches.hpp"
#include "commands/command.hpp"

namespace fenwold::commands {

// Builds the `Command` from the matches of the root (its global options
// already taken out), consuming them. Fails with "a subcommand is required
// but one was not provided", "the subcommand '{}' wasn't recognized" or
// "the following required argument was not provided: {}"; with matches
// produced by the tree these never occur.
std::expected<Command, std::string> read_command(cli::ArgMatches& matches);

}  // namespace fenwold::commands
