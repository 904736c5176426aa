#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/output_format.hpp"
#include "error/runtime_error.hpp"
#include "output/output_config.hpp"
#include "fenwold_secret_vault/backend.hpp"
#include "config/bearer_token.hpp"
#include "config/capability_binding.hpp"
#include "config/env_values.hpp"
#include "config/environment.hpp"
#include "config/paths_config.hpp"
#include "config/relay_config.hpp"

namespace fenwold::cli {
struct CliArgs;
}  // namespace fenwold::cli

namespace fenwold::config {

using cli::OutputFormat;
using fenwold_secret_vault::backend::FenwoldSecretBackend;

// Whether prompts and confirmations are possible.
struct InteractionConfig {
  bool input_enabled = true;
  bool assume_yes = false;
  bool stdin_tty = false;
  bool stdout_tty = false;
  bool prompts_allowed = false;        // input enabled and both streams terminals
  bool confirmations_allowed = false;  // prompts allowed and yes not assumed
};

// What logging is started with.
struct LoggingConfig {
  std::string filter = "info";  // as found: not trimmed, may be empty
  std::optional<std::filesystem::path> directory{};  // resolution always fills it
  bool stdout_enabled = false;  // also write records to standard output
  bool stdout_colored = true;   // false when NO_COLOR is set and not empty
};

// The local account store.
struct AccountConfig {
  std::optional<std::string> selector{};  // unchanged
  std::filesystem::path store_path;
  std::filesystem::path secrets_dir;
};

// The secret-backend contract and the backends configured for accounts.
struct AccountSecretContractConfig {
  std::string contract_default_backend = "host_vault";
  std::string contract_default_fallback = "encrypted_file";
  std::vector<std::string> allowed_backends{"host_vault", "encrypted_file", "memory"};
  std::string host_vault_policy = "desktop";
  FenwoldSecretBackend configured_primary = FenwoldSecretBackend::host_vault();
  std::optional<FenwoldSecretBackend> configured_fallback = FenwoldSecretBackend::encrypted_file();
};

enum class SignerMode { Local, Sirl };

// Paths of the local market replica; nothing is created by resolution.
struct LocalConfig {
  std::filesystem::path root;
  std::filesystem::path replica_db_path;
  std::filesystem::path backups_dir;
  std::filesystem::path exports_dir;
};

// The search service child program.
struct PembConfig {
  bool enabled = false;
  std::filesystem::path executable = "pembd";
};

// The daemon's JSON-RPC endpoint.
struct RpcConfig {
  std::string url = "http://127.0.0.1:7070";  // trimmed, as written
  std::optional<BearerToken> bearer_token{};
};

// The configuration resolved once at start-up and only read afterwards.
struct RuntimeConfig {
  output::OutputConfig output{};
  InteractionConfig interaction{};
  PathsConfig paths{};
  MigrationConfig migration{};
  LoggingConfig logging{};
  AccountConfig account{};
  AccountSecretContractConfig account_secrets{};
  std::filesystem::path identity_path;
  SignerMode signer = SignerMode::Local;
  RelayConfig relay{};
  LocalConfig local{};
  std::filesystem::path sirl_executable = "sirl";
  PembConfig pemb{};
  RpcConfig rpc{};
  std::vector<CapabilityBindingConfig> capability_bindings{};

  // Reads the env file (`--env-file`, else FENWOLD_ENV_FILE, else ".env"
  // when present) and resolves with `environment`.
  static std::expected<RuntimeConfig, error::RuntimeError> from_environment(
      const cli::CliArgs& args, const Environment& environment);

  // Resolves from flags, `environment`, the env-file values, the user and
  // workspace configuration files and defaults; the first failing step's
  // message is the error.
  static std::expected<RuntimeConfig, error::RuntimeError> resolve_with_env_file(
      const cli::CliArgs& args, const Environment& environment, const EnvFileValues& env_file);
};

}  // namespace fenwold::config
