#include "commands/workflow/workflow_forms.hpp"

#include "commands/account/account_human.hpp"

namespace fenwold::render {

namespace {

Rendered render_summary(OutputBuffer& buffer, std::string_view title,
                        const std::vector<std::string>& ready,
                        const std::vector<std::string>& needs_attention,
                        const std::vector<std::string>& next,
                        const domain::AccountResolutionView& resolution) {
  Rendered step = render_checklist_summary(buffer, title, ready, needs_attention, next);
  if (step) step = buffer.append("\n");
  if (step) step = render_account_resolution(buffer, resolution);
  return step;
}

}  // namespace

Rendered AlternativeForm<domain::Setup>::render(OutputBuffer& buffer,
                                                const domain::SetupView& view) {
  const bool unconfigured = view.state == domain::SetupState::unconfigured;
  return render_summary(buffer, unconfigured ? "Not ready yet" : "Setup saved", view.ready,
                        view.needs_attention, view.next, view.account_resolution);
}

Rendered AlternativeForm<domain::Status>::render(OutputBuffer& buffer,
                                                 const domain::StatusView& view) {
  const bool unconfigured = view.state == domain::StatusState::unconfigured;
  return render_summary(buffer, unconfigured ? "Not ready yet" : "Status", view.ready,
                        view.needs_attention, view.next, view.account_resolution);
}

}  // namespace fenwold::render
