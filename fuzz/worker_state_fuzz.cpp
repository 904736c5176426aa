// The trade worker's state file. A state read is written and reads back
// the same.
#include <fenwold/platform/json/writer.hpp>

#include "support/fuzz_input.hpp"
#include "ulvo/features/trade_listing/state/state_json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace state = ulvo::features::trade_listing::state;
  auto persisted = state::decode_state_file(fenwold::fuzz::as_text(data, size));
  if (!persisted) {
    (void)persisted.error().message();
    return 0;
  }
  const std::string text = state::encode_state_file(persisted->version, persisted->state);
  auto again = state::decode_state_file(text);
  fenwold::fuzz::require(again && again->version == persisted->version &&
                         again->state == persisted->state);
  // The state's own encoder writes what the schema's value would.
  fenwold::fuzz::require(text == fenwold::platform::json::write_pretty(
                                     fenwold::platform::json::encode(*persisted)));
  return 0;
}
