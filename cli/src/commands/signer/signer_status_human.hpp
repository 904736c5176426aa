#pragma once

#include "commands/signer/signer_status_view.hpp"
#include "output/output_buffer.hpp"

namespace fenwold::render {

// "signer binding" and its indented lines, optional ones when present.
Rendered render_signer_binding(OutputBuffer& buffer,
                               const domain::SignerBindingStatusView& binding);

// The human text of `signer status`: a title from the state, the signer
// pairs, the account resolution, the binding, the local account and the
// embedded remote signer status.
Rendered render_signer_status(OutputBuffer& buffer, const domain::SignerStatusView& view);

}  // namespace fenwold::render
