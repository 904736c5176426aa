/*
 * Builds the three client messages as compact JSON arrays whose first element names the message
 * type. Subscription ids go in as plain text, while filters and events are turned into JSON values
 * by their own converters before the whole array is written.
 */
#include "fenwold/platform/nostr/client_message.hpp"

#include "fenwold/platform/json/writer.hpp"
#include "fenwold/platform/nostr/event_json.hpp"

namespace fenwold::platform::nostr {

std::string req_message(const SubscriptionId& id, const Filter& filter) {
  return json::write_compact(
      json::Value(json::Array{json::Value("REQ"), json::Value(id.text()),
                              filter_to_json(filter)}));
}

std::string close_message(const SubscriptionId& id) {
  return json::write_compact(
      json::Value(json::Array{json::Value("CLOSE"), json::Value(id.text())}));
}

std::string event_message(const Event& event) {
  return json::write_compact(
      json::Value(json::Array{json::Value("EVENT"), event_to_json(event)}));
}

}  // namespace fenwold::platform::nostr
