// The farm record ("farm.toml"). A document read is written in the file's
// layout and reads back the same.
#include "commands/farm/farm_config_document.hpp"
#include "fenwold/platform/toml/toml.hpp"
#include "support/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace toml = fenwold::platform::toml;
  using fenwold::runtime::farm_config::FarmConfigDocument;
  auto document = toml::from_toml<FarmConfigDocument>(fenwold::fuzz::as_text(data, size));
  if (!document) {
    (void)document.error().message();
    return 0;
  }
  auto text = toml::to_toml(*document, {.spread_lists = true,
                                        .spread_nested_lists = true,
                                        .implicit_parent_tables = true});
  if (!text) {
    return 0;
  }
  auto again = toml::from_toml<FarmConfigDocument>(*text);
  fenwold::fuzz::require(again && *again == *document);
  return 0;
}
