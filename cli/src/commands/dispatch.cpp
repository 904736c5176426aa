#include "commands/dispatch.hpp"

#include <variant>

#include "cli/command.hpp"
#include "output/command_output.hpp"

namespace fenwold::commands {

output::DispatchResult dispatch(const cli::Command& command, const RunContext& context) {
  return std::visit(
      [&context]<class Args>(const Args& args) { return EntryOf<Args>::run(args, context); },
      command.value);
}

}  // namespace fenwold::commands
