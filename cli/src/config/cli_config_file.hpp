#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error/runtime_error.hpp"

namespace fenwold::config {

// The `relay` table of a configuration file.
struct RelayFileConfig {
  std::optional<std::vector<std::string>> urls{};
  std::optional<std::string> publish_policy{};
  friend bool operator==(const RelayFileConfig&, const RelayFileConfig&) = default;
};

// The `pemb` table.
struct PembFileConfig {
  std::optional<bool> enabled{};
  std::optional<std::filesystem::path> executable{};
  friend bool operator==(const PembFileConfig&, const PembFileConfig&) = default;
};

// The `rpc` table; a file never carries the bearer token.
struct RpcFileConfig {
  std::optional<std::string> url{};
  friend bool operator==(const RpcFileConfig&, const RpcFileConfig&) = default;
};

// One `[[capability_binding]]` entry, strings as written.
struct CapabilityBindingFileConfig {
  std::string capability;
  std::string provider;
  std::string target_kind;
  std::string target;
  std::optional<std::string> managed_account_ref{};
  std::optional<std::string> signer_session_ref{};
  friend bool operator==(const CapabilityBindingFileConfig&,
                         const CapabilityBindingFileConfig&) = default;
};

// One configuration file ("config.toml"): every section optional, values
// unchecked beyond their TOML types.
struct CliConfigFile {
  std::optional<RelayFileConfig> relay{};
  std::optional<PembFileConfig> pemb{};
  std::optional<RpcFileConfig> rpc{};
  std::optional<std::vector<CapabilityBindingFileConfig>> capability_binding{};
  friend bool operator==(const CliConfigFile&, const CliConfigFile&) = default;
};

// The two files a resolution reads; absent when there is no file.
struct ConfigFiles {
  std::optional<CliConfigFile> user{};
  std::optional<CliConfigFile> workspace{};
};

// Reads TOML text into a CliConfigFile; blank text is an empty file. The
// error is the TOML reader's report, naming line and column.
std::expected<CliConfigFile, std::string> parse_cli_config_text(std::string_view text);

// Nothing when no entry can be seen at `path`; else the file read and
// parsed, or "failed to read config file {path}: {cause}" or "failed to
// parse config file {path}: {cause}".
std::expected<std::optional<CliConfigFile>, error::RuntimeError> load_cli_config_file(
    const std::filesystem::path& path);

}  // namespace fenwold::config
