/*
 * Runs the whole of RuntimeConfig::resolve_with_env_file against a fake environment and a
 * temporary folder, and checks the settings, the sources recorded with them and the error
 * messages. Each test writes the configuration files it needs, then resolves through the fixture
 * with chosen flags, process variables and env file values. Tests that must control HOME, the
 * working directory or the terminals themselves build the FakeEnvironment directly. Together they
 * fix the precedence of the sources and the order of the steps, so moving a step can change which
 * message a user sees.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fake_environment.hpp"
#include "fenwold/platform/fs/testing/temp_folder.hpp"
#include "cli/cli_args.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::config {
namespace {

namespace fs = std::filesystem;
using testing::FakeEnvironment;

// A home and a working directory of their own, with helpers to place the
// two configuration files and resolve against them.
class ConfigResolutionTest : public ::testing::Test {
 protected:
  // Makes only the two folders and neither configuration file, so a test starts with no file
  // source until it calls write().
  ConfigResolutionTest() {
    fs::create_directories(home());
    fs::create_directories(work());
  }

  fs::path home() const { return root_ / "home"; }
  fs::path work() const { return root_ / "work"; }
  fs::path user_file() const { return home() / ".fenwold/config/apps/cli/config.toml"; }
  // Hangs off the working directory, not off the home, and keeps doing so under the repo_local
  // profile.
  fs::path workspace_file() const { return work() / "infra/local/runtime/fenwold/config.toml"; }

  // Creates the parent folders first, since an ofstream does not make them and would fail without
  // a word. The stream is a temporary that closes at the end of its statement, so the text is on
  // disk before the next resolve. A second write to the same path replaces the content, which lets
  // a test change a file between two runs.
  static void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  // Resolves with the fixture's home and working directory. The variables are taken by value, so a
  // test can pass the same map to several calls without HOME being added to it.
  std::expected<RuntimeConfig, error::RuntimeError> resolve(
      const cli::CliArgs& args, FakeEnvironment::Variables variables = {},
      const EnvFileValues& env_file = {}) const {
    // emplace leaves an existing entry alone, so a HOME given by the test wins over the fixture's.
    variables.emplace("HOME", home().string());
    return RuntimeConfig::resolve_with_env_file(args, FakeEnvironment(variables, work()),
                                                env_file);
  }

  // Returns the error message, or a fixed sentence when resolution succeeds, so that either
  // outcome can be compared as a string. It also checks that a refusal carries exit code 2. That
  // check is an EXPECT because the ASSERT macros return without a value and cannot be used in a
  // function that returns a string.
  std::string failure(const cli::CliArgs& args, FakeEnvironment::Variables variables = {},
                      const EnvFileValues& env_file = {}) const {
    const auto config = resolve(args, std::move(variables), env_file);
    if (config) {
      return "resolved without error";
    }
    EXPECT_EQ(config.error().exit_code(), 2);
    return config.error().message();
  }

  // Must stay declared before root_: members are initialised in order of declaration, and root_
  // reads its path from here.
  fenwold::platform::fs::testing::TempFolder temp_;
  const fs::path root_ = temp_.path();
};

// HOME is the only variable set and no file exists, so what is checked here is the last step of
// each setting's search.
TEST_F(ConfigResolutionTest, DefaultsWithoutAnySource) {
  const auto config = resolve({});
  ASSERT_TRUE(config.has_value()) << config.error().message();
  const fs::path base = home() / ".fenwold";
  EXPECT_EQ(config->output.format, cli::OutputFormat::Human);
  EXPECT_EQ(config->output.verbosity, output::Verbosity::Normal);
  EXPECT_TRUE(config->output.color);
  EXPECT_FALSE(config->output.dry_run);
  EXPECT_EQ(config->logging.filter, "info");
  EXPECT_EQ(config->logging.directory, base / "logs/apps/cli");
  EXPECT_FALSE(config->logging.stdout_enabled);
  EXPECT_EQ(config->account.selector, std::nullopt);
  EXPECT_EQ(config->account.store_path, base / "data/shared/accounts/store.json");
  EXPECT_EQ(config->account.secrets_dir, base / "secrets/shared/accounts");
  EXPECT_EQ(config->identity_path, base / "secrets/shared/identities/default.json");
  EXPECT_EQ(config->signer, SignerMode::Local);
  EXPECT_TRUE(config->relay.urls.empty());
  // An empty relay list is recorded as coming from the defaults; the same empty list written in
  // the user file is recorded as UserConfig, so the source is what tells the two apart.
  EXPECT_EQ(config->relay.source, RelayConfigSource::Defaults);
  EXPECT_EQ(config->sirl_executable, "sirl");
  EXPECT_FALSE(config->pemb.enabled);
  EXPECT_EQ(config->pemb.executable, "pembd");
  EXPECT_EQ(config->rpc.url, "http://127.0.0.1:7070");
  EXPECT_FALSE(config->rpc.bearer_token.has_value());
  EXPECT_EQ(config->account_secrets.configured_primary, FenwoldSecretBackend::host_vault());
  EXPECT_EQ(config->account_secrets.configured_fallback, FenwoldSecretBackend::encrypted_file());
  EXPECT_TRUE(config->capability_bindings.empty());
  EXPECT_EQ(config->local.replica_db_path, base / "data/apps/cli/replica/replica.sqlite");
  EXPECT_EQ(config->local.backups_dir, base / "data/apps/cli/replica/backups");
  EXPECT_EQ(config->local.exports_dir, base / "data/apps/cli/replica/exports");
  // This environment is given no terminals. PromptsNeedInputAndTwoTerminals covers the case where
  // both are there.
  EXPECT_FALSE(config->interaction.prompts_allowed);
  EXPECT_EQ(config->migration.state, MigrationState::ready);
}

// Checks the two layouts side by side: interactive_user puts everything under `.fenwold` in the
// home, repo_local under a root that must be named.
TEST_F(ConfigResolutionTest, PathTablesOfBothProfiles) {
  const auto interactive = resolve({});
  ASSERT_TRUE(interactive.has_value());
  const PathsConfig& user = interactive->paths;
  EXPECT_EQ(user.profile, "interactive_user");
  EXPECT_EQ(user.profile_source, "default");
  EXPECT_EQ(user.allowed_profiles, (std::vector<std::string>{"interactive_user", "repo_local"}));
  EXPECT_EQ(user.root_source, "host_defaults");
  EXPECT_EQ(user.repo_local_root, std::nullopt);
  EXPECT_EQ(user.repo_local_root_source, std::nullopt);
  EXPECT_EQ(user.subordinate_path_override_source, "runtime_config");
  EXPECT_EQ(user.app_namespace, "apps/cli");
  EXPECT_EQ(user.shared_accounts_namespace, "shared/accounts");
  EXPECT_EQ(user.shared_identities_namespace, "shared/identities");
  EXPECT_EQ(user.app_config_path, user_file());
  EXPECT_EQ(user.workspace_config_path, workspace_file());
  EXPECT_EQ(user.app_data_root, home() / ".fenwold/data/apps/cli");
  EXPECT_EQ(user.app_logs_root, home() / ".fenwold/logs/apps/cli");
  EXPECT_EQ(user.shared_accounts_data_root, home() / ".fenwold/data/shared/accounts");
  EXPECT_EQ(user.shared_accounts_secrets_root, home() / ".fenwold/secrets/shared/accounts");

  // Avoids the resolve() helper because that would add HOME; the repo_local profile is shown to
  // work without one. The profile word is trimmed and read without regard to case, and the
  // relative root `work/tree` is joined to the working directory `/c`, giving `/c/work/tree`.
  const auto repo = RuntimeConfig::resolve_with_env_file(
      {},
      FakeEnvironment(FakeEnvironment::Variables{{"FENWOLD_CLI_PATHS_PROFILE", " Repo_Local "},
                                                 {"FENWOLD_CLI_PATHS_REPO_LOCAL_ROOT",
                                                  "work/tree"}},
                      "/c"),
      {});
  ASSERT_TRUE(repo.has_value()) << repo.error().message();
  const PathsConfig& local = repo->paths;
  EXPECT_EQ(local.profile, "repo_local");
  // A source reads as the layer, a colon and the variable's name, so it tells both where the value
  // was found and under which key.
  EXPECT_EQ(local.profile_source, "process_env:FENWOLD_CLI_PATHS_PROFILE");
  EXPECT_EQ(local.root_source, "repo_local_root");
  EXPECT_EQ(local.repo_local_root, fs::path("/c/work/tree"));
  EXPECT_EQ(local.repo_local_root_source, "process_env:FENWOLD_CLI_PATHS_REPO_LOCAL_ROOT");
  EXPECT_EQ(local.app_config_path, "/c/work/tree/config/apps/cli/config.toml");
  // The workspace file still follows the working directory `/c`, while the paths around it follow
  // the repo-local root.
  EXPECT_EQ(local.workspace_config_path, "/c/infra/local/runtime/fenwold/config.toml");
  EXPECT_EQ(local.app_data_root, "/c/work/tree/data/apps/cli");
  EXPECT_EQ(local.app_logs_root, "/c/work/tree/logs/apps/cli");
  EXPECT_EQ(local.shared_accounts_data_root, "/c/work/tree/data/shared/accounts");
  EXPECT_EQ(local.shared_accounts_secrets_root, "/c/work/tree/secrets/shared/accounts");
  EXPECT_EQ(local.default_identity_path, "/c/work/tree/secrets/shared/identities/default.json");

  // The same two variables given through the env file choose the same profile; the prefix of the
  // recorded source changes from `process_env` to `env_file`.
  const auto from_file = resolve({}, {},
                                 {{"FENWOLD_CLI_PATHS_PROFILE", "repo_local"},
                                  {"FENWOLD_CLI_PATHS_REPO_LOCAL_ROOT", "/r"}});
  ASSERT_TRUE(from_file.has_value());
  EXPECT_EQ(from_file->paths.profile_source, "env_file:FENWOLD_CLI_PATHS_PROFILE");
  EXPECT_EQ(from_file->paths.repo_local_root_source, "env_file:FENWOLD_CLI_PATHS_REPO_LOCAL_ROOT");
}

TEST_F(ConfigResolutionTest, ReportsLegacyLocationsWithoutTouchingThem) {
  // The text is not valid TOML, so if the old file were parsed as configuration, resolution would
  // fail here instead of reporting it.
  write(home() / ".config/fenwold/config.toml", "not toml at all [");
  const auto config = resolve({});
  ASSERT_TRUE(config.has_value()) << config.error().message();
  EXPECT_EQ(config->migration.state, MigrationState::legacy_state_detected);
  EXPECT_EQ(config->migration.posture, "explicit_operator_import_required");
  EXPECT_EQ(config->migration.compatibility_window, "detect_and_report_only");
  ASSERT_EQ(config->migration.detected_legacy_paths.size(), 1u);
  const auto& found = config->migration.detected_legacy_paths.front();
  EXPECT_EQ(found.id, "cli_user_config_v0");
  EXPECT_EQ(found.destination, user_file());
  // The destination is only named in the report; detection must not create or copy the file.
  EXPECT_FALSE(fs::exists(user_file()));
}

// Each case resolves with its own flags and variables and must end in exactly the given message.
// No configuration file is written, so nothing else can affect the outcome.
TEST_F(ConfigResolutionTest, EveryMessageOfResolutionInStepOrder) {
  // Builds a CliArgs in one expression by letting a lambda edit a fresh one, which keeps each case
  // of the table to a single initialiser.
  auto flags = [](auto&& set) {
    cli::CliArgs args;
    set(args);
    return args;
  };
  const cli::CliArgs none;
  // Used below together with an invalid FENWOLD_SIGNER; the flag message is the one expected,
  // which shows that the output step comes before the signer step.
  const cli::CliArgs json_and_output = flags([](cli::CliArgs& a) {
    a.output = cli::OutputFormat::Json;
    a.json = true;
  });
  struct Case {
    cli::CliArgs args;
    FakeEnvironment::Variables variables;
    std::string message;
  };
  // A value that is set but bad is refused and never skipped: an empty FENWOLD_OUTPUT is an error,
  // not an unset variable, and a bad --relay is reported although FENWOLD_RELAYS holds a good url.
  // Blank items are treated differently by source: ` , ,` in FENWOLD_RELAYS leaves no url at all
  // and is refused for that, while one blank --relay is an error even beside a valid one. Secret
  // backend words are quoted trimmed and in lower case, relay and rpc urls as given. The message
  // for the bearer token names the variable but does not repeat the value.
  const Case cases[] = {
      {none, {{"FENWOLD_CLI_PATHS_PROFILE", "service_host"}},
       "FENWOLD_CLI_PATHS_PROFILE must be `interactive_user` or `repo_local`, got `service_host`"},
      {none, {{"FENWOLD_CLI_PATHS_PROFILE", "repo_local"}},
       "FENWOLD_CLI_PATHS_REPO_LOCAL_ROOT must be set when FENWOLD_CLI_PATHS_PROFILE=repo_local"},
      {none,
       {{"FENWOLD_CLI_PATHS_PROFILE", "repo_local"}, {"FENWOLD_CLI_PATHS_REPO_LOCAL_ROOT", "  "}},
       "FENWOLD_CLI_PATHS_REPO_LOCAL_ROOT must not be empty when "
       "FENWOLD_CLI_PATHS_PROFILE=repo_local"},
      {none, {{"FENWOLD_ACCOUNT_SECRET_BACKEND", " Vault "}},
       "FENWOLD_ACCOUNT_SECRET_BACKEND must be `host_vault`, `encrypted_file`, `memory`, or "
       "`none` for fallback, got `vault`"},
      {none, {{"FENWOLD_ACCOUNT_SECRET_FALLBACK", "disk"}},
       "FENWOLD_ACCOUNT_SECRET_FALLBACK must be `host_vault`, `encrypted_file`, `memory`, or "
       "`none` for fallback, got `disk`"},
      {json_and_output, {{"FENWOLD_SIGNER", "remote"}},
       "flags --output, --json, and --ndjson cannot be used together"},
      {flags([](cli::CliArgs& a) { a.json = a.ndjson = true; }), {},
       "flags --json and --ndjson cannot be used together"},
      {none, {{"FENWOLD_OUTPUT", ""}},
       "FENWOLD_OUTPUT must be `human`, `json`, or `ndjson`, got ``"},
      {flags([](cli::CliArgs& a) { a.quiet = a.trace = true; }), {},
       "flags --quiet, --verbose, and --trace are mutually exclusive"},
      {flags([](cli::CliArgs& a) { a.log_stdout = a.no_log_stdout = true; }), {},
       "flags --log-stdout and --no-log-stdout cannot be used together"},
      {none, {{"FENWOLD_CLI_LOGGING_STDOUT", "maybe"}},
       "FENWOLD_CLI_LOGGING_STDOUT must be a boolean value, got `maybe`"},
      {flags([](cli::CliArgs& a) { a.signer = "remote"; }), {},
       "FENWOLD_SIGNER or --signer must be `local` or `sirl`, got `remote`"},
      {none, {{"FENWOLD_RELAYS", " , ,"}},
       "FENWOLD_RELAYS must contain at least one websocket relay url"},
      {flags([](cli::CliArgs& a) { a.relay = {"http://relay.example"}; }),
       {{"FENWOLD_RELAYS", "wss://ok.example"}},
       "--relay must use websocket relay urls, got `http://relay.example`"},
      {flags([](cli::CliArgs& a) { a.relay = {"wss://a.example", " "}; }), {},
       "--relay contains an empty relay url"},
      {none, {{"FENWOLD_RELAYS", "relay.example"}},
       "FENWOLD_RELAYS contains invalid relay url `relay.example`: relative URL without a base"},
      {none, {{"FENWOLD_RELAYS", "wss://a.example/\x1b[2J"}},
       "FENWOLD_RELAYS contains invalid relay url `wss://a.example/\x1b[2J`: control characters "
       "are not allowed"},
      {flags([](cli::CliArgs& a) { a.pemb_enabled = a.no_pemb_enabled = true; }), {},
       "flags --pemb-enabled and --no-pemb-enabled cannot be used together"},
      {none, {{"FENWOLD_PEMB_ENABLED", "y"}},
       "FENWOLD_PEMB_ENABLED must be a boolean value, got `y`"},
      {none, {{"FENWOLD_RPC_URL", "   "}}, "rpc url must not be empty"},
      {none, {{"FENWOLD_RPC_URL", "localhost:7070/x y"}},
       "rpc url `localhost:7070/x y` is invalid: invalid URL syntax"},
      {none, {{"FENWOLD_RPC_URL", "ws://127.0.0.1:7070"}},
       "rpc url must use http or https, got `ws://127.0.0.1:7070`"},
      {none, {{"FENWOLD_RPC_BEARER_TOKEN", "secret\r\nX-Injected: 1"}},
       "FENWOLD_RPC_BEARER_TOKEN must not contain control characters"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failure(c.args, c.variables), c.message);
  }
  // Shows that naming the default profile outright is accepted, and that the home given here is
  // used in place of the fixture's.
  EXPECT_EQ(failure(none, {{"FENWOLD_CLI_PATHS_PROFILE", "interactive_user"}, {"HOME", "/h"}}),
            "resolved without error");
}

// Calls resolve_with_env_file directly, because the fixture's resolve() would supply the HOME that
// has to be absent.
TEST_F(ConfigResolutionTest, MissingHomeFailsAtTheRootsStep) {
  const auto config =
      RuntimeConfig::resolve_with_env_file({}, FakeEnvironment({}, work()), EnvFileValues{});
  ASSERT_FALSE(config.has_value());
  EXPECT_EQ(config.error().message(),
            "resolve Fenwold path roots: interactive_user on linux requires a home directory");
}

// Adds one stronger source at a time and leaves the weaker ones in place, so each block proves an
// override and not merely that a source is read. The flag block, for instance, runs with both
// files, the env file and the process variables all still set.
TEST_F(ConfigResolutionTest, FlagBeatsEnvironmentBeatsEnvFileBeatsUserFileBeatsWorkspaceFile) {
  write(workspace_file(),
        "[relay]\nurls = [\"wss://workspace.example\"]\n[pemb]\nexecutable = \"ws-pemb\"\n"
        "enabled = true\n[rpc]\nurl = \"http://workspace.example\"\n");
  const auto workspace_only = resolve({});
  ASSERT_TRUE(workspace_only.has_value()) << workspace_only.error().message();
  EXPECT_EQ(workspace_only->relay.urls, std::vector<std::string>{"wss://workspace.example"});
  EXPECT_EQ(workspace_only->relay.source, RelayConfigSource::WorkspaceConfig);
  EXPECT_EQ(workspace_only->pemb.executable, "ws-pemb");
  EXPECT_EQ(workspace_only->rpc.url, "http://workspace.example");

  // `enabled = false` has to beat the workspace's `true`: a false that is present is a value and
  // must not fall through to the next source. The blanks around the rpc url are trimmed away.
  write(user_file(),
        "[relay]\nurls = [\"wss://user.example\"]\n[pemb]\nexecutable = \"user-pemb\"\n"
        "enabled = false\n[rpc]\nurl = \" http://user.example \"\n");
  const auto user = resolve({});
  ASSERT_TRUE(user.has_value()) << user.error().message();
  EXPECT_EQ(user->relay.urls, std::vector<std::string>{"wss://user.example"});
  EXPECT_EQ(user->relay.source, RelayConfigSource::UserConfig);
  EXPECT_EQ(user->pemb.executable, "user-pemb");
  EXPECT_FALSE(user->pemb.enabled);
  EXPECT_EQ(user->rpc.url, "http://user.example");

  // An env file value is recorded as Environment, the same source as a process variable. The
  // bearer token appears here and in neither configuration file, since the environment is its only
  // source.
  const EnvFileValues env_file{{"FENWOLD_RELAYS", "wss://file.example"},
                               {"FENWOLD_PEMB_EXECUTABLE", "file-pemb"},
                               {"FENWOLD_PEMB_ENABLED", "on"},
                               {"FENWOLD_RPC_URL", "https://file.example"},
                               {"FENWOLD_RPC_BEARER_TOKEN", "file-token"}};
  const auto from_env_file = resolve({}, {}, env_file);
  ASSERT_TRUE(from_env_file.has_value()) << from_env_file.error().message();
  EXPECT_EQ(from_env_file->relay.urls, std::vector<std::string>{"wss://file.example"});
  EXPECT_EQ(from_env_file->relay.source, RelayConfigSource::Environment);
  EXPECT_EQ(from_env_file->pemb.executable, "file-pemb");
  EXPECT_TRUE(from_env_file->pemb.enabled);
  EXPECT_EQ(from_env_file->rpc.url, "https://file.example");
  ASSERT_TRUE(from_env_file->rpc.bearer_token.has_value());
  EXPECT_EQ(from_env_file->rpc.bearer_token->reveal(), "file-token");

  // The trailing comma leaves a blank item after the split, which is dropped, so the list holds a
  // single url.
  const FakeEnvironment::Variables process{{"FENWOLD_RELAYS", "wss://env.example,"},
                                           {"FENWOLD_PEMB_EXECUTABLE", "env-pemb"},
                                           {"FENWOLD_RPC_URL", "http://env.example"}};
  const auto from_process = resolve({}, process, env_file);
  ASSERT_TRUE(from_process.has_value()) << from_process.error().message();
  EXPECT_EQ(from_process->relay.urls, std::vector<std::string>{"wss://env.example"});
  EXPECT_EQ(from_process->pemb.executable, "env-pemb");
  EXPECT_EQ(from_process->rpc.url, "http://env.example");

  cli::CliArgs flags;
  // The first two become equal once trimmed, so one of them is kept. The third differs only in the
  // case of its scheme and stays, which shows that duplicates are found by comparing text and not
  // by comparing normalised urls.
  flags.relay = {"wss://flag.example", " wss://flag.example ", "WSS://flag.example"};
  flags.pemb_executable = "flag-pemb";
  // The negative flag must win over the `on` that the env file still supplies.
  flags.no_pemb_enabled = true;
  const auto from_flags = resolve(flags, process, env_file);
  ASSERT_TRUE(from_flags.has_value()) << from_flags.error().message();
  EXPECT_EQ(from_flags->relay.urls,
            (std::vector<std::string>{"wss://flag.example", "WSS://flag.example"}));
  EXPECT_EQ(from_flags->relay.source, RelayConfigSource::CliFlags);
  EXPECT_EQ(from_flags->pemb.executable, "flag-pemb");
  EXPECT_FALSE(from_flags->pemb.enabled);
}

TEST_F(ConfigResolutionTest, OneSettingPerSourceKind) {
  cli::CliArgs args;
  args.verbose = true;
  args.no_color = true;
  args.yes = true;
  // Shows which values are normalised and which are not. ` NDJSON ` and `SIRL` are read without
  // regard to case, the first also trimmed, while the account ` main ` keeps its blanks. The
  // relative log folder and identity path stay relative and are not joined to the working
  // directory.
  const FakeEnvironment::Variables variables{
      {"FENWOLD_OUTPUT", " NDJSON "},     {"FENWOLD_LOG_FILTER", "debug"},
      {"FENWOLD_LOG_DIR", "rel/logs"},    {"FENWOLD_LOG_STDOUT", "yes"},
      {"FENWOLD_ACCOUNT", " main "},      {"FENWOLD_SIGNER", "SIRL"},
      {"FENWOLD_IDENTITY_PATH", "id.json"}, {"FENWOLD_SIRL_EXECUTABLE", "/opt/sirl"},
      {"FENWOLD_ACCOUNT_SECRET_BACKEND", "memory"}};
  // The env file uses the name FENWOLD_CLI_LOGGING_FILTER and the process the name
  // FENWOLD_LOG_FILTER. The process value `debug` wins, because the process is searched for both
  // names before the env file is looked at.
  const auto config = resolve(args, variables, {{"FENWOLD_CLI_LOGGING_FILTER", "warn"}});
  ASSERT_TRUE(config.has_value()) << config.error().message();
  EXPECT_EQ(config->output.format, cli::OutputFormat::Ndjson);
  EXPECT_EQ(config->output.verbosity, output::Verbosity::Verbose);
  EXPECT_FALSE(config->output.color);
  EXPECT_EQ(config->logging.filter, "debug");
  EXPECT_EQ(config->logging.directory, fs::path("rel/logs"));
  EXPECT_TRUE(config->logging.stdout_enabled);
  EXPECT_EQ(config->account.selector, " main ");
  EXPECT_EQ(config->signer, SignerMode::Sirl);
  EXPECT_EQ(config->identity_path, "id.json");
  EXPECT_EQ(config->sirl_executable, "/opt/sirl");
  EXPECT_EQ(config->account_secrets.configured_primary, FenwoldSecretBackend::memory());
  // Choosing a primary backend also drops the default fallback to the encrypted file; with neither
  // variable set, the pair is host_vault and encrypted_file.
  EXPECT_EQ(config->account_secrets.configured_fallback, std::nullopt);
  EXPECT_TRUE(config->interaction.assume_yes);

  // `None` switches the fallback off in any case of letters and leaves the default primary as it
  // was.
  const auto no_fallback = resolve({}, {{"FENWOLD_ACCOUNT_SECRET_FALLBACK", "None"}});
  ASSERT_TRUE(no_fallback.has_value());
  EXPECT_EQ(no_fallback->account_secrets.configured_primary, FenwoldSecretBackend::host_vault());
  EXPECT_EQ(no_fallback->account_secrets.configured_fallback, std::nullopt);
}

TEST_F(ConfigResolutionTest, PromptsNeedInputAndTwoTerminals) {
  cli::CliArgs args;
  FakeEnvironment environment(FakeEnvironment::Variables{{"HOME", home().string()}}, work());
  // Both ends are needed: prompts are read from standard input and shown on standard output.
  environment.stdin_tty = environment.stdout_tty = true;
  const auto terminal = RuntimeConfig::resolve_with_env_file(args, environment, {});
  ASSERT_TRUE(terminal.has_value());
  EXPECT_TRUE(terminal->interaction.prompts_allowed);
  EXPECT_TRUE(terminal->interaction.confirmations_allowed);
  // Losing standard input alone is enough to forbid prompts and confirmations, though standard
  // output is still a terminal.
  environment.stdin_tty = false;
  const auto redirected = RuntimeConfig::resolve_with_env_file(args, environment, {});
  ASSERT_TRUE(redirected.has_value());
  EXPECT_FALSE(redirected->interaction.prompts_allowed);
  EXPECT_FALSE(redirected->interaction.confirmations_allowed);
}

TEST_F(ConfigResolutionTest, ConfigurationFileFaultsEndResolutionFirst) {
  write(workspace_file(), "[relay]\npublish_policy = \"all\"\n");
  EXPECT_EQ(failure({}), "[relay].publish_policy must be `any`, got `all`");
  // The workspace file still says `all`, yet resolution now succeeds, so only the policy that wins
  // is validated. ` Any ` is accepted because the word is trimmed and read without regard to case.
  write(user_file(), "[relay]\npublish_policy = \" Any \"\n");
  EXPECT_EQ(failure({}), "resolved without error");

  write(user_file(), "[pemb]\nenabled = \"yes\"\n");
  // FENWOLD_OUTPUT is invalid as well, but the configuration files are read before the output
  // step, so the parse failure is the one reported.
  const std::string parse_failure = failure({}, {{"FENWOLD_OUTPUT", "yaml"}});
  // In `enabled = "yes"` the value starts at the eleventh character, and the five carets cover it
  // with its quotes. The message ends with the parser's own line feed, kept as it is.
  EXPECT_EQ(parse_failure,
            "failed to parse config file " + user_file().string() +
                ": TOML parse error at line 2, column 11\n  |\n2 | enabled = \"yes\"\n  |  "
                "         ^^^^^\ninvalid type: string \"yes\", expected a boolean\n");
  // An empty list in the user file is an answer and ends the search, so a user can switch off the
  // workspace's relays with `urls = []`. Were it treated as absent, the workspace url would come
  // through.
  write(user_file(), "[relay]\nurls = []\n");
  write(workspace_file(), "[relay]\nurls = [\"wss://w.example\"]\n");
  const auto empty_user = resolve({});
  ASSERT_TRUE(empty_user.has_value());
  EXPECT_TRUE(empty_user->relay.urls.empty());
  EXPECT_EQ(empty_user->relay.source, RelayConfigSource::UserConfig);
}

}  // namespace
}  // namespace fenwold::config
