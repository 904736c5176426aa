/*
 * Tells whether the bearer token file and the daemon's settings hold the same token, and words the
 * message for when they do not. install_incomplete reads the token file and passes its text, or
 * none, to bridge_token_disagrees, which reads the settings and compares.
 */
#include "services/daemon/bridge_token_agreement.hpp"

#include <fmt/format.h>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "services/daemon/managed_settings.hpp"

namespace fenwold::services::daemon {

std::filesystem::path bridge_token_path(
    const fenwold_runtime_manager::paths::ManagedRuntimeInstancePaths& paths) {
  return paths.secrets_dir / "bridge-bearer-token.txt";
}

bool bridge_token_disagrees(const std::filesystem::path& settings_path,
                            const std::optional<std::string>& token_file_text) {
  const auto text = platform::fs::read_file(settings_path);
  if (!text) {
    return false;
  }
  const auto settings = parse_managed_settings(*text);
  if (!settings) {
    return false;
  }
  const ManagedFenwolddBridge& bridge = settings->config.bridge;
  // Without a token in the settings there is nothing for the file to match, even if the file
  // exists.
  if (!bridge.enabled || !bridge.bearer_token) {
    return false;
  }
  // Only the file's text is trimmed: "abc" with a line feed after it matches a settings token of
  // "abc".
  return !token_file_text ||
         platform::text::trim_white_space(*token_file_text) != *bridge.bearer_token;
}

bool install_incomplete(const std::filesystem::path& settings_path,
                        const fenwold_runtime_manager::paths::ManagedRuntimeInstancePaths& paths) {
  auto token = platform::fs::read_file(bridge_token_path(paths));
  // Absence must go on to the comparison, where it counts as a disagreement if the settings hold a
  // token.
  if (!token && !token.error().is_not_found()) {
    return false;
  }
  return bridge_token_disagrees(settings_path,
                                token ? std::optional(std::move(*token)) : std::nullopt);
}

std::string incomplete_install_detail(std::string_view instance_id) {
  return fmt::format(
      "managed fenwoldd instance `{}` has an incomplete install: its bearer token file and "
      "settings file disagree; run `fenwold runtime install fenwoldd --instance {}` to mend it",
      instance_id, instance_id);
}

}  // namespace fenwold::services::daemon
