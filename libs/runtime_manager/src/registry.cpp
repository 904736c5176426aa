/*
 * Keeps the registry of managed runtime instances in a TOML file and edits it in memory.
 * update_registry is the path for a change: it takes the file lock, loads, applies the caller's
 * change, saves and returns the result. load_registry and save_registry take no lock themselves,
 * so a caller that pairs them by hand must do its own locking. Records are identified by runtime
 * id and instance id together, and upsert_instance sorts by that pair when it adds one.
 */
#include "fenwold_runtime_manager/registry.hpp"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

#include "fenwold/platform/fs/lock.hpp"
#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "fenwold_runtime_manager/instance_record_toml.hpp"

namespace fenwold_runtime_manager::registry {

namespace {

namespace fs = fenwold::platform::fs;
using Kind = FenwoldRuntimeManagerError::Kind;

constexpr mode_t registry_directory_mode = 0777;
constexpr std::string_view not_utf8 = "stream did not contain valid UTF-8";

bool same_pair(const ManagedRuntimeInstanceRecord& record, std::string_view runtime_id,
               std::string_view instance_id) {
  return record.runtime_id == runtime_id && record.instance_id == instance_id;
}

// std::string compares its bytes as unsigned values, a prefix first.
bool registry_order(const ManagedRuntimeInstanceRecord& left,
                    const ManagedRuntimeInstanceRecord& right) {
  // The runtime id decides first and the instance id breaks ties: (a, z) comes before (b, a).
  return std::tie(left.runtime_id, left.instance_id) <
         std::tie(right.runtime_id, right.instance_id);
}

}  // namespace

std::expected<ManagedRuntimeInstanceRegistry, FenwoldRuntimeManagerError> load_registry(
    const std::filesystem::path& path) {
  auto text = fs::read_file(path);
  if (!text) {
    // A missing file is an empty registry, as on a first run. Other read errors are passed on,
    // since treating them as empty would let the next save overwrite existing records.
    if (text.error().is_not_found()) {
      return ManagedRuntimeInstanceRegistry{};
    }
    return std::unexpected(FenwoldRuntimeManagerError(
        Kind::RegistryRead, {path.string(), text.error().message()}));
  }
  // Checked before parsing, so bad bytes are reported as a read error and not as a parse error.
  if (!fenwold::platform::text::is_valid_utf8(*text)) {
    return std::unexpected(
        FenwoldRuntimeManagerError(Kind::RegistryRead, {path.string(), std::string(not_utf8)}));
  }
  auto registry = model::registry_from_toml(*text);
  if (!registry) {
    return std::unexpected(FenwoldRuntimeManagerError(
        Kind::RegistryParse, {path.string(), registry.error().message()}));
  }
  return std::move(*registry);
}

std::expected<void, FenwoldRuntimeManagerError> ensure_registry_parent(
    const std::filesystem::path& path) {
  const std::filesystem::path parent = path.parent_path();
  // A bare file name has no parent; it lies in the current folder, which needs no creating.
  if (parent.empty()) {
    return {};
  }
  if (auto created = fs::create_directories(parent, registry_directory_mode); !created) {
    return std::unexpected(FenwoldRuntimeManagerError(
        Kind::RegistryParentCreate, {parent.string(), created.error().message()}));
  }
  return {};
}

std::expected<void, FenwoldRuntimeManagerError> save_registry(
    const std::filesystem::path& path, const ManagedRuntimeInstanceRegistry& registry) {
  if (auto parent = ensure_registry_parent(path); !parent) {
    return parent;
  }
  // The text is complete before the file is touched, so a registry that cannot be serialized
  // leaves the old file in place.
  auto text = model::registry_to_toml(registry);
  if (!text) {
    return std::unexpected(
        FenwoldRuntimeManagerError(Kind::RegistrySerialize, {text.error().message()}));
  }
  // The registry names secret files but holds no secret: default mode.
  if (auto written = fs::write_file_atomic(path, *text); !written) {
    return std::unexpected(FenwoldRuntimeManagerError(
        Kind::RegistryWrite, {path.string(), written.error().message()}));
  }
  return {};
}

void upsert_instance(ManagedRuntimeInstanceRegistry& registry,
                     ManagedRuntimeInstanceRecord record) {
  auto& instances = registry.instances;
  const auto existing =
      std::find_if(instances.begin(), instances.end(), [&](const auto& candidate) {
        return same_pair(candidate, record.runtime_id, record.instance_id);
      });
  // The replacement has the same ids, so it sorts the same and can keep its place.
  if (existing != instances.end()) {
    *existing = std::move(record);
    return;
  }
  instances.push_back(std::move(record));
  std::stable_sort(instances.begin(), instances.end(), registry_order);
}

std::optional<ManagedRuntimeInstanceRecord> remove_instance(
    ManagedRuntimeInstanceRegistry& registry, std::string_view runtime_id,
    std::string_view instance_id) {
  auto& instances = registry.instances;
  const auto found =
      std::find_if(instances.begin(), instances.end(), [&](const auto& candidate) {
        return same_pair(candidate, runtime_id, instance_id);
      });
  if (found == instances.end()) {
    return std::nullopt;
  }
  ManagedRuntimeInstanceRecord removed = std::move(*found);
  instances.erase(found);
  return removed;
}

std::expected<ManagedRuntimeInstanceRegistry, FenwoldRuntimeManagerError> update_registry(
    const std::filesystem::path& path, const RegistryChange& change) {
  FENWOLD_TRY(ensure_registry_parent(path));
  const std::filesystem::path lock_path = fs::lock_path_for(path);
  // Held until the function returns, so that the load, the change and the save are one step to
  // others that take this lock. Without it two writers could load the same state, and the later
  // save would lose the other's change.
  auto lock = fs::lock_exclusive(lock_path);
  if (!lock) {
    return std::unexpected(FenwoldRuntimeManagerError(
        Kind::RegistryWrite, {lock_path.string(), lock.error().message()}));
  }
  auto registry = load_registry(path);
  if (!registry) {
    return registry;
  }
  // When the change fails, the function returns before saving and the file stays as it was.
  FENWOLD_TRY(change(*registry));
  FENWOLD_TRY(save_registry(path, *registry));
  return registry;
}

}  // namespace fenwold_runtime_manager::registry
