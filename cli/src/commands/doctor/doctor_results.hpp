#pragma once

#include "output/alternative.hpp"
#include "commands/doctor/doctor_views.hpp"

namespace fenwold::domain {

using Doctor = Alternative<struct DoctorTag, DoctorView>;

using DoctorResults = AlternativeList<Doctor>;

}  // namespace fenwold::domain
