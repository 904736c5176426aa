// The TOML reader, the report of a decoding failure at every value and key
// it read, and the writer on what it read.
#include "fenwold/platform/json/decode_error.hpp"
#include "fenwold/platform/json/value.hpp"
#include "fenwold/platform/toml/reader.hpp"
#include "fenwold/platform/toml/writer.hpp"
#include "support/fuzz_input.hpp"

namespace {

namespace json = fenwold::platform::json;
namespace toml = fenwold::platform::toml;

// Recurses depth first, one call per value, and drops the messages. For a = [1, 2] it reports at
// the root, the key a, the array, then 1 and 2; a scalar ends the descent.
void report_everywhere(const toml::Document& document, const json::Value& value) {
  (void)document.error_at(json::invalid_type(value, "nothing")).message();
  if (const json::Array* items = value.if_array()) {
    for (const json::Value& item : *items) {
      report_everywhere(document, item);
    }
  } else if (const json::Object* members = value.if_object()) {
    // A member gets a report at its key's position, then another at its value through the
    // recursion.
    for (const json::Member& member : *members) {
      (void)document.error_at(json::DecodeError("key", member.key_position)).message();
      report_everywhere(document, member.value);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto document = toml::parse(fenwold::fuzz::as_text(data, size));
  if (!document) {
    (void)document.error().message();
    return 0;
  }
  // The root is itself a value, so even an empty document gets one report.
  report_everywhere(*document, document->root());
  (void)toml::write_document(document->root(), {.spread_lists = true});
  return 0;
}
