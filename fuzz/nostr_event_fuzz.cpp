// A Nostr event's JSON object. An event read is written and read back the
// same; its id and signature are checked.
#include "fenwold/platform/json/reader.hpp"
#include "fenwold/platform/nostr/event_json.hpp"
#include "fenwold/platform/nostr/event_verification.hpp"
#include "support/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace nostr = fenwold::platform::nostr;
  auto value = fenwold::platform::json::parse(fenwold::fuzz::as_text(data, size));
  if (!value) {
    return 0;
  }
  auto event = nostr::event_from_json(*value);
  if (!event) {
    (void)event.error().message();
    return 0;
  }
  auto again = nostr::event_from_json(nostr::event_to_json(*event));
  fenwold::fuzz::require(again && *again == *event);
  (void)nostr::verify_event(*event);
  return 0;
}
