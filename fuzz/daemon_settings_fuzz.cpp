// The managed daemon's settings file, read as the runtime commands read it
// before they change a value. Settings read and written read back to
// settings written the same.
#include "services/managed/managed_settings.hpp"
#include "support/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto settings =
      fenwold::services::managed::parse_managed_settings(fenwold::fuzz::as_text(data, size));
  if (!settings) {
    return 0;
  }
  auto text = fenwold::services::managed::managed_settings_text(*settings);
  if (!text) {
    return 0;
  }
  auto again = fenwold::services::managed::parse_managed_settings(*text);
  fenwold::fuzz::require(again.has_value());
  auto text_again = fenwold::services::managed::managed_settings_text(*again);
  fenwold::fuzz::require(text_again && *text_again == *text);
  return 0;
}
