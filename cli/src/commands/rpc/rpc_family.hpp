#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "commands/family.hpp"
#include "commands/rpc/rpc_views.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// The `rpc` family: the runtime bridge's status and signer sessions.
namespace fenwold::commands::rpc {

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct RpcCommand {
  struct Status {};
  struct Sessions {};
  std::variant<Status, Sessions> value{};
};

// The group record: the chosen subcommand.
struct RpcArgs {
  RpcCommand command;
};

using RpcStatus = output::Alternative<struct RpcStatusTag, RpcStatusView>;
using RpcSessions = output::Alternative<struct RpcSessionsTag, RpcSessionsView>;

using RpcResults = output::AlternativeList<RpcStatus, RpcSessions>;
using RpcOutput = output::FamilyOutput<RpcResults>;
using RpcResult = output::FamilyResult<RpcResults>;

extern const Family<RpcArgs, RpcResults> family;

}  // namespace fenwold::commands::rpc

// How `rpc status` and `rpc sessions` are rendered.
namespace fenwold::output {

template <>
struct AlternativeForm<commands::rpc::RpcStatus> {
  static constexpr std::string_view command_name = "rpc status";
  static Rendered render(OutputBuffer& buffer, const commands::rpc::RpcStatusView& view);
  static std::vector<FieldRow> details(const commands::rpc::RpcStatusView&) { return {}; }
};

template <>
struct AlternativeForm<commands::rpc::RpcSessions> {
  static constexpr std::string_view command_name = "rpc sessions";
  static Rendered render(OutputBuffer& buffer, const commands::rpc::RpcSessionsView& view);
  static std::vector<FieldRow> details(const commands::rpc::RpcSessionsView&) { return {}; }
  static const std::vector<commands::rpc::RpcSessionView>& items(
      const commands::rpc::RpcSessionsView& view) {
    return view.sessions;
  }
};

}  // namespace fenwold::output
