/*
 * Specialises the output form for the two RPC results, giving each its command name, a render
 * function and an empty list of detail rows. Sessions also exposes its entries as items, so they
 * can be handled one by one.
 */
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
  static Rendered render(OutputBuffer& buffer, const services::daemon::RpcStatusView& view);
  static std::vector<FieldRow> details(const services::daemon::RpcStatusView&) { return {}; }
};

template <>
struct AlternativeForm<commands::rpc::RpcSessions> {
  static constexpr std::string_view command_name = "rpc sessions";
  static Rendered render(OutputBuffer& buffer, const services::daemon::RpcSessionsView& view);
  static std::vector<FieldRow> details(const services::daemon::RpcSessionsView&) { return {}; }
  // Returns a reference into the view, not a copy, so the result must not outlive the view.
  static const std::vector<services::daemon::RpcSessionView>& items(
      const services::daemon::RpcSessionsView& view) {
    return view.sessions;
  }
};

}  // namespace fenwold::output
