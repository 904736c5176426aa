// The farm record ("farm.toml"). A document read and written in the file's
// layout reads back to a document written the same (compared as text, as
// TOML lets a coordinate be nan).
#include "services/farm/farm_config_document.hpp"
#include "fenwold/platform/toml/toml.hpp"
#include "support/fuzz_input.hpp"

namespace {

namespace toml = fenwold::platform::toml;
using fenwold::services::farm::FarmConfigDocument;

auto render(const FarmConfigDocument& document) {
  return toml::to_toml(document, {.spread_lists = true,
                                  .spread_nested_lists = true,
                                  .implicit_parent_tables = true});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto document = toml::from_toml<FarmConfigDocument>(fenwold::fuzz::as_text(data, size));
  if (!document) {
    (void)document.error().message();
    return 0;
  }
  auto text = render(*document);
  if (!text) {
    return 0;
  }
  auto again = toml::from_toml<FarmConfigDocument>(*text);
  fenwold::fuzz::require(again.has_value());
  auto text_again = render(*again);
  fenwold::fuzz::require(text_again && *text_again == *text);
  return 0;
}
