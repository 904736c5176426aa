#pragma once

#include "commands/relay/relay_views.hpp"
#include "output/output_buffer.hpp"

namespace fenwold::commands::relay {

// Appends the human text of `relay list`: a "N relays" header and one
// Read/Write block per relay, or the "Not ready yet" text without relays;
// then the "Next" actions.
output::Rendered render_relay_list(output::OutputBuffer& buffer, const RelayListView& view);

}  // namespace fenwold::commands::relay
