/*
 * Runs the sirl subcommand that the parsed arguments hold: the visitor's overload for Status
 * resolves the status of the configured executable and wraps it as the family's result, using
 * nothing else from the context.
 */
#include "commands/sirl/sirl_family.hpp"

#include <variant>

#include "commands/output_of.hpp"
#include "commands/sirl/sirl_status.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::sirl {

SirlResult SirlFamily::run(const SirlArgs& args, const RunContext& context) {
  const fenwold::config::RuntimeConfig& config = context.config;
  struct Subcommand {
    const fenwold::config::RuntimeConfig& config;
    SirlResult operator()(const SirlCommand::Status&) const {
      return output_of<SirlStatus>(resolve_status(config.sirl_executable));
    }
  };
  return std::visit(Subcommand{config}, args.command.value);
}

}  // namespace fenwold::commands::sirl
