// A listing event's tags and content back into a listing: the event as a
// NIP-01 object.
#include "fenwold/platform/json/json.hpp"
#include "fenwold_trade/listing/codec.hpp"
#include "support/fuzz_input.hpp"
#include "support/nostr_event_record.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto event = fenwold::platform::json::from_json<fenwold_events::FenwoldNostrEvent>(
      fenwold::fuzz::as_text(data, size));
  if (!event) {
    return 0;
  }
  auto listing = fenwold_trade::listing::codec::listing_from_event_parts(event->tags,
                                                                         event->content);
  if (!listing) {
    (void)listing.error().message();
  }
  return 0;
}
