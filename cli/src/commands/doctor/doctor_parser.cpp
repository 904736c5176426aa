#include "cli/argument_builders.hpp"
#include "cli/command_rows.hpp"
#include "commands/doctor/doctor_family.hpp"

// `doctor`'s part of the parser: its leaf of the tree and its row.
namespace fenwold::commands::doctor {
namespace {

constexpr cli::CommandTraits doctor_traits = cli::table::named("doctor");

}  // namespace

cli::CommandDef DoctorFamily::tree() {
  return cli::builders::command(word, "Check readiness and suggest next steps");
}

constinit const cli::table::FamilyRows<DoctorArgs> DoctorFamily::rows =
    cli::table::family_leaf<DoctorArgs, doctor_traits>();

}  // namespace fenwold::commands::doctor
