/*
 * Converts a draft's scope to and from its word, also reading a table whose single key is that
 * word and whose value is an empty table.
 */
#include "services/farm/farm_config_document.hpp"

#include "fenwold/platform/json/variant_names.hpp"

namespace fenwold::platform::json {

using services::farm::farm_config_scope_names;
using services::farm::FarmConfigScope;

Value Codec<FarmConfigScope>::write(FarmConfigScope scope) {
  return Value(std::string(services::farm::to_string(scope)));
}

std::expected<FarmConfigScope, DecodeError> Codec<FarmConfigScope>::read(const Value& value) {
  if (value.if_string() == nullptr && value.if_object() == nullptr) {
    return std::unexpected(invalid_type(value, "enum FarmConfigScope"));
  }
  // TOML has no null, so the table form's unit value is an empty table.
  if (const Object* members = value.if_object(); members != nullptr && members->size() == 1) {
    const Object* unit = members->front().value.if_object();
    if (unit != nullptr && unit->empty()) {
      // The key is read again as a plain string, keeping its position for errors; being a string,
      // it cannot recurse further.
      Value name(members->front().key);
      name.set_position(members->front().key_position);
      return read(name);
    }
  }
  // The cast needs the names in enumerator order: "workspace" is index 1, hence Workspace.
  return convert_decoded(read_variant_name(value, farm_config_scope_names),
                         [](std::size_t index) { return static_cast<FarmConfigScope>(index); });
}

}  // namespace fenwold::platform::json
