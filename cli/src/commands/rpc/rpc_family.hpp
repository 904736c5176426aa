#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "commands/family.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"
#include "services/daemon/rpc_views.hpp"

// The `rpc` family: the runtime bridge's status and signer sessions.
namespace fenwold::commands::rpc {

// The parsed subcommand, one alternative per subcommand in table order.
struct RpcCommand {
  struct Status {};
  struct Sessions {};
  std::variant<Status, Sessions> value{};
};

// The group record: the chosen subcommand.
struct RpcArgs {
  RpcCommand command;
};

using RpcStatus = output::Alternative<struct RpcStatusTag, services::daemon::RpcStatusView>;
using RpcSessions = output::Alternative<struct RpcSessionsTag, services::daemon::RpcSessionsView>;

using RpcResults = output::AlternativeList<RpcStatus, RpcSessions>;
using RpcOutput = output::FamilyOutput<RpcResults>;
using RpcResult = output::FamilyResult<RpcResults>;

extern const Family<RpcArgs, RpcResults> family;

}  // namespace fenwold::commands::rpc

// How `rpc status` and `rpc sessions` are rendered.
namespace fenwold::output {

template <>
struct AlternativeForm<commands::rpc::RpcStatus> {
  static Rendered render(OutputBuffer& buffer, const services::daemon::RpcStatusView& view);
  static std::vector<FieldRow> details(const services::daemon::RpcStatusView&) { return {}; }
};

template <>
struct AlternativeForm<commands::rpc::RpcSessions> {
  static Rendered render(OutputBuffer& buffer, const services::daemon::RpcSessionsView& view);
  static std::vector<FieldRow> details(const services::daemon::RpcSessionsView&) { return {}; }
  static const std::vector<services::daemon::RpcSessionView>& items(
      const services::daemon::RpcSessionsView& view) {
    return view.sessions;
  }
};

}  // namespace fenwold::output
