#pragma once

#include <filesystem>
#include <string_view>

namespace fenwold::e2e {

// The one archive name `runtime install` takes from the artifact cache.
inline constexpr std::string_view daemon_archive_name =
    "fenwoldd-0.3.1-aarch64-apple-darwin.tar.gz";

// The runtime manager's folder of the root class `root` ("data", "cache",
// "run", ...) under `home`.
inline std::filesystem::path runtime_manager_folder(const std::filesystem::path& home,
                                                    std::string_view root) {
  return home / ".fenwold" / root / "shared/runtime-manager";
}

// Where `runtime install` looks for the daemon's archive under `home`.
inline std::filesystem::path daemon_cache(const std::filesystem::path& home) {
  return runtime_manager_folder(home, "cache") / "artifacts/fenwoldd";
}

}  // namespace fenwold::e2e
