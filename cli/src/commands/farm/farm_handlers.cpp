/*
 * Turns a parsed `farm` command into a finished result. FarmFamily::run takes the config and
 * environment out of the run context and visits the command variant. The matching overload hands
 * that command's own arguments to a small runner, which calls the work function and passes what it
 * returns to output_of under the form tag that decides how it is printed. Nothing is kept between
 * runs, and the runners themselves make no decision about the draft.
 */
#include "commands/farm/farm_family.hpp"
#include "commands/farm/farm_work.hpp"
#include "commands/output_of.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"

// The `farm` family: each handler runs its command's work and sets the
// outcome from the view's state.
namespace fenwold::commands::farm {
namespace {

// "unconfigured" gives the unconfigured outcome (exit 3), every other
// state success.
FarmResult run_get(const fenwold::config::RuntimeConfig& config,
                               const FarmScopedArgs& args) {
  return output_of<FarmShow>(get(config, args.scope));
}

FarmResult run_set(const fenwold::config::RuntimeConfig& config,
                               const fenwold::config::Environment& environment,
                               const FarmSetArgs& args) {
  return output_of<FarmSet>(set(config, environment, args));
}

FarmResult run_init(const fenwold::config::RuntimeConfig& config,
                                const fenwold::config::Environment& environment,
                                const FarmInitArgs& args) {
  // The form tag is the one run_setup uses, since both work functions return a FarmSetupView. The
  // printed command name therefore comes from the view's state and not from which runner was
  // called.
  return output_of<FarmSetup>(init(config, environment, args));
}

FarmResult run_setup(const fenwold::config::RuntimeConfig& config,
                                 const fenwold::config::Environment& environment,
                                 const FarmSetupArgs& args) {
  return output_of<FarmSetup>(setup(config, environment, args));
}

FarmResult run_status(const fenwold::config::RuntimeConfig& config,
                                  const fenwold::config::Environment& environment,
                                  const FarmScopedArgs& args) {
  return output_of<FarmCheck>(status(config, environment, args.scope));
}

// "error" gives the error outcome, "partial" and "unavailable" the
// unavailable one, "unconfigured" the unconfigured one, others success.
FarmResult run_publish(const fenwold::config::RuntimeConfig& config,
                                   const fenwold::config::Environment& environment,
                                   const FarmPublishArgs& args) {
  return output_of<FarmPublish>(publish(config, environment, args));
}

}  // namespace

FarmResult FarmFamily::run(const FarmArgs& args, const RunContext& context) {
  const fenwold::config::RuntimeConfig& config = context.config;
  const fenwold::config::Environment& environment = context.environment;
  // std::visit must be able to call this visitor with each alternative of the variant, so a
  // subcommand added without a fitting overload here stops the build. The two references are
  // borrowed from the run context and are used only while the visit runs.
  struct Subcommand {
    const fenwold::config::RuntimeConfig& config;
    const fenwold::config::Environment& environment;
    FarmResult operator()(const FarmCommand::Init& command) const {
      return run_init(config, environment, command.args);
    }
    FarmResult operator()(const FarmCommand::Set& command) const {
      return run_set(config, environment, command.args);
    }
    FarmResult operator()(const FarmCommand::Publish& command) const {
      return run_publish(config, environment, command.args);
    }
    FarmResult operator()(const FarmCommand::Setup& command) const {
      return run_setup(config, environment, command.args);
    }
    FarmResult operator()(const FarmCommand::Check& command) const {
      return run_status(config, environment, command.args);
    }
    // The work behind `farm show` gets by on the config and scope, so the environment is not
    // passed on.
    FarmResult operator()(const FarmCommand::Show& command) const {
      return run_get(config, command.args);
    }
  };
  return std::visit(Subcommand{config, environment}, args.command.value);
}

}  // namespace fenwold::commands::farm
