// The configuration file ("config.toml") as the program reads it.
#include "config/cli_config_file.hpp"
#include "support/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)fenwold::config::parse_cli_config_text(fenwold::fuzz::as_text(data, size));
  return 0;
}
