#pragma once

#include "commands/net/net_status_view.hpp"
#include "output/output_buffer.hpp"

namespace fenwold::render {

// Appends the human text of `net status`: the title, the network pairs,
// the account resolution block, the reason, the source and the actions.
Rendered render_net_status(OutputBuffer& buffer, const domain::NetStatusView& view);

}  // namespace fenwold::render
