#pragma once

#include <string_view>

#include "services/sirl/sirl_views.hpp"
#include "output/output_buffer.hpp"

namespace fenwold::forms {

// The remote signer's status: with `stand_alone` (the `sirl status`
// command) under a "sirl · {state}" title, else (inside `signer status`)
// without one.
output::Rendered render_sirl_status(output::OutputBuffer& buffer, const services::sirl::SirlStatusView& view,
                                    bool stand_alone);

// "{title}", "  resolved: yes|no" and each text the identity has.
output::Rendered render_sirl_custody_identity(output::OutputBuffer& buffer, std::string_view title,
                                              const services::sirl::SirlCustodyIdentityView& identity);

// "{title}" and the indented lines of a local signing account.
output::Rendered render_local_signer(output::OutputBuffer& buffer, std::string_view title,
                                     const services::sirl::LocalSignerStatusView& local);

}  // namespace fenwold::forms
