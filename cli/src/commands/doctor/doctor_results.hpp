#pragma once

#include "output/alternative.hpp"
#include "commands/doctor/doctor_views.hpp"

namespace fenwold::commands::doctor {

using Doctor = output::Alternative<struct DoctorTag, DoctorView>;

using DoctorResults = output::AlternativeList<Doctor>;

}  // namespace fenwold::commands::doctor
