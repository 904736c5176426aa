/*
 * Routes a parsed account or net command to the function that carries it out. std::visit picks the
 * handler by the type of the chosen alternative, so an alternative without a handler does not
 * compile. Views from the identity functions are wrapped as successful output, and errors pass
 * through unchanged.
 */
#include "commands/account/account_dispatch.hpp"

#include <utility>
#include <variant>

#include "commands/account/identity.hpp"
#include "commands/net/net_status.hpp"

namespace fenwold::commands {
namespace {

using Result = std::expected<domain::CommandOutput, domain::RuntimeError>;
using Command = cli::AccountCommand;

// Wrapped is named by the caller because it fixes which output alternative is produced, while View
// is deduced from the argument. The error is moved out before the view is touched, since
// dereferencing a failed expected is not allowed.
template <class Wrapped, class View>
Result succeed(std::expected<View, domain::RuntimeError> view) {
  if (!view) {
    return std::unexpected(std::move(view).error());
  }
  return domain::CommandOutput{Wrapped{std::move(*view)}, domain::CommandOutcome::Success};
}

// Holds references only, so it must not outlive the config and environment; it is used as a
// temporary within one visit.
struct AccountDispatch {
  const runtime::RuntimeConfig& config;
  const runtime::Environment& environment;

  Result operator()(const Command::Create&) const {
    return succeed<domain::AccountCreate>(identity::init(config, environment));
  }
  Result operator()(const Command::Import& import) const {
    return succeed<domain::AccountImport>(
        identity::import(config, environment, import.args.path, import.args.default_));
  }
  // show and list return a full result with its outcome, so succeed is not needed.
  Result operator()(const Command::View&) const { return identity::show(config, environment); }
  Result operator()(const Command::List&) const { return identity::list(config, environment); }
  Result operator()(const Command::Select& select) const {
    return succeed<domain::AccountSelect>(
        identity::use_account(config, environment, select.args.selector));
  }
  Result operator()(const Command::ClearDefault&) const {
    return succeed<domain::AccountClearDefault>(identity::clear_default(config, environment));
  }
  Result operator()(const Command::Remove& remove) const {
    return succeed<domain::AccountRemove>(
        identity::remove(config, environment, remove.args.selector));
  }
};

}  // namespace

Result dispatch_account(const cli::AccountArgs& args, const runtime::RuntimeConfig& config,
                        const runtime::Environment& environment) {
  return std::visit(AccountDispatch{config, environment}, args.command.value);
}

Result dispatch_net(const cli::NetArgs& args, const runtime::RuntimeConfig& config,
                    const runtime::Environment& environment) {
  return std::visit(
      [&](const cli::NetCommand::Status&) { return net::status(config, environment); },
      args.command.value);
}

}  // namespace fenwold::commands
