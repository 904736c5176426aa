/*
 * Builds the top-level doctor family as a single leaf: the declaration gives its word, help line
 * and section, and diagnose is its handler.
 */
#include "commands/doctor/doctor_family.hpp"

#include "commands/doctor/doctor.hpp"
#include "commands/subcommands.hpp"

namespace fenwold::commands::doctor {
namespace {

constexpr Declaration doctor{.word = "doctor",
                             .about = "Check readiness and suggest next steps",
                             .section = cli::HelpSection::Advanced};

}  // namespace

constinit const Family<DoctorArgs, DoctorResults> family =
    family_leaf<DoctorArgs, doctor, diagnose>();

}  // namespace fenwold::commands::doctor
