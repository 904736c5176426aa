#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "fenwold_runtime_paths/paths_error.hpp"
#include "fenwold_runtime_paths/profile.hpp"

namespace fenwold_runtime_paths {

class FenwoldRuntimeNamespace;

// The six roots a component keeps its files under.
struct FenwoldPaths {
  std::filesystem::path config;
  std::filesystem::path data;
  std::filesystem::path cache;
  std::filesystem::path logs;
  std::filesystem::path run;
  std::filesystem::path secrets;

  friend bool operator==(const FenwoldPaths&, const FenwoldPaths&) = default;

  // Each root joined with the namespace's relative path.
  FenwoldPaths namespaced(const FenwoldRuntimeNamespace& space) const;
};

// What a component is, for placing it below the roots. Directories:
// "apps", "services", "workers", "shared".
enum class FenwoldRuntimeNamespaceKind { Apps, Services, Workers, Shared };

std::string_view to_text(FenwoldRuntimeNamespaceKind kind);

// Succeeds when `name`, trimmed of white space, is one path component: not
// empty, not "." or "..", without "/" or "\". The name itself is not
// changed; the error carries it as passed.
std::expected<void, FenwoldRuntimePathsError> validate_component(std::string_view name);

// One component's place below the roots: kind directory, then name.
class FenwoldRuntimeNamespace {
 public:
  // Fails with InvalidNamespaceComponent when validate_component does.
  static std::expected<FenwoldRuntimeNamespace, FenwoldRuntimePathsError> make(
      FenwoldRuntimeNamespaceKind kind, std::string name);

  FenwoldRuntimeNamespaceKind kind() const { return kind_; }
  const std::string& name() const { return name_; }  // unchanged, untrimmed

  // The kind's directory joined with the name, such as apps/cli.
  std::filesystem::path relative_path() const;

 private:
  FenwoldRuntimeNamespace(FenwoldRuntimeNamespaceKind kind, std::string name)
      : kind_(kind), name_(std::move(name)) {}

  FenwoldRuntimeNamespaceKind kind_;
  std::string name_;
};

// The process environment the roots are derived from. Each path is the
// raw value of one variable; a variable set to "" is an empty path.
struct FenwoldHostEnvironment {
  std::optional<std::filesystem::path> home{};          // HOME
  std::optional<std::filesystem::path> app_data{};      // APPDATA
  std::optional<std::filesystem::path> local_app_data{};  // LOCALAPPDATA
  std::optional<std::filesystem::path> program_data{};  // ProgramData

  static FenwoldHostEnvironment from_current_process();
};

// Inputs some profiles require: the repo-local base root (repo_local only)
// and explicit logical roots (mobile_native only).
struct FenwoldPathOverrides {
  std::optional<std::filesystem::path> repo_local_root{};
  std::optional<FenwoldPaths> logical_roots{};
};

// Turns a profile into the six roots for one host environment and
// platform. It only computes paths; nothing is read from or created on
// disk.
struct FenwoldPathResolver {
  FenwoldHostEnvironment environment;
  FenwoldHostPlatform platform;

  // The running process's environment and the platform this program is
  // built for.
  static FenwoldPathResolver current();

  std::expected<FenwoldPaths, FenwoldRuntimePathsError> resolve(
      FenwoldPathProfile profile, const FenwoldPathOverrides& overrides) const;
};

// The secrets root of shared/identities joined with "default.json".
std::expected<std::filesystem::path, FenwoldRuntimePathsError> default_shared_identity_path(
    const FenwoldPathResolver& resolver, FenwoldPathProfile profile,
    const FenwoldPathOverrides& overrides);

// A file or folder of an older layout: reported, never moved.
struct FenwoldLegacyPathCandidate {
  std::string id;
  std::string description;
  std::filesystem::path path;         // where the old content lies
  std::filesystem::path destination;  // where it belongs now
  std::string import_hint;            // what the operator should do

  friend bool operator==(const FenwoldLegacyPathCandidate&,
                         const FenwoldLegacyPathCandidate&) = default;
};

}  // namespace fenwold_runtime_paths
