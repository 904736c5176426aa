#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output_format.hpp"
#include "cli/top_level_command.hpp"

namespace fenwold::cli {

// The process arguments with the global `--output` taken out.
struct PreparsedArguments {
  std::vector<std::string> parser_arguments{};  // starts with the program path
  std::optional<OutputFormat> output{};         // the last `--output` given
};

// Takes every global `--output VALUE` and `--output=VALUE` out of
// `arguments` (program path first), left to right. After the words of a
// leaf of `commands` that owns its `--output` (`sell add`, `listing new`,
// `local export`, `local backup`) the option belongs to the subcommand and
// is left in place; a value that follows a
// global value option is never taken for `--output`. Fails with the usage
// message of a missing or invalid value.
std::expected<PreparsedArguments, std::string> preparse_output(
    std::span<const std::string> arguments, TopLevelCommands commands);

// "human", "json" or "ndjson", exactly.
std::expected<OutputFormat, std::string> parse_output_format_value(std::string_view raw);

// Whether the positional words seen so far begin with a command of
// `commands` whose own `--output` option names a file.
bool matches_local_output_context(TopLevelCommands commands,
                                  std::span<const std::string> positional_words);

// Whether `name` (without "--") is a global option whose value is the next
// argument.
bool matches_known_global_value_option(std::string_view name);

}  // namespace fenwold::cli
