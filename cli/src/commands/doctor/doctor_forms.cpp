/*
 * Renders a finished doctor view as text for people. Checks that are ok go into one list and those
 * that warn or fail into another; the checklist summary takes both with the suggested actions, and
 * the source line and the account resolution follow.
 */
#include "commands/doctor/doctor_family.hpp"

#include <string>
#include <string_view>

#include <fmt/format.h>

#include "forms/account_resolution_human.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "output/value_texts.hpp"

namespace fenwold::commands::doctor {
namespace {

// "Name: detail", or the name alone when the detail is blank.
std::string doctor_item(const commands::doctor::DoctorCheckView& check) {
  const std::string label = output::humanize_machine_label(check.name);
  // Trimming first makes a detail of only spaces count as blank, so no label is left with a
  // dangling colon.
  const std::string_view detail = platform::text::trim_white_space(check.detail);
  return detail.empty() ? label : fmt::format("{}: {}", label, detail);
}

}  // namespace

}  // namespace fenwold::commands::doctor

namespace fenwold::output {

Rendered AlternativeForm<commands::doctor::Doctor>::render(
    OutputBuffer& buffer, const commands::doctor::DoctorView& view) {
  std::vector<std::string> ready;
  std::vector<std::string> attention;
  for (const commands::doctor::DoctorCheckView& check : view.checks) {
    (check.status == commands::doctor::DoctorCheckStatus::ok ? ready : attention)
        .push_back(commands::doctor::doctor_item(check));
  }
  Rendered step =
      render_checklist_summary(buffer, "Readiness check", ready, attention, view.actions);
  // Each part is written only if the one before succeeded, so the first failure is what the caller
  // gets.
  if (step) step = buffer.append(fmt::format("\nsource: {}\n\n", view.source));
  if (step) step = forms::render_account_resolution(buffer, view.account_resolution);
  return step;
}

}  // namespace fenwold::output
