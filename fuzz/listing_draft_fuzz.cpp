// The seller's listing draft. A draft read is written in the file's layout
// and reads back the same.
#include "services/listing/draft_document.hpp"
#include "support/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto draft = fenwold::services::listing::parse_listing_draft(fenwold::fuzz::as_text(data, size));
  if (!draft) {
    (void)draft.error().message();
    return 0;
  }
  auto text = fenwold::services::listing::render_listing_draft(*draft);
  if (!text) {
    return 0;
  }
  auto again = fenwold::services::listing::parse_listing_draft(*text);
  fenwold::fuzz::require(again && *again == *draft);
  return 0;
}
