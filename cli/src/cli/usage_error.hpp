#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/command_tree.hpp"

namespace fenwold::cli {

// The commands from the root down to the one being parsed.
using CommandPath = std::vector<const CommandDef*>;

// A command line the tree does not accept. `path` names the command whose
// usage line is shown with the message.
struct UsageError {
  std::string message{};
  CommandPath path{};
};

// The parser's error layout: "error: " and the message, the usage line of
// the command, and a hint to ask for help.
std::string format_usage_error(const UsageError& error,
                               std::string_view program_name);

}  // namespace fenwold::cli
