/*
 * Turns the finished `setup` and `status` views into human-readable text. Both render functions
 * choose a title from the view's state and pass the view's lists to one shared helper, so the two
 * commands keep the same layout. The helper writes to the caller's buffer in sequence and stops at
 * the first write that fails.
 */
#include "commands/workflow/workflow_family.hpp"

#include "forms/account_resolution_human.hpp"

namespace fenwold::commands::workflow {

namespace {

// Each step runs only if the one before it succeeded, so the caller gets the first failure and
// nothing is written after it. The newline separates the checklist from the account resolution.
output::Rendered render_summary(output::OutputBuffer& buffer, std::string_view title,
                                const std::vector<std::string>& ready,
                                const std::vector<std::string>& needs_attention,
                                const std::vector<std::string>& next,
                                const services::account::AccountResolutionView& resolution) {
  output::Rendered step =
      output::render_checklist_summary(buffer, title, ready, needs_attention, next);
  if (step) step = buffer.append("\n");
  if (step) step = forms::render_account_resolution(buffer, resolution);
  return step;
}

}  // namespace

}  // namespace fenwold::commands::workflow

namespace fenwold::output {

// The title follows `state` alone: a saved setup that still lists items needing attention, such as
// missing relays, is titled "Setup saved".
Rendered AlternativeForm<commands::workflow::Setup>::render(
    OutputBuffer& buffer, const commands::workflow::SetupView& view) {
  const bool unconfigured = view.state == commands::workflow::SetupState::unconfigured;
  return commands::workflow::render_summary(buffer, unconfigured ? "Not ready yet" : "Setup saved",
                                            view.ready, view.needs_attention, view.next,
                                            view.account_resolution);
}

Rendered AlternativeForm<commands::workflow::Status>::render(
    OutputBuffer& buffer, const commands::workflow::StatusView& view) {
  const bool unconfigured = view.state == commands::workflow::StatusState::unconfigured;
  return commands::workflow::render_summary(buffer, unconfigured ? "Not ready yet" : "Status",
                                            view.ready, view.needs_attention, view.next,
                                            view.account_resolution);
}

}  // namespace fenwold::output
