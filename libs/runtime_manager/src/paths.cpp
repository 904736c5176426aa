/*
 * Turns the contract's path tables into concrete locations, first those shared by all instances of
 * a mode and then those of one instance. resolve_shared_paths checks the mode and profile,
 * resolves the root folders and joins each with a relative path from the contract;
 * resolve_instance_paths takes that result and adds the runtime and instance ids. Paths are only
 * computed here: no folder is created or looked at by this code. Failures come back as error
 * values, and ids are checked before they become part of a path.
 */
#include "fenwold/platform/result/try.hpp"
#include "fenwold_runtime_manager/paths.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace fenwold_runtime_manager::paths {

namespace {

using fenwold_runtime_paths::FenwoldPaths;
using Kind = FenwoldRuntimeManagerError::Kind;

struct RootClass {
  std::string_view name;
  std::filesystem::path FenwoldPaths::*root;
};

// The names are matched exactly and with case. A new class needs a row here as well as a field in
// FenwoldPaths.
constexpr std::array<RootClass, 6> root_classes{{
    {"config", &FenwoldPaths::config},
    {"data", &FenwoldPaths::data},
    {"cache", &FenwoldPaths::cache},
    {"logs", &FenwoldPaths::logs},
    {"run", &FenwoldPaths::run},
    {"secrets", &FenwoldPaths::secrets},
}};

// The seven (class, relative path) pairs of a path table, each with the
// field of ManagedRuntimeSharedPaths it fills, in that record's order.
using PathPair = std::pair<std::string model::ManagementPathContract::*,
                           std::string model::ManagementPathContract::*>;
struct SharedLocation {
  PathPair pair;
  std::filesystem::path ManagedRuntimeSharedPaths::*location;
};

using P = model::ManagementPathContract;
using S = ManagedRuntimeSharedPaths;
// The class comes first in each pair and the relative path second. Both are plain strings, so a
// swapped pair would compile and then fail in root_class_path, which would look up the relative
// path as a class name.
const std::array<SharedLocation, 7> shared_locations{{
    {{&P::instance_registry_root_class, &P::instance_registry_rel}, &S::instance_registry_path},
    {{&P::artifact_cache_root_class, &P::artifact_cache_rel}, &S::artifact_cache_dir},
    {{&P::install_root_class, &P::install_root_rel}, &S::install_root},
    {{&P::state_root_class, &P::state_root_rel}, &S::state_root},
    {{&P::logs_root_class, &P::logs_root_rel}, &S::logs_root},
    {{&P::run_root_class, &P::run_root_rel}, &S::run_root},
    {{&P::secrets_root_class, &P::secrets_namespace_rel}, &S::secrets_root},
}};

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative, fall below
// 0x20 and be taken for a control character.
bool is_control(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value < 0x20 || value == 0x7f;
}

}  // namespace

// `relative` must not be absolute, because operator/ would then drop the root. With class "config"
// and "shared/runtime-manager/instances.toml" the result is that file below the config root.
std::expected<std::filesystem::path, FenwoldRuntimeManagerError> root_class_path(
    const FenwoldPaths& roots, std::string_view root_class, std::string_view relative) {
  for (const RootClass& candidate : root_classes) {
    if (candidate.name == root_class) {
      return roots.*candidate.root / relative;
    }
  }
  return std::unexpected(
      FenwoldRuntimeManagerError(Kind::RootClassUnknown, {std::string(root_class)}));
}

std::expected<ManagedRuntimeSharedPaths, FenwoldRuntimeManagerError> resolve_shared_paths(
    const FenwoldRuntimeManagementContract& contract,
    const fenwold_runtime_paths::FenwoldPathResolver& resolver,
    fenwold_runtime_paths::FenwoldPathProfile profile,
    const fenwold_runtime_paths::FenwoldPathOverrides& overrides, std::string_view mode_name) {
  // The checks run in a fixed order and the first to fail decides the error: mode, profile, roots,
  // path table, then root classes.
  const std::string mode_text(mode_name);
  const auto mode = contract.mode.find(mode_text);
  if (mode == contract.mode.end()) {
    return std::unexpected(FenwoldRuntimeManagerError(Kind::ModeNotFound, {mode_text}));
  }
  const std::string_view profile_text = fenwold_runtime_paths::to_text(profile);
  const auto& supported = mode->second.supported_profiles;
  if (std::find(supported.begin(), supported.end(), profile_text) == supported.end()) {
    return std::unexpected(FenwoldRuntimeManagerError(Kind::ModeProfileUnsupported,
                                                      {mode_text, std::string(profile_text)}));
  }
  auto roots = resolver.resolve(profile, overrides);
  if (!roots) {
    return std::unexpected(FenwoldRuntimeManagerError(Kind::Paths, {roots.error().message()}));
  }
  const auto table = contract.paths.find(mode_text);
  if (table == contract.paths.end()) {
    return std::unexpected(FenwoldRuntimeManagerError(Kind::ModePathsMissing, {mode_text}));
  }
  ManagedRuntimeSharedPaths shared;
  for (const SharedLocation& location : shared_locations) {
    auto path = root_class_path(*roots, table->second.*location.pair.first,
                                table->second.*location.pair.second);
    // One unknown class ends the whole call, so a caller never receives a partly filled record.
    FENWOLD_TRY(path);
    shared.*location.location = std::move(*path);
  }
  return shared;
}

std::expected<void, FenwoldRuntimeManagerError> validate_id_component(std::string_view what,
                                                                      std::string_view id) {
  // An id must stay a single folder name: a separator would add levels, and "." or ".." would
  // point at the parent folder or above it. The backslash is refused on every platform, not just
  // where it separates folders.
  const bool normal = !id.empty() && id != "." && id != ".." &&
                      id.find_first_of("/\\") == std::string_view::npos &&
                      std::none_of(id.begin(), id.end(), is_control);
  if (!normal) {
    return std::unexpected(
        FenwoldRuntimeManagerError(Kind::IdNotPathComponent, {std::string(what), std::string(id)}));
  }
  return {};
}

std::expected<ManagedRuntimeInstancePaths, FenwoldRuntimeManagerError> resolve_instance_paths(
    const ManagedRuntimeSharedPaths& shared, std::string_view runtime_id,
    std::string_view instance_id) {
  FENWOLD_TRY(validate_id_component("runtime", runtime_id));
  FENWOLD_TRY(validate_id_component("instance", instance_id));
  // Both ids are needed, so two runtimes may each have an instance called "local". With fenwoldd
  // and local, install_dir becomes install_root/fenwoldd/local.
  const std::filesystem::path relative = std::filesystem::path(runtime_id) / instance_id;
  ManagedRuntimeInstancePaths paths;
  paths.install_dir = shared.install_root / relative;
  paths.state_dir = shared.state_root / relative;
  paths.logs_dir = shared.logs_root / relative;
  paths.run_dir = shared.run_root / relative;
  paths.secrets_dir = shared.secrets_root / relative;
  // The file paths build on the folders set above, so they have to come after them.
  paths.pid_file_path = paths.run_dir / "runtime.pid";
  paths.stdout_log_path = paths.logs_dir / "stdout.log";
  paths.stderr_log_path = paths.logs_dir / "stderr.log";
  paths.metadata_path = paths.state_dir / "instance.toml";
  return paths;
}

// Compares the text of the paths only and does not follow symbolic links. A folder does not lie
// below itself.
bool lies_below(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const std::filesystem::path relative =
      path.lexically_normal().lexically_relative(folder.lexically_normal());
  // For the folder /a, the path /a/b/../c gives "c" and passes, /a gives "." and /ab gives
  // "../ab", which both fail. The result is empty when no relation can be formed, such as between
  // an absolute and a relative path.
  return !relative.empty() && relative != "." && *relative.begin() != "..";
}

}  // namespace fenwold_runtime_manager::paths
