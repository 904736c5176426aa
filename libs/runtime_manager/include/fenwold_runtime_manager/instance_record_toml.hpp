#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "fenwold/platform/toml/read_error.hpp"
#include "fenwold/platform/toml/writer.hpp"
#include "fenwold_runtime_manager/instance_record.hpp"

namespace fenwold_runtime_manager::model {

// The registry as TOML text: `schema`, `schema_version`, then one
// `[[instances]]` table per record in list order, each with its keys in
// declaration order and absent optional keys left out; no records give
// `instances = []`. A path that is not UTF-8 fails.
std::expected<std::string, fenwold::platform::toml::WriteError> registry_to_toml(
    const ManagedRuntimeInstanceRegistry& registry);

// Reads registry text: `schema` and `schema_version` (u32) required,
// `instances` optional; keys neither names are skipped at every level.
std::expected<ManagedRuntimeInstanceRegistry, fenwold::platform::toml::ReadError>
registry_from_toml(std::string_view text);

// One record as a TOML document of its own ("instance.toml"): its keys at
// the root in declaration order, absent optional keys left out.
std::expected<std::string, fenwold::platform::toml::WriteError> record_to_toml(
    const ManagedRuntimeInstanceRecord& record);

}  // namespace fenwold_runtime_manager::model
