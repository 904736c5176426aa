/*
 * Tests `runtime config set` on a daemon installed into a temporary repo-local root. Each call to
 * set() gets only the configuration and the typed arguments, so what one call changes reaches the
 * next through the files on disk. The tests then read back the settings file, the token file, the
 * registry record and the metadata, which have to agree after an accepted key. After a refused key
 * or value the settings file has to be as it was.
 */
#include "commands/runtime/managed_config_set.hpp"

#include <string>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold_runtime_manager/registry.hpp"
#include "commands/runtime/managed_install.hpp"
#include "services/managed/managed_settings.hpp"
#include <fenwold/platform/fs/testing/temp_folder.hpp>
#include <fenwold_runtime_manager/testing/archive_builder.hpp>

namespace fenwold::commands::runtime {
namespace {

using fenwold_runtime_manager::managed::ReportCode;
using platform::fs::testing::permissions_of;
using platform::fs::testing::TempFolder;
using platform::json::word_of;

class ConfigSet : public ::testing::Test {
 protected:
  // The repo_local profile puts every managed path under the temporary folder, without involving
  // the user's home.
  ConfigSet() {
    config_.paths.profile = "repo_local";
    config_.paths.repo_local_root = folder_.path();
  }

  // Installs through plan_install and install_managed_daemon, without execute_action. The program
  // is an empty script, because these tests never start it. The paths are kept for the helpers
  // below, which need install() to have run.
  void install() {
    auto context = load_management_context(config_).value();
    const auto archive = context.shared_paths.artifact_cache_dir / "fenwoldd" /
                         "fenwoldd-0.1.0-aarch64-apple-darwin.tar.gz";
    std::filesystem::create_directories(archive.parent_path());
    ASSERT_TRUE(fenwold_runtime_manager::testing::write_tar_gz(
        archive, {{"fenwoldd", AE_IFREG, "#!/bin/sh\n", "", "", 0755}}));
    const auto target =
        fenwold_runtime_manager::managed::resolve_runtime_target(context, "fenwoldd", std::nullopt)
            .value();
    paths_ = *target.instance_paths;
    registry_path_ = context.shared_paths.instance_registry_path;
    auto plan = plan_install(context, target);
    ASSERT_TRUE(plan);
    ASSERT_TRUE(install_managed_daemon(context, target, std::move(*plan)));
  }

  std::expected<ManagedRuntimeActionReport, error::RuntimeError> set(
      std::string key, std::string value, std::string runtime = "fenwoldd") {
    return apply_config_set(config_, {.runtime = std::move(runtime),
                                      .instance = std::nullopt,
                                      .key = std::move(key),
                                      .value = std::move(value)});
  }

  // Returns "accepted" if the call went through, so a comparison with the expected message fails
  // readably and error() is not called on a value.
  std::string error_of(std::string key, std::string value) {
    const auto result = set(std::move(key), std::move(value));
    EXPECT_FALSE(result.has_value());
    return result ? "accepted" : result.error().message();
  }

  // Parses the file anew at each call, so a test sees what was really written.
  services::managed::ManagedFenwolddSettingsFile settings() const {
    return services::managed::parse_managed_settings(
               platform::fs::read_file(paths_.state_dir / "config.toml").value())
        .value();
  }

  fenwold_runtime_manager::model::ManagedRuntimeInstanceRecord record() const {
    return fenwold_runtime_manager::registry::load_registry(registry_path_).value().instances.at(0);
  }

  std::filesystem::path token_path() const {
    return paths_.secrets_dir / "bridge-bearer-token.txt";
  }

  TempFolder folder_;
  fenwold::config::RuntimeConfig config_;
  // Empty, like registry_path_, until install() fills it in.
  fenwold_runtime_manager::paths::ManagedRuntimeInstancePaths paths_;
  std::filesystem::path registry_path_;
};

TEST_F(ConfigSet, RefusalsBeforeAnInstallAndForOtherRuntimes) {
  // Refusals over the runtime or a missing install are reports with a state, not errors, so
  // value() is right here. Bad keys and values are errors instead.
  const auto not_installed = set("metadata.name", "x").value();
  EXPECT_EQ(word_of(not_installed.state), "not_installed");
  EXPECT_EQ(not_installed.code, ReportCode::absent);
  EXPECT_EQ(word_of(set("metadata.name", "x", "nobody").value().state), "unknown_runtime");
  const auto sirl = set("config.bridge.bearer_token", "hidden-token", "sirl").value();
  EXPECT_EQ(word_of(sirl.state), "unsupported");
  EXPECT_EQ(sirl.code, ReportCode::unsupported);
  // The refusal repeats the key and value it was given, so the token has to be masked even for a
  // runtime that takes no settings.
  EXPECT_EQ(sirl.detail.find("hidden-token"), std::string::npos);
  EXPECT_NE(sirl.detail.find("config.bridge.bearer_token=********"), std::string::npos);
}

TEST_F(ConfigSet, KeysAndValuesAreCheckedExactly) {
  install();
  // The whole text is compared after the refusals, so a mere rewrite with other formatting would
  // fail as well.
  const std::string before = platform::fs::read_file(paths_.state_dir / "config.toml").value();
  EXPECT_EQ(error_of("config.bridge.enabled", "TRUE"),
            "managed config key `config.bridge.enabled` must be `true` or `false`, got `TRUE`");
  // Keys are matched exactly: a capital letter, a trailing space and the name of a table instead
  // of a value in it are each refused.
  for (const std::string key : {"Metadata.Name", "metadata.name ", "config.rpc"}) {
    EXPECT_EQ(error_of(key, "x").rfind("unsupported managed fenwoldd config key `" + key + "`", 0),
              0u);
  }
  // The value is trimmed before the check, so blanks alone count as empty.
  EXPECT_EQ(error_of("config.logs_dir", "  "),
            "managed config key `config.logs_dir` must not be empty");
  EXPECT_EQ(platform::fs::read_file(paths_.state_dir / "config.toml").value(), before);
  // Unlike keys, values lose the spaces around them: " true " is accepted, while "TRUE" above is
  // not.
  EXPECT_TRUE(set("config.bridge.enabled", " true ").has_value());
}

TEST_F(ConfigSet, TheListenAddressMovesTheHealthEndpoint) {
  install();
  const auto report = set("config.rpc.addr", " 127.0.0.1:9000 ");
  ASSERT_TRUE(report.has_value()) << report.error().message();
  EXPECT_EQ(word_of(report->state), "configured");
  EXPECT_EQ(settings().config.rpc.addr, "127.0.0.1:9000");
  EXPECT_EQ(record().health_endpoint, "http://127.0.0.1:9000");
  // An address that brings its own scheme becomes the endpoint unchanged, without a second prefix.
  ASSERT_TRUE(set("config.rpc.addr", "https://daemon.local:9"));
  EXPECT_EQ(record().health_endpoint, "https://daemon.local:9");
  EXPECT_NE(platform::fs::read_file(paths_.metadata_path).value().find("https://daemon.local:9"),
            std::string::npos);
}

TEST_F(ConfigSet, TheBridgeTokenFileFollowsTheBridge) {
  install();
  // Disabling the bridge drops the token from all three places: its file, the settings and the
  // record's reference to it.
  ASSERT_TRUE(set("config.bridge.enabled", "false"));
  EXPECT_FALSE(std::filesystem::exists(token_path()));
  EXPECT_FALSE(settings().config.bridge.bearer_token.has_value());
  EXPECT_FALSE(record().secret_material_ref.has_value());

  const std::string disabled = platform::fs::read_file(paths_.state_dir / "config.toml").value();
  // The token went with the disabling, so the bridge cannot simply be switched on again; the
  // refusal leaves the settings file untouched.
  EXPECT_EQ(error_of("config.bridge.enabled", "true"),
            "managed fenwoldd bridge is enabled but bearer_token is missing");
  EXPECT_EQ(platform::fs::read_file(paths_.state_dir / "config.toml").value(), disabled);

  // Setting a token also enables the bridge, so this one call is the way back from the disabled
  // state.
  const auto report = set("config.bridge.bearer_token", "  new-token  ");
  ASSERT_TRUE(report.has_value()) << report.error().message();
  EXPECT_EQ(report->detail.find("new-token"), std::string::npos);
  EXPECT_TRUE(settings().config.bridge.enabled);
  // The file holds just the trimmed token, with no newline after it.
  EXPECT_EQ(platform::fs::read_file(token_path()).value(), "new-token");
  EXPECT_EQ(permissions_of(token_path()), 0600u);
  EXPECT_EQ(record().secret_material_ref, token_path().string());
  EXPECT_EQ(permissions_of(paths_.state_dir / "config.toml"), 0600u);
}

// A settings file edited by hand: its token reaches the token file at the
// next accepted key, and the folders it leaves out are filled in.
TEST_F(ConfigSet, AHandEditedFileIsCompletedAndItsTokenCopied) {
  install();
  const auto settings_path = paths_.state_dir / "config.toml";
  // The token here differs from the installed one, and logs_dir and the bridge's state_path are
  // left out, so the checks below can tell what was copied and what was filled in.
  ASSERT_TRUE(platform::fs::write_secret_file(
      settings_path,
      std::string("[metadata]\nname = \"fenwoldd\"\n\n[config.rpc]\naddr = \"127.0.0.1:7070\"\n\n"
                  "[config.bridge]\nenabled = true\nbearer_token = \"edited-by-hand\"\n"
                  "delivery_policy = \"any\"\npublish_max_attempts = 2\n")));
  // Changes an unrelated key, to show that any missing folders and the token file are seen to by
  // the update itself and not by the bridge keys.
  const auto report = set("metadata.name", " daemon ");
  ASSERT_TRUE(report.has_value()) << report.error().message();
  EXPECT_EQ(report->detail, "updated managed fenwoldd instance `local` config key `metadata.name`; "
                            "config path = " + settings_path.string() + ", identity path = " +
                                (paths_.secrets_dir / "identity.secret.json").string());
  EXPECT_EQ(platform::fs::read_file(token_path()).value(), "edited-by-hand");
  const auto completed = settings();
  EXPECT_EQ(completed.metadata.name, "daemon");
  EXPECT_EQ(completed.config.logs_dir, paths_.logs_dir.string());
  EXPECT_EQ(completed.config.bridge.state_path,
            (paths_.state_dir / "bridge/bridge-jobs.json").string());

  ASSERT_TRUE(platform::fs::write_secret_file(settings_path, std::string("[metadata\n")));
  const std::string refused = "parse managed fenwoldd config " + settings_path.string() +
                              ": TOML parse error at line 1";
  EXPECT_EQ(error_of("metadata.name", "x").rfind(refused, 0), 0u);
}

}  // namespace
}  // namespace fenwold::commands::runtime
