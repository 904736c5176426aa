#include "commands/sirl/sirl_handlers.hpp"

#include <variant>

#include "commands/output_of.hpp"
#include "commands/sirl/sirl_status.hpp"

namespace fenwold::commands::sirl {

DispatchResult dispatch_sirl(const cli::SirlArgs& args,
                             const fenwold::runtime::RuntimeConfig& config) {
  struct Subcommand {
    const fenwold::runtime::RuntimeConfig& config;
    DispatchResult operator()(const cli::SirlCommand::Status&) const {
      return output_of<domain::SirlStatus>(
          fenwold::runtime::sirl::resolve_status(config.sirl_executable));
    }
  };
  return std::visit(Subcommand{config}, args.command.value);
}

}  // namespace fenwold::commands::sirl
