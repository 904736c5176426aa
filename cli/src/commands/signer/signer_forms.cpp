/*
 * Hands the `signer status` result to its text renderer for the output layer; it contributes no
 * detail rows, so that list is empty.
 */
#include "commands/signer/signer_family.hpp"

#include "commands/signer/signer_status_human.hpp"

namespace fenwold::output {

Rendered AlternativeForm<commands::signer::SignerStatus>::render(
    OutputBuffer& buffer, const services::signer::SignerStatusView& view) {
  return commands::signer::render_signer_status(buffer, view);
}

std::vector<FieldRow> AlternativeForm<commands::signer::SignerStatus>::details(
    const services::signer::SignerStatusView&) {
  return {};
}

}  // namespace fenwold::output
