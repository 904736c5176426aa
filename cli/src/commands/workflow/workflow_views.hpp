#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "commands/account/account_views.hpp"
#include "fenwold/platform/json/record.hpp"

// The readiness summaries of `setup <ROLE>` and `status`. Every key is
// always written, lists also when empty.
namespace fenwold::domain {

struct StatusView {
  std::string state{};  // "ready" or "unconfigured"
  std::string source{};
  AccountResolutionView account_resolution{};
  std::string local_state{};
  std::string local_root{};
  std::string relay_state{};  // "configured" or "unconfigured"
  std::uint64_t relay_count = 0;
  std::string farm_state{};  // "missing", "account_missing", "draft" or "published"
  std::vector<std::string> ready{};
  std::vector<std::string> needs_attention{};
  std::vector<std::string> next{};
};

struct SetupView {
  std::string state{};  // "saved" or "unconfigured"
  std::string source{};
  std::string role{};  // "seller", "buyer" or "both"
  AccountResolutionView account_resolution{};
  std::string local_state{};
  std::string local_root{};
  std::string relay_state{};
  std::uint64_t relay_count = 0;
  std::string farm_state{};
  std::vector<std::string> ready{};
  std::vector<std::string> needs_attention{};
  std::vector<std::string> next{};
};

}  // namespace fenwold::domain

namespace fenwold::platform::json {

template <>
struct RecordSchema<domain::StatusView> {
  using View = domain::StatusView;
  static constexpr std::string_view name = "StatusView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("account_resolution", &View::account_resolution),
      field("local_state", &View::local_state),
      field("local_root", &View::local_root),
      field("relay_state", &View::relay_state),
      field("relay_count", &View::relay_count),
      field("farm_state", &View::farm_state),
      field("ready", &View::ready),
      field("needs_attention", &View::needs_attention),
      field("next", &View::next)};
};

template <>
struct RecordSchema<domain::SetupView> {
  using View = domain::SetupView;
  static constexpr std::string_view name = "SetupView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("role", &View::role),
      field("account_resolution", &View::account_resolution),
      field("local_state", &View::local_state),
      field("local_root", &View::local_root),
      field("relay_state", &View::relay_state),
      field("relay_count", &View::relay_count),
      field("farm_state", &View::farm_state),
      field("ready", &View::ready),
      field("needs_attention", &View::needs_attention),
      field("next", &View::next)};
};

}  // namespace fenwold::platform::json
