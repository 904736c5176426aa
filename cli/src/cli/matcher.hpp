#pragma once

#include <expected>
#include <span>
#include <string>
#include <variant>

#include "cli/arg_matches.hpp"
#include "cli/usage_error.hpp"

namespace fenwold::cli {

// `-h`, `--help` or the `help` subcommand: print the help of the command,
// or of a group's `help` subcommand itself, and succeed.
struct HelpRequest {
  CommandPath path{};
  bool of_help_subcommand = false;
};

// `--version` or `-V` before any command word.
struct VersionRequest {};

// A group (the root included) was given no subcommand: its help is shown
// as a usage error.
struct SubcommandMissing {
  CommandPath path{};
};

// Why matching stopped before a command was selected.
using MatchStop = std::variant<HelpRequest, VersionRequest, SubcommandMissing, UsageError>;

// Matches `words` (the arguments after the program path) against the tree
// under `root`. On success the root level holds the global options and the
// chain of subcommand matches ends at one leaf. Words are raw bytes: text
// values must be UTF-8, paths are kept as typed.
std::expected<ArgMatches, MatchStop> match_arguments(const CommandDef& root,
                                                     std::span<const std::string> words);

}  // namespace fenwold::cli
