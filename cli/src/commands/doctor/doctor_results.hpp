#pragma once

#include "output/family_output.hpp"
#include "commands/doctor/doctor_views.hpp"

namespace fenwold::commands::doctor {

using Doctor = output::Alternative<struct DoctorTag, DoctorView>;

using DoctorResults = output::AlternativeList<Doctor>;
using DoctorOutput = output::FamilyOutput<DoctorResults>;
using DoctorResult = output::FamilyResult<DoctorResults>;

}  // namespace fenwold::commands::doctor
