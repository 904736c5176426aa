// The seller's listing draft as the sell commands read it: the file, then
// its summary in the seller's words.
#include "commands/sell/draft_summary.hpp"
#include "services/listing/draft_document.hpp"
#include "support/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto draft = fenwold::services::listing::parse_listing_draft(fenwold::fuzz::as_text(data, size));
  if (!draft) {
    return 0;
  }
  (void)fenwold::commands::sell::summarize_draft(*draft);
  return 0;
}
