#pragma once

#include "commands/net/net_status_view.hpp"
#include "output/alternative_form.hpp"
#include "output/output_buffer.hpp"

// How `net status` is rendered.
namespace fenwold::commands::net {

// Appends the human text of `net status`: the title, the network pairs,
// the account resolution block, the reason, the source and the actions.
output::Rendered render_net_status(output::OutputBuffer& buffer, const NetStatusView& view);

}  // namespace fenwold::commands::net
