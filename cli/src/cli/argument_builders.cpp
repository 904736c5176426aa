/*
 * Assembles one CommandDef from its name, about text and arguments, taking the argument vector
 * over by move.
 */
#include "cli/argument_builders.hpp"

#include <utility>

namespace fenwold::cli::builders {

CommandDef command(std::string_view name, std::string_view about,
                   std::vector<ArgumentDef> arguments) {
  return CommandDef{.name = name, .about = about, .arguments = std::move(arguments)};
}

}  // namespace fenwold::cli::builders
