/*
 * Turns a caller's profile word and optional root into the overrides that path resolution takes.
 * The word is parsed first, then caller() stores the profile and root with a note of where each
 * came from, and caller_overrides() decides whether the root is passed on. A missing root is
 * therefore reported when overrides are asked for, not when the selection is built.
 */
#include "fenwold/platform/result/try.hpp"
#include "fenwold_runtime_paths/selection.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace fenwold_runtime_paths {
namespace {

using Error = FenwoldRuntimePathSelectionError;

// These are the same words to_text gives, so a profile's text parses back to it. A new profile
// needs an entry here and a mention in the InvalidProfile message.
constexpr std::array<std::pair<std::string_view, FenwoldPathProfile>, 4> profile_words{{
    {"repo_local", FenwoldPathProfile::RepoLocal},
    {"service_host", FenwoldPathProfile::ServiceHost},
    {"mobile_native", FenwoldPathProfile::MobileNative},
    {"interactive_user", FenwoldPathProfile::InteractiveUser},
}};

// std::visit needs an overload for every alternative of the error, so one without a match here
// does not compile.
struct MessageOf {
  std::string operator()(const Error::InvalidProfile& error) const {
    return fmt::format(
        "profile must be `interactive_user`, `service_host`, `repo_local`, or `mobile_native`; "
        "found `{}`",
        error.value);
  }
  std::string operator()(const Error::MissingRepoLocalRoot& error) const {
    return fmt::format("{} must be set when {}=repo_local", error.root_label,
                       error.profile_label);
  }
  std::string operator()(const FenwoldRuntimePathsError& error) const { return error.message(); }
};

template <class Alternative>
std::unexpected<Error> fail(Alternative alternative) {
  return std::unexpected(Error(std::move(alternative)));
}

}  // namespace

std::string FenwoldRuntimePathSelectionError::message() const {
  return std::visit(MessageOf{}, alternative_);
}

std::expected<FenwoldPathProfile, Error> parse_profile_value(std::string_view text) {
  for (const auto& [word, profile] : profile_words) {
    // The comparison is exact: case and surrounding spaces count, so ` repo_local` is refused.
    if (word == text) {
      return profile;
    }
  }
  return fail(Error::InvalidProfile{std::string(text)});
}

std::expected<FenwoldRuntimePathSelection, Error> FenwoldRuntimePathSelection::from_profile_value(
    std::string_view text, std::optional<std::filesystem::path> root) {
  auto profile = parse_profile_value(text);
  FENWOLD_TRY(profile);
  return caller(*profile, std::move(root));
}

FenwoldRuntimePathSelection FenwoldRuntimePathSelection::caller(
    FenwoldPathProfile profile, std::optional<std::filesystem::path> root) {
  std::optional<std::string> root_source;
  // The source is set only along with a root, so the two are either both present or both empty.
  if (root) {
    root_source = "caller";
  }
  return FenwoldRuntimePathSelection{profile, "caller", std::move(root), std::move(root_source)};
}

std::expected<FenwoldPathOverrides, Error> FenwoldRuntimePathSelection::overrides_with_labels(
    std::string_view profile_label, std::string_view root_label) const {
  // Other profiles get empty overrides and no error, even when a root was given.
  if (profile != FenwoldPathProfile::RepoLocal) {
    return FenwoldPathOverrides{};
  }
  if (!repo_local_root) {
    return fail(
        Error::MissingRepoLocalRoot{std::string(profile_label), std::string(root_label)});
  }
  return FenwoldPathOverrides{.repo_local_root = repo_local_root, .logical_roots = std::nullopt};
}

std::expected<FenwoldPathOverrides, Error> FenwoldRuntimePathSelection::caller_overrides() const {
  // These labels appear only in the error: `caller_repo_local_root must be set when
  // caller_profile=repo_local`.
  return overrides_with_labels("caller_profile", "caller_repo_local_root");
}

}  // namespace fenwold_runtime_paths
