/*
 * Turns the relay count into suggested command lines; a nonzero count gives an empty list.
 */
#include "services/relay/network_actions.hpp"

namespace fenwold::services::relay {

std::vector<std::string> relay_actions(std::size_t relay_count) {
  if (relay_count > 0) {
    return {};
  }
  return {"fenwold relay ls --relay wss://relay.example.com"};
}

}  // namespace fenwold::services::relay
