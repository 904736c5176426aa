#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "fenwold_runtime_manager/error.hpp"
#include "fenwold_runtime_manager/instance_record.hpp"

namespace fenwold_runtime_manager::registry {

using error::FenwoldRuntimeManagerError;
using model::ManagedRuntimeInstanceRecord;
using model::ManagedRuntimeInstanceRegistry;

// The registry at `path`, records in file order. A missing file is the
// default registry and is not created. Failures: RegistryRead (the file
// cannot be read or is not UTF-8), RegistryParse (the text is no registry).
std::expected<ManagedRuntimeInstanceRegistry, FenwoldRuntimeManagerError> load_registry(
    const std::filesystem::path& path);

// Replaces the file at `path` whole with `registry`, creating missing
// parent folders first; the file is written to a temporary sibling and
// renamed into place, so a failed save leaves the old file whole.
// Failures: RegistryParentCreate, RegistrySerialize (nothing is written),
// RegistryWrite.
std::expected<void, FenwoldRuntimeManagerError> save_registry(
    const std::filesystem::path& path, const ManagedRuntimeInstanceRegistry& registry);

// Creates the parent folder of `path` and its missing ancestors; a bare
// file name needs none. Failure: RegistryParentCreate naming the folder.
std::expected<void, FenwoldRuntimeManagerError> ensure_registry_parent(
    const std::filesystem::path& path);

// Replaces the first record with the same (runtime_id, instance_id) where
// it stands; otherwise appends `record` and sorts the list stably by
// runtime_id, then instance_id, in byte order.
void upsert_instance(ManagedRuntimeInstanceRegistry& registry,
                     ManagedRuntimeInstanceRecord record);

// Takes out the first record with this pair, keeping the others in order.
std::optional<ManagedRuntimeInstanceRecord> remove_instance(
    ManagedRuntimeInstanceRegistry& registry, std::string_view runtime_id,
    std::string_view instance_id);

using RegistryChange =
    std::function<std::expected<void, FenwoldRuntimeManagerError>(ManagedRuntimeInstanceRegistry&)>;

// One load-change-save of the registry at `path`, under an exclusive lock
// on its sibling "{path}.lock" so that commands running at once each see
// the others' changes. When `change` fails nothing is saved and its error
// is returned. Returns the registry as saved. A lock that cannot be taken
// fails with RegistryWrite naming the lock file.
std::expected<ManagedRuntimeInstanceRegistry, FenwoldRuntimeManagerError> update_registry(
    const std::filesystem::path& path, const RegistryChange& change);

}  // namespace fenwold_runtime_manager::registry
