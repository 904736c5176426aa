#include "commands/dispatch.hpp"

#include <variant>

#include "cli/command.hpp"
#include "output/command_output.hpp"

namespace fenwold::commands {

output::DispatchResult dispatch(const cli::Command& command,
                                const fenwold::config::RuntimeConfig& config,
                                const fenwold::config::LoggingState& logging,
                                const fenwold::config::Environment& environment) {
  const RunContext context{config, logging, environment};
  return std::visit(
      [&context]<class Args>(const Args& args) { return EntryOf<Args>::run(args, context); },
      command.value);
}

}  // namespace fenwold::commands
