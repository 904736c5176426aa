/*
 * Visits the parsed command's alternative and calls the run handler of the family that family_for
 * picks by its argument type.
 */
#include "commands/dispatch.hpp"

#include <variant>

#include "commands/command.hpp"
#include "commands/command_output.hpp"

namespace fenwold::commands {

DispatchResult dispatch(const Command& command, const RunContext& context) {
  return std::visit(
      [&context]<class Args>(const Args& args) -> DispatchResult {
        return family_for<Args>.run(args, context);
      },
      command.value);
}

}  // namespace fenwold::commands
