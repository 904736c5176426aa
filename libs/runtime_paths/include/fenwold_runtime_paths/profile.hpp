#pragma once

#include <string_view>

namespace fenwold_runtime_paths {

// Which layout of roots a component lives in. Text forms
// "interactive_user", "service_host", "repo_local", "mobile_native".
enum class FenwoldPathProfile { InteractiveUser, ServiceHost, RepoLocal, MobileNative };

// The platform the roots are laid out for. Text forms "linux", "macos",
// "windows", "android", "ios".
enum class FenwoldHostPlatform { Linux, Macos, Windows, Android, Ios };

std::string_view to_text(FenwoldPathProfile profile);
std::string_view to_text(FenwoldHostPlatform platform);

}  // namespace fenwold_runtime_paths
