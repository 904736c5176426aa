/*
 * Tells whether a managed daemon's settings file and bearer token file can be relied on, and keeps
 * the marker file that shows a config set was cut short. A config set is bracketed by
 * mark_set_unfinished and mark_set_finished, and both fault checks look for that marker before
 * they open the settings. They then read the settings whole and compare the token in them with the
 * one on disk, or with the one the caller already holds. A fault comes back as a sentence that
 * carries its own mending command. Nothing is cached, so a check sees the files as they are when
 * it runs.
 */
#include "services/managed/daemon_files_check.hpp"

#include <algorithm>
#include <expected>

#include <fmt/format.h>

#include "error/library_errors.hpp"
#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/status.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_runtime_manager/error.hpp"
#include "services/managed/managed_settings.hpp"

namespace fenwold::services::managed {

namespace {

using fenwold_runtime_manager::error::FenwoldRuntimeManagerError;
using Kind = FenwoldRuntimeManagerError::Kind;

// A cause on one line, as a detail is shown: a parse report spans several.
std::string one_line(std::string_view cause) {
  std::string line(cause);
  // The search goes on from the replacement, which holds no line end itself, so the loop always
  // ends: "a\nb" becomes "a; b".
  for (std::size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at)) {
    line.replace(at, 1, "; ");
  }
  return line;
}

// `file` is the noun shown before the path, "settings file" or "bearer token file". The instance
// id is used twice, once to name the instance and once inside the install command.
std::string damaged(std::string_view instance_id, std::string_view file,
                    const std::filesystem::path& path, std::string_view cause) {
  return fmt::format(
      "managed fenwoldd instance `{}` has a damaged {} {}: {}; remove it and run `fenwold runtime "
      "install fenwoldd --instance {}` to write it anew",
      instance_id, file, path.string(), one_line(cause), instance_id);
}

// The marker's key when it names one config set may change; a marker that
// cannot be read still tells that a set was cut short.
std::optional<std::string> unfinished_set_fault(std::string_view instance_id,
                                                const std::filesystem::path& settings_path) {
  // This also holds when the marker's place could not be looked at, so the read below may fail
  // although a marker was reported.
  if (!set_left_unfinished(settings_path)) {
    return std::nullopt;
  }
  // A failed read is not reported on its own: the key stays empty and the message takes the
  // wording without a key.
  const auto text = platform::fs::read_file(unfinished_set_marker(settings_path));
  const std::string_view key =
      text ? platform::text::trim_white_space(*text) : std::string_view();
  // The marker's text is repeated to the user only when it equals one of settable_keys. Other
  // content, such as a terminal escape sequence, never reaches the message.
  const bool named = std::ranges::find(settable_keys, key) != settable_keys.end();
  const std::string repeat =
      named ? fmt::format("repeat `fenwold runtime config set fenwoldd {} … --instance {}`", key,
                          instance_id)
            : fmt::format("repeat the `fenwold runtime config set fenwoldd … --instance {}` that "
                          "was cut short",
                          instance_id);
  return fmt::format(
      "managed fenwoldd instance `{}` has an unfinished `runtime config set`{}: its settings, "
      "bearer token file, instance record and registry may disagree; {} or run `fenwold runtime "
      "install fenwoldd --instance {}` to mend it",
      instance_id, named ? fmt::format(" of `{}`", key) : std::string(), repeat, instance_id);
}

// The settings, read whole, or why they cannot be relied on.
std::expected<ManagedFenwolddSettingsFile, std::string> read_settings(
    std::string_view instance_id, const std::filesystem::path& settings_path) {
  const auto text = platform::fs::read_file(settings_path);
  if (!text) {
    // A missing file gets its own sentence because there is nothing to remove first, which is what
    // damaged() tells the user to do.
    if (text.error().is_not_found()) {
      return std::unexpected(fmt::format(
          "managed fenwoldd instance `{}` has no settings file {}; run `fenwold runtime install "
          "fenwoldd --instance {}` to write it anew",
          instance_id, settings_path.string(), instance_id));
    }
    return std::unexpected(
        damaged(instance_id, "settings file", settings_path, text.error().message()));
  }
  // A parse report puts its position and its reason on separate lines; damaged() joins them with
  // "; " to keep the fault on one line.
  auto settings = parse_managed_settings(*text);
  if (!settings) {
    return std::unexpected(damaged(instance_id, "settings file", settings_path, settings.error()));
  }
  return std::move(*settings);
}

// The bearer token the settings give the bridge, when it is on.
std::optional<std::string_view> required_token(const ManagedFenwolddSettingsFile& settings) {
  // The returned view points into `settings`, so the caller must keep the settings alive while
  // using it. A bridge that is on but has no token also gives none, and then there is nothing to
  // compare.
  const ManagedFenwolddBridge& bridge = settings.config.bridge;
  if (!bridge.enabled || !bridge.bearer_token) {
    return std::nullopt;
  }
  return *bridge.bearer_token;
}

}  // namespace

std::filesystem::path bridge_token_path(
    const fenwold_runtime_manager::paths::ManagedRuntimeInstancePaths& paths) {
  return paths.secrets_dir / "bridge-bearer-token.txt";
}

std::filesystem::path unfinished_set_marker(const std::filesystem::path& settings_path) {
  std::filesystem::path marker = settings_path;
  // += appends to the file name itself, where /= would start a new path component: "config.toml"
  // becomes "config.toml.unfinished-set" in the same folder.
  marker += ".unfinished-set";
  return marker;
}

bool set_left_unfinished(const std::filesystem::path& settings_path) {
  const auto exists = platform::fs::path_exists(unfinished_set_marker(settings_path));
  // A lookup that fails counts as unfinished, so doubt leads to a reported fault and not to files
  // being relied on.
  return !exists || *exists;
}

std::expected<void, error::RuntimeError> mark_set_unfinished(
    const std::filesystem::path& settings_path, std::string_view key) {
  const std::filesystem::path marker = unfinished_set_marker(settings_path);
  // The key is the marker's whole content; unfinished_set_fault reads it back to name the command
  // to repeat. A caller that gets an error here has not yet changed a managed file, provided it
  // keeps to the order of marking first.
  if (auto written = platform::fs::write_file_atomic(marker, key); !written) {
    return std::unexpected(error::manager_error(
        FenwoldRuntimeManagerError{Kind::ManagedFileWrite, {marker.string(), written.error().message()}}));
  }
  return {};
}

std::expected<void, error::RuntimeError> mark_set_finished(
    const std::filesystem::path& settings_path) {
  const std::filesystem::path marker = unfinished_set_marker(settings_path);
  // A marker that is already gone is the wanted state, so finishing twice succeeds. Any other
  // failure has to be told, because a marker left behind makes later checks report an unfinished
  // set.
  if (auto removed = platform::fs::remove_file(marker);
      !removed && !removed.error().is_not_found()) {
    return std::unexpected(error::manager_error(
        FenwoldRuntimeManagerError{Kind::ManagedPathRemove, {marker.string(), removed.error().message()}}));
  }
  return {};
}

std::optional<std::string> daemon_files_fault(std::string_view instance_id,
                                              const std::filesystem::path& settings_path,
                                              const std::filesystem::path& token_path) {
  // The marker comes first because a set cut short can itself leave the two tokens different,
  // which would otherwise be reported as an incomplete install without naming the set to repeat.
  if (auto unfinished = unfinished_set_fault(instance_id, settings_path)) {
    return unfinished;
  }
  const auto settings = read_settings(instance_id, settings_path);
  if (!settings) {
    return settings.error();
  }
  const std::optional<std::string_view> required = required_token(*settings);
  // With no token required the token file is not even opened, so a missing or stale one is no
  // fault.
  if (!required) {
    return std::nullopt;
  }
  const auto token = platform::fs::read_file(token_path);
  // Absence is let through to the next test, where it counts as an incomplete install; a file that
  // is there but unreadable is reported as damaged.
  if (!token && !token.error().is_not_found()) {
    return damaged(instance_id, "bearer token file", token_path, token.error().message());
  }
  // The test for a missing file must stay first, since *token may only be read when there is one.
  // Trimming lets a file holding "abc\n" match the token "abc".
  if (!token || platform::text::trim_white_space(*token) != *required) {
    return incomplete_install_detail(instance_id);
  }
  return std::nullopt;
}

std::optional<std::string> daemon_files_fault_for_token(std::string_view instance_id,
                                                        const std::filesystem::path& settings_path,
                                                        std::string_view token) {
  if (auto unfinished = unfinished_set_fault(instance_id, settings_path)) {
    return unfinished;
  }
  // Settings that cannot be read are start's to refuse: a daemon that
  // runs started with others.
  const auto settings = read_settings(instance_id, settings_path);
  if (!settings) {
    return std::nullopt;
  }
  const std::optional<std::string_view> required = required_token(*settings);
  // When the settings require no token, whatever token the caller read is accepted.
  if (required && platform::text::trim_white_space(token) != *required) {
    return incomplete_install_detail(instance_id);
  }
  return std::nullopt;
}

// Both checks return this same sentence, so a token mismatch reads alike wherever it is noticed.
std::string incomplete_install_detail(std::string_view instance_id) {
  return fmt::format(
      "managed fenwoldd instance `{}` has an incomplete install: its bearer token file and "
      "settings file disagree; run `fenwold runtime install fenwoldd --instance {}` to mend it",
      instance_id, instance_id);
}

}  // namespace fenwold::services::managed
