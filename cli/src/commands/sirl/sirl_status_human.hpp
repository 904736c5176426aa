#pragma once

#include <string_view>

#include "commands/sirl/sirl_views.hpp"
#include "output/output_buffer.hpp"

namespace fenwold::render {

// The remote signer's status: with `stand_alone` (the `sirl status`
// command) under a "sirl · {state}" title, else (inside `signer status`)
// without one.
Rendered render_sirl_status(OutputBuffer& buffer, const domain::SirlStatusView& view,
                            bool stand_alone);

// "{title}", "  resolved: yes|no" and each text the identity has.
Rendered render_sirl_custody_identity(OutputBuffer& buffer, std::string_view title,
                                      const domain::SirlCustodyIdentityView& identity);

// "{title}" and the indented lines of a local signing account.
Rendered render_local_signer(OutputBuffer& buffer, std::string_view title,
                             const domain::LocalSignerStatusView& local);

}  // namespace fenwold::render
