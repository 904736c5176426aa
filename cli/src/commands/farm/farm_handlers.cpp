#include "commands/farm/farm_handlers.hpp"

#include "commands/farm/farm_work.hpp"
#include "commands/output_of.hpp"

namespace fenwold::commands::farm {

DispatchResult get(const runtime::RuntimeConfig& config, const cli::FarmScopedArgs& args) {
  return output_of<domain::FarmShow>(runtime::farm::get(config, args.scope));
}

DispatchResult set(const runtime::RuntimeConfig& config, const runtime::Environment& environment,
                   const cli::FarmSetArgs& args) {
  return output_of<domain::FarmSet>(runtime::farm::set(config, environment, args));
}

DispatchResult init(const runtime::RuntimeConfig& config, const runtime::Environment& environment,
                    const cli::FarmInitArgs& args) {
  return output_of<domain::FarmSetup>(runtime::farm::init(config, environment, args));
}

DispatchResult setup(const runtime::RuntimeConfig& config, const runtime::Environment& environment,
                     const cli::FarmSetupArgs& args) {
  return output_of<domain::FarmSetup>(runtime::farm::setup(config, environment, args));
}

DispatchResult status(const runtime::RuntimeConfig& config,
                      const runtime::Environment& environment, const cli::FarmScopedArgs& args) {
  return output_of<domain::FarmCheck>(runtime::farm::status(config, environment, args.scope));
}

DispatchResult publish(const runtime::RuntimeConfig& config,
                       const runtime::Environment& environment, const cli::FarmPublishArgs& args) {
  return output_of<domain::FarmPublish>(runtime::farm::publish(config, environment, args));
}

DispatchResult dispatch_farm(const cli::FarmArgs& args, const runtime::RuntimeConfig& config,
                             const runtime::Environment& environment) {
  struct Subcommand {
    const runtime::RuntimeConfig& config;
    const runtime::Environment& environment;
    DispatchResult operator()(const cli::FarmCommand::Init& command) const {
      return init(config, environment, command.args);
    }
    DispatchResult operator()(const cli::FarmCommand::Set& command) const {
      return set(config, environment, command.args);
    }
    DispatchResult operator()(const cli::FarmCommand::Publish& command) const {
      return publish(config, environment, command.args);
    }
    DispatchResult operator()(const cli::FarmCommand::Setup& command) const {
      return setup(config, environment, command.args);
    }
    DispatchResult operator()(const cli::FarmCommand::Check& command) const {
      return status(config, environment, command.args);
    }
    DispatchResult operator()(const cli::FarmCommand::Show& command) const {
      return get(config, command.args);
    }
  };
  return std::visit(Subcommand{config, environment}, args.command.value);
}

}  // namespace fenwold::commands::farm
