#pragma once

#include "commands/relay/relay_views.hpp"
#include "output/output_buffer.hpp"

namespace fenwold::render {

// Appends the human text of `relay list`: a "N relays" header and one
// Read/Write block per relay, or the "Not ready yet" text without relays;
// then the "Next" actions.
Rendered render_relay_list(OutputBuffer& buffer, const domain::RelayListView& view);

}  // namespace fenwold::render
