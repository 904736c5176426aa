#pragma once

#include "services/signer/signer_status_view.hpp"
#include "output/output_buffer.hpp"

namespace fenwold::commands::signer {

// "signer binding" and its indented lines, optional ones when present.
output::Rendered render_signer_binding(output::OutputBuffer& buffer,
                                       const services::signer::SignerBindingStatusView& binding);

// The human text of `signer status`: a title from the state, the signer
// pairs, the account resolution, the binding, the local account and the
// embedded remote signer status.
output::Rendered render_signer_status(output::OutputBuffer& buffer,
                                      const services::signer::SignerStatusView& view);

}  // namespace fenwold::commands::signer
