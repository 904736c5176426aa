#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error/runtime_error.hpp"

namespace fenwold::services::managed {

// The managed daemon's settings file "config.toml": the tables [metadata],
// [config], [config.rpc], [config.bridge] and [config.nip46], written by
// this program for the daemon to read. Keys the records do not know are
// read past and lost on the next save.

struct ManagedFenwolddMetadata {
  std::string name;
};

struct ManagedFenwolddRpc {
  std::string addr;  // host:port the daemon serves JSON-RPC on
};

struct ManagedFenwolddBridge {
  bool enabled = false;
  std::optional<std::string> bearer_token;  // present whenever enabled
  std::string delivery_policy;
  std::uint64_t publish_max_attempts = 0;
  std::optional<std::string> state_path;
};

// A missing table reads as this default; a present one needs both
// `public_jsonrpc_enabled` and `session_ttl_secs`.
struct ManagedFenwolddNip46 {
  bool public_jsonrpc_enabled = false;
  std::uint64_t session_ttl_secs = 900;
  std::vector<std::string> perms;
};

struct ManagedFenwolddConfig {
  std::vector<std::string> relays;
  std::optional<std::string> logs_dir;
  ManagedFenwolddRpc rpc;
  ManagedFenwolddBridge bridge;
  ManagedFenwolddNip46 nip46;
};

struct ManagedFenwolddSettingsFile {
  ManagedFenwolddMetadata metadata;
  ManagedFenwolddConfig config;
};

// The keys `runtime config set` may change, in the order its refusal of
// another key lists them.
inline constexpr std::array<std::string_view, 6> settable_keys{
    "metadata.name",        "config.logs_dir",           "config.rpc.addr",
    "config.bridge.enabled", "config.bridge.bearer_token", "config.bridge.state_path"};

// The settings as TOML text: tables in the order above, [config] only
// when it holds `relays` or `logs_dir`, empty lists and absent values left
// out, lists of two or more spread one value a line.
std::expected<std::string, std::string> managed_settings_text(
    const ManagedFenwolddSettingsFile& settings);

// managed_settings_text for the file at `path`, failing with the message
// "serialize managed fenwoldd config {path}: {cause}" (a path held in the
// settings that is not UTF-8, say): lets a caller learn before any write
// that the settings can be saved.
std::expected<std::string, error::RuntimeError> managed_settings_document(
    const std::filesystem::path& path, const ManagedFenwolddSettingsFile& settings);

// Replaces the file at `path` whole with the settings, owner-only (0600)
// from its first byte since it holds the bearer token, through a temporary
// sibling. Failures: the message "serialize managed fenwoldd config {path}:
// {cause}" (nothing written), the runtime manager errors "create directory
// {}: {}" and "write managed file {}: {}".
std::expected<void, error::RuntimeError> save_managed_fenwoldd_settings(
    const std::filesystem::path& path, const ManagedFenwolddSettingsFile& settings);

// Reads the settings from TOML text. The error is the reader's report with
// its line and column but without the source line, which may hold the
// bearer token.
std::expected<ManagedFenwolddSettingsFile, std::string> parse_managed_settings(
    std::string_view text);

// The URL the client calls for a listen address: the address trimmed,
// unchanged when it holds "://", else after "http://". A blank address
// fails with the message "managed rpc addr must not be empty".
std::expected<std::string, error::RuntimeError> rpc_addr_to_http_url(std::string_view addr);

// `value` trimmed; a blank one fails with the message "managed config key
// `{key}` must not be empty".
std::expected<std::string, error::RuntimeError> non_empty_value(std::string_view key,
                                                                 std::string_view value);

}  // namespace fenwold::services::managed
