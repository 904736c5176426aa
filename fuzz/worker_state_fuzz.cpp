// The trade worker's state file. A state read is written and reads back
// the same.
#include "support/fuzz_input.hpp"
#include "ulvo/features/trade_listing/state/state_json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace state = ulvo::features::trade_listing::state;
  auto persisted = state::decode_state_file(fenwold::fuzz::as_text(data, size));
  if (!persisted) {
    (void)persisted.error().message();
    return 0;
  }
  auto again = state::decode_state_file(state::encode_state_file(*persisted));
  fenwold::fuzz::require(again && again->version == persisted->version &&
                         again->state == persisted->state);
  return 0;
}
