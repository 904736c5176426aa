#include "commands/sirl/sirl_handlers.hpp"

#include <variant>

#include "commands/output_of.hpp"
#include "commands/sirl/sirl_status.hpp"

namespace fenwold::commands::sirl {

output::DispatchResult dispatch_sirl(const SirlArgs& args,
                                     const fenwold::config::RuntimeConfig& config) {
  struct Subcommand {
    const fenwold::config::RuntimeConfig& config;
    output::DispatchResult operator()(const SirlCommand::Status&) const {
      return output_of<SirlStatus>(resolve_status(config.sirl_executable));
    }
  };
  return std::visit(Subcommand{config}, args.command.value);
}

}  // namespace fenwold::commands::sirl
