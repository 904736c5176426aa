// A received trade event back into its envelope: the event's kind, tags
// and content as a NIP-01 object.
#include "fenwold/platform/json/json.hpp"
#include "fenwold_events_codec/trade/decode.hpp"
#include "support/fuzz_input.hpp"
#include "support/nostr_event_record.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace decode = fenwold_events_codec::trade::decode;
  auto event = fenwold::platform::json::from_json<fenwold_events::FenwoldNostrEvent>(
      fenwold::fuzz::as_text(data, size));
  if (!event) {
    return 0;
  }
  auto envelope = decode::trade_envelope_from_event(*event);
  if (!envelope) {
    (void)envelope.error().message();
  }
  return 0;
}
