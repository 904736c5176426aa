#pragma once

#include <string_view>
#include <vector>

#include "commands/doctor/doctor_results.hpp"
#include "commands/rpc/rpc_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How `rpc status`, `rpc sessions` and `doctor` are rendered.
namespace fenwold::render {

template <>
struct AlternativeForm<domain::RpcStatus> {
  static constexpr std::string_view command_name = "rpc status";
  static Rendered render(OutputBuffer& buffer, const domain::RpcStatusView& view);
  static std::vector<FieldRow> details(const domain::RpcStatusView&) { return {}; }
};

template <>
struct AlternativeForm<domain::RpcSessions> {
  static constexpr std::string_view command_name = "rpc sessions";
  static Rendered render(OutputBuffer& buffer, const domain::RpcSessionsView& view);
  static std::vector<FieldRow> details(const domain::RpcSessionsView&) { return {}; }
  static const std::vector<domain::RpcSessionView>& items(const domain::RpcSessionsView& view) {
    return view.sessions;
  }
};

template <>
struct AlternativeForm<domain::Doctor> {
  static constexpr std::string_view command_name = "doctor";
  static Rendered render(OutputBuffer& buffer, const domain::DoctorView& view);
  static std::vector<FieldRow> details(const domain::DoctorView&) { return {}; }
};

}  // namespace fenwold::render
