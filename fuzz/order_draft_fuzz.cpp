// The buyer's order draft, read as the order commands read the file. A
// draft read and written reads back to a draft written the same.
#include "commands/order/order_draft.hpp"
#include "fenwold/platform/toml/toml.hpp"
#include "support/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace toml = fenwold::platform::toml;
  auto draft = toml::from_toml<fenwold::commands::order::OrderDraftDocument>(
      fenwold::fuzz::as_text(data, size));
  if (!draft) {
    (void)draft.error().message();
    return 0;
  }
  auto text = fenwold::commands::order::render_draft(*draft);
  if (!text) {
    return 0;
  }
  auto again = toml::from_toml<fenwold::commands::order::OrderDraftDocument>(*text);
  fenwold::fuzz::require(again.has_value());
  auto text_again = fenwold::commands::order::render_draft(*again);
  fenwold::fuzz::require(text_again && *text_again == *text);
  return 0;
}
