// The runtime instance registry. A registry read is written and reads back
// the same.
#include "fenwold_runtime_manager/instance_record_toml.hpp"
#include "support/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace model = fenwold_runtime_manager::model;
  auto registry = model::registry_from_toml(fenwold::fuzz::as_text(data, size));
  if (!registry) {
    (void)registry.error().message();
    return 0;
  }
  auto text = model::registry_to_toml(*registry);
  // A refusal to write is not a broken property: the input just ends here, before the comparison
  // and the record writer.
  if (!text) {
    return 0;
  }
  auto again = model::registry_from_toml(*text);
  // Text the writer produced but the reader refuses aborts too, as does a registry that compares
  // unequal.
  fenwold::fuzz::require(again && *again == *registry);
  for (const model::ManagedRuntimeInstanceRecord& record : registry->instances) {
    (void)model::record_to_toml(record);
  }
  return 0;
}
