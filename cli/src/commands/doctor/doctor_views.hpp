/*
 * Defines the data of a doctor report and its JSON form. The views are plain records that the
 * command fills and the text form reads, while the codec and the schemas below them map the same
 * fields to JSON keys.
 */
#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "services/account/account_summary_views.hpp"
#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/word_enum.hpp"

namespace fenwold::commands::doctor {

enum class DoctorCheckStatus { ok, warn, fail };
// The size 3 has to match the enumerators: a new status needs a word here as well.
inline constexpr platform::json::EnumWords<DoctorCheckStatus, 3> doctor_check_status_words{{
    {DoctorCheckStatus::ok, "ok"},
    {DoctorCheckStatus::warn, "warn"},
    {DoctorCheckStatus::fail, "fail"},
}};

// One finding of `doctor`.
struct DoctorCheckView {
  std::string name{};
  DoctorCheckStatus status{};
  std::string detail{};
};

// Whether this machine is ready to use the client.
struct DoctorView {
  // True only when each check is ok; a single warning makes it false.
  bool ok = false;
  DoctorCheckStatus state{};  // the worst status
  services::account::AccountResolutionView account_resolution{};
  std::vector<DoctorCheckView> checks{};
  std::string source{};
  // Suggested commands without duplicates, in the order of the checks that raised them.
  std::vector<std::string> actions{};
};

}  // namespace fenwold::commands::doctor

namespace fenwold::platform::json {

template <>
struct Codec<commands::doctor::DoctorCheckStatus>
    : WordEnumCodec<commands::doctor::DoctorCheckStatus,
                    commands::doctor::doctor_check_status_words> {};

template <>
struct RecordSchema<commands::doctor::DoctorCheckView> {
  using View = commands::doctor::DoctorCheckView;
  static constexpr std::string_view name = "DoctorCheckView";
  static constexpr FieldList fields{
      field("name", &View::name),
      field("status", &View::status),
      field("detail", &View::detail),
  };
};

template <>
struct RecordSchema<commands::doctor::DoctorView> {
  using View = commands::doctor::DoctorView;
  static constexpr std::string_view name = "DoctorView";
  // The keys are written out apart from the member names, so renaming a member leaves the JSON
  // unchanged. Empty actions are left out.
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
