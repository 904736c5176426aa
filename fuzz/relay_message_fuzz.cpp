// A message as a relay sends it.
#include "fenwold/platform/nostr/relay_message.hpp"
#include "support/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)fenwold::platform::nostr::parse_relay_message(fenwold::fuzz::as_text(data, size));
  return 0;
}
