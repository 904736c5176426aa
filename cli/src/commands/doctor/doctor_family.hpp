#pragma once

#include <string_view>

#include "commands/doctor/doctor_command.hpp"
#include "commands/doctor/doctor_forms.hpp"
#include "commands/doctor/doctor_results.hpp"
#include "commands/family_row.hpp"

// `doctor`'s row of the command spine: a leaf of its own.
namespace fenwold::commands::doctor {

struct DoctorFamily {
  static constexpr std::string_view word = "doctor";
  using Args = DoctorArgs;
  using Results = DoctorResults;
  static cli::CommandDef tree();
  static const cli::table::FamilyRows<DoctorArgs> rows;
  // One check per concern in a fixed order; the worst level gives the
  // state and the outcome. Only an account-store failure is an error.
  static output::FamilyResult<Results> run(const DoctorArgs& args, const RunContext& context);
};

}  // namespace fenwold::commands::doctor
