/*
 * Builds the complete RuntimeConfig from flags, variables, the env file, both configuration files
 * and defaults. One entry point loads the env file and passes its values to the other, which does
 * the resolving. Paths come first, because the configuration files, log directory, account store
 * and replica are all located through them; the parsed files and a shared Lookup then feed the
 * later steps. A step that fails ends the resolution with its error, so the order of steps also
 * decides which of several mistakes the user sees.
 */
#include "config/runtime_config.hpp"

#include "cli/cli_args.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "config/capability_bindings.hpp"
#include "config/cli_config_file.hpp"
#include "config/env_file.hpp"
#include "config/env_lookup.hpp"
#include "config/output_settings.hpp"
#include "config/path_layout.hpp"
#include "config/relay_settings.hpp"
#include "config/service_settings.hpp"
#include "config/words.hpp"

namespace fenwold::config {
namespace {

using error::RuntimeError;
using std::filesystem::path;

// An empty fallback means that no second backend is configured.
struct SecretBackends {
  FenwoldSecretBackend primary;
  std::optional<FenwoldSecretBackend> fallback;
};

// The default fallback depends on the primary. With neither variable found the result is
// host_vault with encrypted_file behind it; with a primary of another kind and no fallback
// variable there is no fallback.
std::expected<SecretBackends, error::RuntimeError> resolve_secret_backends(const Lookup& lookup) {
  constexpr std::string_view backend_variable = "FENWOLD_ACCOUNT_SECRET_BACKEND";
  constexpr std::string_view fallback_variable = "FENWOLD_ACCOUNT_SECRET_FALLBACK";
  FenwoldSecretBackend primary = FenwoldSecretBackend::host_vault();
  if (auto variable = lookup({backend_variable})) {
    auto parsed = parse_account_secret_backend(variable->key, variable->value);
    if (!parsed) {
      return std::unexpected(std::move(parsed).error());
    }
    primary = *parsed;
  }
  std::optional<FenwoldSecretBackend> fallback;
  if (auto variable = lookup({fallback_variable})) {
    // The word "none" is handled before the backend parser is called and leaves the fallback
    // empty. Because the variable was found, the default below is skipped too, so "none" also
    // turns off encrypted_file behind host_vault.
    if (config_word(variable->value) != "none") {
      auto parsed = parse_account_secret_backend(variable->key, variable->value);
      if (!parsed) {
        return std::unexpected(std::move(parsed).error());
      }
      fallback = *parsed;
    }
  } else if (primary.kind() ==
             fenwold_secret_vault::backend::FenwoldSecretBackendKind::host_vault) {
    fallback = FenwoldSecretBackend::encrypted_file();
  }
  return SecretBackends{primary, fallback};
}

// Filter and directory are settled separately, each from its flag, then its variables, then a
// default, so a flag for one does not affect the other. With no filter given, the "info" of
// LoggingConfig stays.
std::expected<LoggingConfig, error::RuntimeError> resolve_logging(const cli::CliArgs& args,
                                                                   const Lookup& lookup,
                                                                   const PathsConfig& paths) {
  LoggingConfig logging;
  if (args.log_filter) {
    logging.filter = *args.log_filter;
  } else if (auto variable = lookup({"FENWOLD_CLI_LOGGING_FILTER", "FENWOLD_LOG_FILTER"})) {
    logging.filter = std::move(variable->value);
  }
  if (args.log_dir) {
    logging.directory = *args.log_dir;
  } else if (auto variable = lookup({"FENWOLD_CLI_LOGGING_OUTPUT_DIR", "FENWOLD_LOG_DIR"})) {
    logging.directory = path(variable->value);
  } else {
    logging.directory = paths.app_logs_root;
  }
  auto to_stdout = resolve_bool_pair(args, lookup);
  if (!to_stdout) {
    return std::unexpected(std::move(to_stdout).error());
  }
  logging.stdout_enabled = *to_stdout;
  return logging;
}

// A template so that flags of different optional types can share it; the value only has to convert
// to std::string. A flag that is present wins even when its text is empty, and nothing is checked
// here.
template <class Flag>
std::optional<std::string> flag_or_variable(const Flag& flag, const Lookup& lookup,
                                            std::string_view variable) {
  if (flag) {
    return std::string(*flag);
  }
  if (auto found = lookup({variable})) {
    return std::move(found->value);
  }
  return std::nullopt;
}

// Only composes paths: with /data as the data root, the database is /data/replica/replica.sqlite.
// The initializers are positional and must keep the member order of LocalConfig.
LocalConfig local_paths(const PathsConfig& paths) {
  const path root = paths.app_data_root / "replica";
  return LocalConfig{root, root / "replica.sqlite", root / "backups", root / "exports"};
}

}  // namespace

std::expected<RuntimeConfig, error::RuntimeError> RuntimeConfig::from_environment(
    const cli::CliArgs& args, const Environment& environment) {
  // Stays empty when no env file is chosen, and resolution goes on without one. A chosen file that
  // fails to read ends the call.
  EnvFileValues env_file;
  if (auto chosen = choose_env_file(args.env_file, environment)) {
    FENWOLD_TRY_ASSIGN(env_file, read_env_file(*chosen));
  }
  return resolve_with_env_file(args, environment, env_file);
}

std::expected<RuntimeConfig, error::RuntimeError> RuntimeConfig::resolve_with_env_file(
    const cli::CliArgs& args, const Environment& environment, const EnvFileValues& env_file) {
  const Lookup lookup(environment, env_file);
  RuntimeConfig config;

  // Where everything lies, and what an older layout left behind.
  FENWOLD_TRY_ASSIGN(const auto current_dir, environment.current_dir());
  const auto resolver = environment.path_resolver();
  FENWOLD_TRY_ASSIGN(auto paths,
                     resolve_paths_config(environment, env_file, current_dir, resolver));
  config.migration = detect_legacy_paths(environment, paths);

  // Each configuration file read once, the workspace file first.
  ConfigFiles files;
  // The reading order only decides which file's error is reported first. For relay and service
  // settings the user file takes precedence, although it is read second.
  FENWOLD_TRY_ASSIGN(files.workspace, load_cli_config_file(paths.workspace_config_path));
  FENWOLD_TRY_ASSIGN(files.user, load_cli_config_file(paths.app_config_path));

  // Where account secrets are kept, and the capability bindings of both files.
  FENWOLD_TRY_ASSIGN(const auto backends, resolve_secret_backends(lookup));
  FENWOLD_TRY_ASSIGN(config.capability_bindings, merge_capability_bindings(files));

  // How output looks, whether the user may be asked, and where the log goes.
  FENWOLD_TRY_ASSIGN(const auto format, resolve_output_format(args, lookup));
  FENWOLD_TRY_ASSIGN(const auto verbosity, resolve_verbosity(args));
  config.output = output::OutputConfig{
      .format = format, .dry_run = args.dry_run, .color = !args.no_color, .verbosity = verbosity};
  config.interaction = resolve_interaction_config(args.no_input, args.yes,
                                                  environment.stdin_is_tty(),
                                                  environment.stdout_is_tty());
  FENWOLD_TRY_ASSIGN(config.logging, resolve_logging(args, lookup, paths));
  // Must follow the assignment of config.logging, which replaces the whole struct and would reset
  // stdout_colored to true. NO_COLOR is read from the environment directly, not through the
  // lookup, so an env-file entry has no effect. It governs log records only; output.color follows
  // the flag.
  const auto no_color = environment.var("NO_COLOR");
  config.logging.stdout_colored = !no_color || no_color->empty();

  // The account, its identity file and the signer.
  config.account = AccountConfig{.selector = flag_or_variable(args.account, lookup,
                                                              "FENWOLD_ACCOUNT"),
                                 .store_path = paths.shared_accounts_data_root / "store.json",
                                 .secrets_dir = paths.shared_accounts_secrets_root};
  config.account_secrets.configured_primary = backends.primary;
  config.account_secrets.configured_fallback = backends.fallback;
  if (args.identity_path) {
    config.identity_path = *args.identity_path;
  } else if (auto variable = lookup({"FENWOLD_IDENTITY_PATH"})) {
    config.identity_path = path(variable->value);
  } else {
    config.identity_path = paths.default_identity_path;
  }
  // Only text that was given is parsed; with neither flag nor variable the signer stays
  // SignerMode::Local.
  if (auto signer = flag_or_variable(args.signer, lookup, "FENWOLD_SIGNER")) {
    FENWOLD_TRY_ASSIGN(config.signer, parse_signer_mode(*signer));
  }

  // The relays, the local replica, and the sirl, pemb and rpc services.
  FENWOLD_TRY_ASSIGN(config.relay, resolve_relay_config(args, lookup, files));
  config.local = local_paths(paths);
  // With neither flag nor variable the member keeps its initial "sirl".
  if (args.sirl_executable) {
    config.sirl_executable = *args.sirl_executable;
  } else if (auto variable = lookup({"FENWOLD_SIRL_EXECUTABLE"})) {
    config.sirl_executable = path(variable->value);
  }
  FENWOLD_TRY_ASSIGN(
      const bool pemb_enabled,
      resolve_pemb_enabled(args.pemb_enabled, args.no_pemb_enabled, lookup, files));
  // The executable is resolved even when the service is disabled, so the configuration holds a
  // path in both cases.
  config.pemb = PembConfig{pemb_enabled, resolve_pemb_executable(args, lookup, files)};
  FENWOLD_TRY_ASSIGN(config.rpc, resolve_rpc_config(lookup, files));

  // The resolved paths last: the steps above read them.
  config.paths = std::move(paths);
  return config;
}

}  // namespace fenwold::config
