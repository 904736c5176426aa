#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "fenwold_runtime_manager/paths.hpp"

namespace fenwold::services::daemon {

// An install, like a change of the bearer token, writes the token file and
// then the daemon's settings: two files in two folders, so a kill between
// the writes leaves them disagreeing, and every bridge call through the
// instance would be refused as unauthorized. Start and the write-plane
// resolution look before they rely on the pair.

// The token file "bridge-bearer-token.txt" in the instance's secrets folder.
std::filesystem::path bridge_token_path(
    const fenwold_runtime_manager::paths::ManagedRuntimeInstancePaths& paths);

// Whether the settings file at `settings_path` gives the daemon's bridge a
// bearer token that `token_file_text` (the token file's content, none when
// the file is missing) does not hold, white space around it aside. A
// settings file that cannot be read or parsed, or whose bridge is off, is
// the daemon's to report and disagrees with nothing.
bool bridge_token_disagrees(const std::filesystem::path& settings_path,
                            const std::optional<std::string>& token_file_text);

// bridge_token_disagrees for the instance's own token file, read whole; a
// token file that cannot be read for another reason than its absence is
// left for the bridge's callers to report.
bool install_incomplete(const std::filesystem::path& settings_path,
                        const fenwold_runtime_manager::paths::ManagedRuntimeInstancePaths& paths);

// "managed fenwoldd instance `{instance}` has an incomplete install: its
// bearer token file and settings file disagree; run `fenwold runtime
// install fenwoldd --instance {instance}` to mend it".
std::string incomplete_install_detail(std::string_view instance_id);

}  // namespace fenwold::services::daemon
