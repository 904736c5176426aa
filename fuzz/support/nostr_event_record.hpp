#pragma once

#include <string_view>

#include "fenwold/platform/json/record.hpp"
#include "fenwold_events/nostr_event.hpp"

// A received event read from its NIP-01 object, every key optional, so
// that the fuzzer reaches the event rules without forging hashes and keys.
template <>
struct fenwold::platform::json::RecordSchema<fenwold_events::FenwoldNostrEvent> {
  using Event = fenwold_events::FenwoldNostrEvent;
  static constexpr std::string_view name = "FenwoldNostrEvent";
  static constexpr FieldList fields{
      field("id", &Event::id).or_default(),
      field("pubkey", &Event::author).or_default(),
      field("created_at", &Event::created_at).or_default(),
      field("kind", &Event::kind).or_default(),
      field("tags", &Event::tags).or_default(),
      field("content", &Event::content).or_default(),
      field("sig", &Event::sig).or_default()};
};
