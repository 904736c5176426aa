/*
 * Runs the parsed `account` subcommand and returns its result. `AccountFamily::run` visits the
 * command variant with `AccountDispatch`, whose overloads call the functions of identity.hpp with
 * the config, the environment and the subcommand's arguments. Functions that return a bare view
 * are wrapped by `output_of` with the success outcome, while `show` and `list` already return a
 * complete result.
 */
#include "commands/account/account_family.hpp"

#include <utility>
#include <variant>

#include "commands/account/identity.hpp"
#include "commands/output_of.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::account {
namespace {

using Result = AccountResult;
using Command = AccountCommand;

constexpr output::CommandOutcome success = output::CommandOutcome::Success;

// Needs one overload per command alternative: `std::visit` does not compile if one is missing. The
// members are references, so the object must not outlive the run context.
struct AccountDispatch {
  const fenwold::config::RuntimeConfig& config;
  const fenwold::config::Environment& environment;

  Result operator()(const Command::Create&) const {
    return output_of<AccountCreate>(init(config, environment), success);
  }
  Result operator()(const Command::Import& import) const {
    // The qualified name is required because the parameter `import` hides the function of the same
    // name; `remove` below has the same clash.
    return output_of<AccountImport>(
        commands::account::import(config, environment, import.args.path, import.args.default_),
        success);
  }
  // Not wrapped with `success`, because `show` reports an unconfigured outcome when no account
  // resolves.
  Result operator()(const Command::View&) const { return show(config, environment); }
  Result operator()(const Command::List&) const { return list(config, environment); }
  Result operator()(const Command::Select& select) const {
    return output_of<AccountSelect>(use_account(config, environment, select.args.selector),
                                    success);
  }
  Result operator()(const Command::ClearDefault&) const {
    return output_of<AccountClearDefault>(clear_default(config, environment), success);
  }
  Result operator()(const Command::Remove& remove) const {
    return output_of<AccountRemove>(
        commands::account::remove(config, environment, remove.args.selector), success);
  }
};

}  // namespace

AccountResult AccountFamily::run(const AccountArgs& args, const RunContext& context) {
  const fenwold::config::RuntimeConfig& config = context.config;
  const fenwold::config::Environment& environment = context.environment;
  return std::visit(AccountDispatch{config, environment}, args.command.value);
}

}  // namespace fenwold::commands::account
