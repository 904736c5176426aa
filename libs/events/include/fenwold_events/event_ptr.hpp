#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include <fenwold/platform/json/record.hpp>

namespace fenwold_events {

// Points at one Nostr event: its id and, optionally, one relay where it can
// be found. Neither is checked here.
struct FenwoldNostrEventPtr {
  std::string id;
  std::optional<std::string> relays;  // One relay URL, despite the name

  friend bool operator==(const FenwoldNostrEventPtr&,
                         const FenwoldNostrEventPtr&) = default;
};

}  // namespace fenwold_events

// {"id": .., "relays": text or null}; also [id, relay or null].
template <>
struct fenwold::platform::json::RecordSchema<
    fenwold_events::FenwoldNostrEventPtr> {
  using Ptr = fenwold_events::FenwoldNostrEventPtr;
  static constexpr std::string_view name = "FenwoldNostrEventPtr";
  static constexpr FieldList fields{field("id", &Ptr::id),
                                    field("relays", &Ptr::relays)};
};
