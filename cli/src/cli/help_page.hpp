#pragma once

#include <string>
#include <string_view>

#include "cli/usage_error.hpp"

namespace fenwold::cli {

// "fenwold account import [OPTIONS] <PATH>": the program name, the command
// words, then the options, required options and positionals.
std::string usage_line(const CommandPath& path, std::string_view program_name);

// How an argument is named in errors and help: "--qty <BIN_COUNT>",
// "--default", "<PATH>", "[ROLE]", "[query]...".
std::string argument_display(const ArgumentDef& argument);

// The help page of the last command of `path`: about line, usage, its
// subcommands or arguments, its own options followed by the global options
// of the root, and its example text. The root's own page is
// `top_level_help`.
std::string help_page(const CommandPath& path, std::string_view program_name);

// The page of a group's automatic `help` subcommand.
std::string help_subcommand_page(const CommandPath& group_path,
                                 std::string_view program_name);

}  // namespace fenwold::cli
