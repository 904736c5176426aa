#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "fenwold_runtime_manager/paths.hpp"
#include "error/runtime_error.hpp"

namespace fenwold::services::managed {

// An install, like `runtime config set`, writes the daemon's settings, the
// bearer token file, the instance record and the registry: files in several
// folders, so a kill between two writes leaves them disagreeing, and a
// damaged file would reach the daemon or every bridge call. Start, the
// write-plane resolution and `runtime config show` look before they rely
// on them.

// The token file "bridge-bearer-token.txt" in the instance's secrets folder.
std::filesystem::path bridge_token_path(
    const fenwold_runtime_manager::paths::ManagedRuntimeInstancePaths& paths);

// "{settings}.unfinished-set" beside the settings file: a config set
// writes it, naming its key, before its first write and removes it after
// its last, so that one cut short is seen by everything that reads the
// files afterwards.
std::filesystem::path unfinished_set_marker(const std::filesystem::path& settings_path);

// Whether the marker of a config set on the settings at `settings_path` is
// there (or something at its place that cannot be looked at).
bool set_left_unfinished(const std::filesystem::path& settings_path);

// Puts down the marker of a config set of `key` on the settings at
// `settings_path`. Failure: the runtime manager error "write managed file
// {marker}: {cause}".
std::expected<void, error::RuntimeError> mark_set_unfinished(
    const std::filesystem::path& settings_path, std::string_view key);

// Removes the marker, once every file is written; none there is fine.
// Failure: the runtime manager error "remove managed path {marker}: {cause}".
std::expected<void, error::RuntimeError> mark_set_finished(
    const std::filesystem::path& settings_path);

// What makes the instance's daemon files unfit to rely on, as one sentence
// that names the file, the cause and the mend; none when they are fit.
// Checked in this order: a config set cut short ("... has an unfinished
// `runtime config set` ..."); a settings file that is missing, cannot be
// read whole (not a regular file, a dangling link, larger than the read
// bound, ...) or does not parse ("... has a damaged settings file {path}:
// {cause}; ..."); with the bridge on and a token in the settings, a token
// file that cannot be read for another reason than its absence ("... has a
// damaged bearer token file ...") or does not hold that token, white space
// around it aside (incomplete_install_detail).
std::optional<std::string> daemon_files_fault(std::string_view instance_id,
                                              const std::filesystem::path& settings_path,
                                              const std::filesystem::path& token_path);

// daemon_files_fault for the write plane, which has read the token already
// (from the file the registry names): a config set cut short, or settings
// whose token `token` is not. Settings that cannot be read or parsed are
// start's to refuse: a daemon that runs started with others.
std::optional<std::string> daemon_files_fault_for_token(std::string_view instance_id,
                                                        const std::filesystem::path& settings_path,
                                                        std::string_view token);

// "managed fenwoldd instance `{instance}` has an incomplete install: its
// bearer token file and settings file disagree; run `fenwold runtime
// install fenwoldd --instance {instance}` to mend it".
std::string incomplete_install_detail(std::string_view instance_id);

}  // namespace fenwold::services::managed
