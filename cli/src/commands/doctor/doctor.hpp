#pragma once

#include "commands/doctor/doctor_family.hpp"

namespace fenwold::commands::doctor {

// One check per concern in a fixed order; the worst level gives the state
// and the outcome. Only an account-store failure is an error.
DoctorResult diagnose(const RunContext& context);

}  // namespace fenwold::commands::doctor
