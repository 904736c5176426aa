/*
 * Names the command behind a finished output by visiting whichever result alternative it holds.
 */
#include "output/alternative_forms.hpp"

#include <variant>

namespace fenwold::output {

std::string_view human_command_name(const CommandOutput& output) {
  return std::visit(
      [](const auto& chosen) { return command_name_of(chosen); },
      output.result);
}

}  // namespace fenwold::output
