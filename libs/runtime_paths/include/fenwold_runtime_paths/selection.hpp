#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "fenwold_runtime_paths/paths.hpp"

namespace fenwold_runtime_paths {

// Why a caller's profile choice gives no overrides.
class FenwoldRuntimePathSelectionError {
 public:
  struct InvalidProfile {
    std::string value;
  };
  struct MissingRepoLocalRoot {
    std::string profile_label;
    std::string root_label;
  };
  using Alternative = std::variant<InvalidProfile, MissingRepoLocalRoot, FenwoldRuntimePathsError>;

  FenwoldRuntimePathSelectionError(Alternative alternative)
      : alternative_(std::move(alternative)) {}

  const Alternative& alternative() const { return alternative_; }

  // "profile must be `interactive_user`, `service_host`, `repo_local`, or
  // `mobile_native`; found `{value}`", "{root label} must be set when
  // {profile label}=repo_local", or the paths error's message.
  std::string message() const;

 private:
  Alternative alternative_;
};

// The profile text exactly (no trimming, case-sensitive).
std::expected<FenwoldPathProfile, FenwoldRuntimePathSelectionError> parse_profile_value(
    std::string_view text);

// A caller's choice of profile and repo-local root, with where each came
// from.
struct FenwoldRuntimePathSelection {
  FenwoldPathProfile profile;
  std::string profile_source;
  std::optional<std::filesystem::path> repo_local_root;
  std::optional<std::string> repo_local_root_source;  // present with the root

  static std::expected<FenwoldRuntimePathSelection, FenwoldRuntimePathSelectionError>
  from_profile_value(std::string_view text, std::optional<std::filesystem::path> root);

  // Both sources labelled "caller".
  static FenwoldRuntimePathSelection caller(FenwoldPathProfile profile,
                                            std::optional<std::filesystem::path> root);

  // Empty overrides for every profile but repo_local; repo_local carries
  // its root, or fails naming both labels when there is none.
  std::expected<FenwoldPathOverrides, FenwoldRuntimePathSelectionError> overrides_with_labels(
      std::string_view profile_label, std::string_view root_label) const;

  // overrides_with_labels("caller_profile", "caller_repo_local_root").
  std::expected<FenwoldPathOverrides, FenwoldRuntimePathSelectionError> caller_overrides() const;
};

}  // namespace fenwold_runtime_paths
