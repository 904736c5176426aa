// A JSON-RPC reply of the daemon, read as a publish reply.
#include "fenwold_sdk/fenwoldd_adapter.hpp"
#include "support/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fenwoldd = fenwold_sdk::adapters::fenwoldd;
  auto reply = fenwoldd::read_reply<fenwoldd::SdkFenwolddBridgePublishResponse>(
      "bridge.publish", fenwold::fuzz::as_text(data, size));
  if (!reply) {
    (void)reply.error().text();
  }
  return 0;
}
