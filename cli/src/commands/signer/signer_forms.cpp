#include "commands/signer/signer_forms.hpp"

#include "commands/signer/signer_status_human.hpp"
#include "commands/sirl/sirl_status_human.hpp"

namespace fenwold::render {

Rendered AlternativeForm<domain::SignerStatus>::render(OutputBuffer& buffer,
                                                       const domain::SignerStatusView& view) {
  return render_signer_status(buffer, view);
}

std::vector<FieldRow> AlternativeForm<domain::SignerStatus>::details(
    const domain::SignerStatusView&) {
  return {};
}

Rendered AlternativeForm<domain::SirlStatus>::render(OutputBuffer& buffer,
                                                     const domain::SirlStatusView& view) {
  return render_sirl_status(buffer, view, true);
}

std::vector<FieldRow> AlternativeForm<domain::SirlStatus>::details(const domain::SirlStatusView&) {
  return {};
}

}  // namespace fenwold::render
