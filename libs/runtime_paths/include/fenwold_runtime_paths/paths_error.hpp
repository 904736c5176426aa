#pragma once

#include <string>
#include <variant>

#include "fenwold_runtime_paths/profile.hpp"

namespace fenwold_runtime_paths {

// Why roots or a namespace could not be resolved.
class FenwoldRuntimePathsError {
 public:
  struct MissingHomeDir {
    FenwoldHostPlatform platform;
  };
  // HOME is empty or relative, which would put the roots, the secrets
  // among them, under whatever folder the command runs in.
  struct RelativeHomeDir {
    FenwoldHostPlatform platform;
    std::string home;
  };
  struct MissingWindowsUserDirs {};
  struct MissingWindowsProgramDataDir {};
  struct MissingRepoLocalRoot {};
  struct MissingMobileRoots {};
  struct UnsupportedProfilePlatform {
    FenwoldPathProfile profile;
    FenwoldHostPlatform platform;
  };
  struct InvalidNamespaceComponent {
    std::string value;  // the name as passed
  };
  using Alternative =
      std::variant<MissingHomeDir, RelativeHomeDir, MissingWindowsUserDirs,
                   MissingWindowsProgramDataDir, MissingRepoLocalRoot, MissingMobileRoots,
                   UnsupportedProfilePlatform, InvalidNamespaceComponent>;

  FenwoldRuntimePathsError(Alternative alternative) : alternative_(std::move(alternative)) {}

  const Alternative& alternative() const { return alternative_; }

  // "interactive_user on {platform} requires a home directory",
  // "interactive_user on {platform} requires an absolute home directory,
  //  HOME is `{home}`",
  // "interactive_user on windows requires APPDATA and LOCALAPPDATA roots",
  // "service_host on windows requires a ProgramData root",
  // "repo_local requires an explicit repo-local base root",
  // "mobile_native requires explicit logical roots",
  // "{profile} is not supported on {platform}" or
  // "runtime namespace `{value}` must be one non-empty path component".
  std::string message() const;

 private:
  Alternative alternative_;
};

}  // namespace fenwold_runtime_paths
