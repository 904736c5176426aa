#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fenwold::services::relay {

// The next step suggested when no relay is configured: none for one relay
// or more, else one `fenwold relay ls --relay wss://…` command line.
std::vector<std::string> relay_actions(std::size_t relay_count);

}  // namespace fenwold::services::relay
