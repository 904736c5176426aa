#include "commands/account/account_handlers.hpp"

#include <utility>
#include <variant>

#include "commands/account/identity.hpp"
#include "commands/output_of.hpp"

namespace fenwold::commands {
namespace {

using Result = std::expected<domain::CommandOutput, domain::RuntimeError>;
using Command = cli::AccountCommand;

constexpr domain::CommandOutcome success = domain::CommandOutcome::Success;

struct AccountDispatch {
  const runtime::RuntimeConfig& config;
  const runtime::Environment& environment;

  Result operator()(const Command::Create&) const {
    return output_of<domain::AccountCreate>(identity::init(config, environment), success);
  }
  Result operator()(const Command::Import& import) const {
    return output_of<domain::AccountImport>(
        identity::import(config, environment, import.args.path, import.args.default_), success);
  }
  Result operator()(const Command::View&) const { return identity::show(config, environment); }
  Result operator()(const Command::List&) const { return identity::list(config, environment); }
  Result operator()(const Command::Select& select) const {
    return output_of<domain::AccountSelect>(
        identity::use_account(config, environment, select.args.selector), success);
  }
  Result operator()(const Command::ClearDefault&) const {
    return output_of<domain::AccountClearDefault>(identity::clear_default(config, environment),
                                                  success);
  }
  Result operator()(const Command::Remove& remove) const {
    return output_of<domain::AccountRemove>(
        identity::remove(config, environment, remove.args.selector), success);
  }
};

}  // namespace

Result dispatch_account(const cli::AccountArgs& args, const runtime::RuntimeConfig& config,
                        const runtime::Environment& environment) {
  return std::visit(AccountDispatch{config, environment}, args.command.value);
}

}  // namespace fenwold::commands
