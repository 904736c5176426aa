/*
 * Turns the stored cause of a path failure into one line of text. message() hands the variant to
 * MessageOf, which has one overload for each alternative and fills in the values that the
 * alternative carries.
 */
#include "fenwold_runtime_paths/paths_error.hpp"

#include <fmt/format.h>

namespace fenwold_runtime_paths {
namespace {

// std::visit needs an overload for every alternative, so a new one in the variant does not compile
// until its text is added here.
struct MessageOf {
  std::string operator()(const FenwoldRuntimePathsError::MissingHomeDir& error) const {
    return fmt::format("interactive_user on {} requires a home directory", to_text(error.platform));
  }
  std::string operator()(const FenwoldRuntimePathsError::RelativeHomeDir& error) const {
    return fmt::format("interactive_user on {} requires an absolute home directory, HOME is `{}`",
                       to_text(error.platform), error.home);
  }
  std::string operator()(const FenwoldRuntimePathsError::MissingWindowsUserDirs&) const {
    return "interactive_user on windows requires APPDATA and LOCALAPPDATA roots";
  }
  std::string operator()(const FenwoldRuntimePathsError::MissingWindowsProgramDataDir&) const {
    return "service_host on windows requires a ProgramData root";
  }
  std::string operator()(const FenwoldRuntimePathsError::MissingRepoLocalRoot&) const {
    return "repo_local requires an explicit repo-local base root";
  }
  std::string operator()(const FenwoldRuntimePathsError::MissingMobileRoots&) const {
    return "mobile_native requires explicit logical roots";
  }
  // ServiceHost with Ios, for example, reads: service_host is not supported on ios.
  std::string operator()(const FenwoldRuntimePathsError::UnsupportedProfilePlatform& error) const {
    return fmt::format("{} is not supported on {}", to_text(error.profile),
                       to_text(error.platform));
  }
  // The value stands between backticks as it was passed, so an empty name or outer spaces can be
  // seen.
  std::string operator()(const FenwoldRuntimePathsError::InvalidNamespaceComponent& error) const {
    return fmt::format("runtime namespace `{}` must be one non-empty path component",
                       error.value);
  }
};

}  // namespace

std::string FenwoldRuntimePathsError::message() const {
  return std::visit(MessageOf{}, alternative_);
}

}  // namespace fenwold_runtime_paths
