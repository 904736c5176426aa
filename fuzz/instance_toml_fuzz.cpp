// The instance record file ("instance.toml"): the input's keys read as one
// record, the way the registry reads each of its records, then written as
// the file. The file read the same way gives the record again.
#include <optional>
#include <string>
#include <string_view>

#include "fenwold_runtime_manager/instance_record_toml.hpp"
#include "support/fuzz_input.hpp"

namespace {

namespace model = fenwold_runtime_manager::model;

// The keys of `document` read as the one record of a registry.
std::optional<model::ManagedRuntimeInstanceRecord> read_record(std::string_view document) {
  std::string registry = "schema = \"fuzz\"\nschema_version = 1\n[[instances]]\n";
  registry += document;
  auto read = model::registry_from_toml(registry);
  if (!read || read->instances.size() != 1) {
    return std::nullopt;
  }
  return std::move(read->instances.front());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto record = read_record(fenwold::fuzz::as_text(data, size));
  if (!record) {
    return 0;
  }
  auto file = model::record_to_toml(*record);
  if (!file) {
    return 0;
  }
  auto again = read_record(*file);
  fenwold::fuzz::require(again && *again == *record);
  return 0;
}
