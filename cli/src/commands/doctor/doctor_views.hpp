#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "commands/account/account_views.hpp"
#include "fenwold/platform/json/record.hpp"

namespace fenwold::domain {

// One finding of `doctor`.
struct DoctorCheckView {
  std::string name{};
  std::string status{};  // "ok", "warn" or "fail"
  std::string detail{};
};

// Whether this machine is ready to use the client.
struct DoctorView {
  bool ok = false;
  std::string state{};  // the worst status: "ok", "warn" or "fail"
  AccountResolutionView account_resolution{};
  std::vector<DoctorCheckView> checks{};
  std::string source{};
  std::vector<std::string> actions{};
};

}  // namespace fenwold::domain

namespace fenwold::platform::json {

template <>
struct RecordSchema<domain::DoctorCheckView> {
  using View = domain::DoctorCheckView;
  static constexpr std::string_view name = "DoctorCheckView";
  static constexpr FieldList fields{
      field("name", &View::name),
      field("status", &View::status),
      field("detail", &View::detail),
  };
};

template <>
struct RecordSchema<domain::DoctorView> {
  using View = domain::DoctorView;
  static constexpr std::string_view name = "DoctorView";
  static constexpr FieldList fields{
      field("ok", &View::ok),
      field("state", &View::state),
      field("account_resolution", &View::account_resolution),
      field("checks", &View::checks),
      field("source", &View::source),
      field("actions", &View::actions).or_default().omit_if_empty(),
  };
};

}  // namespace fenwold::platform::json
