// The strict JSON reader. A value it reads, written compact and read
// again, is the same value.
#include "fenwold/platform/json/reader.hpp"
#include "fenwold/platform/json/writer.hpp"
#include "support/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace json = fenwold::platform::json;
  auto value = json::parse(fenwold::fuzz::as_text(data, size));
  if (!value) {
    return 0;
  }
  auto again = json::parse(json::write_compact(*value));
  fenwold::fuzz::require(again && *again == *value);
  (void)json::write_pretty_sorted(*value);
  return 0;
}
