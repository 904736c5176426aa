#pragma once

#include <string_view>
#include <vector>

#include "commands/rpc/rpc_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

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
