#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_programs.hpp"
#include "fenwold/platform/json/reader.hpp"
#include "fenwold_runner.hpp"

namespace fenwold::e2e {
namespace {

namespace json = platform::json;

bool contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

const json::Value& member(const json::Value& value, std::string_view key) {
  static const json::Value missing;
  const json::Value* found = value.find(key);
  EXPECT_NE(found, nullptr) << key;
  return found != nullptr ? *found : missing;
}

std::string text(const json::Value& value, std::string_view key) {
  const std::string* found = member(value, key).if_string();
  return found != nullptr ? *found : "";
}

class ConfigShowTest : public FenwoldTest {
 protected:
  json::Value shown(std::vector<process::EnvironmentVariable> environment = {}) const {
    const RunResult result = run({"--json", "config", "show"}, std::move(environment));
    EXPECT_EQ(result.exit_code, 0) << result.standard_error;
    auto value = json::parse(result.standard_output);
    EXPECT_TRUE(value.has_value()) << result.standard_output;
    return value.value_or(json::Value());
  }
};

TEST_F(ConfigShowTest, WithoutConfigurationFilesEverySectionHasItsDefaults) {
  const json::Value view = shown();
  EXPECT_EQ(text(view, "source"), "local runtime state");
  EXPECT_EQ(text(member(view, "output"), "format"), "json");
  EXPECT_EQ(member(view, "config_files"),
            json::parse(R"({"user_present": false, "workspace_present": false})").value());
  const json::Value& paths = member(view, "paths");
  EXPECT_EQ(paths.find("repo_local_root"), nullptr);
  EXPECT_EQ(paths.find("repo_local_root_source"), nullptr);
  const json::Value& migration = member(view, "migration");
  EXPECT_EQ(text(migration, "state"), "ready");
  EXPECT_EQ(member(migration, "actions"), json::Value(json::Array{}));
  EXPECT_FALSE(member(member(view, "logging"), "initialized").is_null());
  EXPECT_EQ(member(view, "account").find("selector"), nullptr);
  const json::Value& relay = member(view, "relay");
  EXPECT_EQ(text(relay, "publish_policy"), "any");
  EXPECT_EQ(member(relay, "count").as_u64(), member(relay, "urls").if_array()->size());
  EXPECT_EQ(text(member(view, "write_plane"), "state"), "unconfigured");
  EXPECT_EQ(*member(member(view, "rpc"), "bridge_auth_configured").if_bool(), false);

  struct Row {
    std::string capability;
    std::string state;
    std::string source;
  };
  const Row rows[] = {
      {"signer.remote_nip46", "disabled", "independent local signer mode"},
      {"write_plane.trade_jsonrpc", "not_configured", "no explicit capability binding"},
      {"workflow.trade", "not_configured", "no explicit capability binding"},
      {"inference.pemb_stdio", "disabled", "pemb disabled by config"}};
  const json::Array* bindings = member(view, "capability_bindings").if_array();
  ASSERT_NE(bindings, nullptr);
  ASSERT_EQ(bindings->size(), std::size(rows));
  for (std::size_t index = 0; index < bindings->size(); ++index) {
    EXPECT_EQ(text((*bindings)[index], "capability_id"), rows[index].capability);
    EXPECT_EQ(text((*bindings)[index], "state"), rows[index].state);
    EXPECT_EQ(text((*bindings)[index], "source"), rows[index].source);
    EXPECT_EQ((*bindings)[index].find("target"), nullptr);
  }
  const json::Array* providers = member(view, "resolved_providers").if_array();
  ASSERT_NE(providers, nullptr);
  ASSERT_EQ(providers->size(), 3u);
  EXPECT_EQ(text((*providers)[0], "capability_id"), "write_plane.trade_jsonrpc");
  EXPECT_EQ(text((*providers)[1], "capability_id"), "workflow.trade");
  EXPECT_EQ(text((*providers)[2], "capability_id"), "inference.pemb_stdio");
}

TEST_F(ConfigShowTest, HumanTextShowsTheBlocksAndTablesAndHidesTheSource) {
  const RunResult result = run({"config", "show"});
  EXPECT_EQ(result.exit_code, 0) << result.standard_error;
  const std::string& out = result.standard_output;
  EXPECT_TRUE(out.starts_with("config · effective\n\noutput\n  format     human\n")) << out;
  EXPECT_TRUE(contains(out, "absent · ")) << out;
  EXPECT_TRUE(contains(out, "\naccount\n  store path")) << out;
  EXPECT_TRUE(contains(out, "\ncapability bindings\ncapability  ")) << out;
  EXPECT_TRUE(contains(out, "\nresolved providers\ncapability  ")) << out;
  EXPECT_FALSE(contains(out, "source: ")) << out;
  EXPECT_FALSE(contains(out, "local runtime state")) << out;

  const RunResult verbose = run({"--verbose", "config", "show"});
  EXPECT_TRUE(verbose.standard_output.ends_with("Details\n  Source  local runtime state\n"))
      << verbose.standard_output;
  const RunResult ndjson = run({"--ndjson", "config", "show"});
  EXPECT_EQ(ndjson.exit_code, 2);
  EXPECT_EQ(ndjson.standard_error, "`config show` does not support --ndjson\n");
}

TEST_F(ConfigShowTest, ADaemonTokenIsOnlyReportedAsConfigured) {
  const std::string token = "config-show-secret-token-1234";
  const json::Value view = shown({{"FENWOLD_RPC_BEARER_TOKEN", token}});
  EXPECT_EQ(*member(member(view, "rpc"), "bridge_auth_configured").if_bool(), true);
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--json", "config", "show"}, {"--trace", "config", "show"}}) {
    const RunResult result = run(words, {{"FENWOLD_RPC_BEARER_TOKEN", token}});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_FALSE(contains(result.standard_output + result.standard_error, token));
  }
}

// The search service's section and its resolved provider row come from
// one status exchange: a service that answers only its first run is
// asked once and shows ready in both.
TEST_F(ConfigShowTest, TheSearchServiceIsAskedOnceForBothItsSectionAndItsRow) {
  const std::filesystem::path runs = home() / "pemb-runs";
  const RunResult result =
      run({"--json", "--pemb-enabled", "--pemb-executable",
           fenwold::testing::fake_pemb("ready-once").string(), "config",
           "show"},
          {{"FENWOLD_FAKE_PEMB_RUNS", runs.string()}, {"PATH", "/usr/bin:/bin"}});
  ASSERT_EQ(result.exit_code, 0) << result.standard_error;
  std::ifstream recorded(runs);
  const std::string lines((std::istreambuf_iterator<char>(recorded)), {});
  EXPECT_EQ(lines, "run\n");
  auto view = json::parse(result.standard_output);
  ASSERT_TRUE(view.has_value()) << result.standard_output;
  EXPECT_EQ(text(member(*view, "pemb_provider"), "state"), "ready");
  const json::Array* providers = member(*view, "resolved_providers").if_array();
  ASSERT_NE(providers, nullptr);
  ASSERT_EQ(providers->size(), 3u);
  EXPECT_EQ(text((*providers)[2], "state"), "ready");
}

// A user configuration file with two bindings, a legacy state folder, a
// log folder and an account selector: each shows where it belongs.
TEST_F(ConfigShowTest, BindingsLegacyStateLogFileAndSelectorAreShown) {
  const std::filesystem::path config_file = text(member(shown(), "paths"), "app_config_path");
  std::filesystem::create_directories(config_file.parent_path());
  std::ofstream(config_file)
      << "[[capability_binding]]\ncapability = \"signer.remote_nip46\"\nprovider = \"sirl\"\n"
         "target_kind = \"managed_instance\"\ntarget = \"local\"\n"
         "managed_account_ref = \"acct-1\"\nsigner_session_ref = \"sess-1\"\n\n"
         "[[capability_binding]]\ncapability = \"write_plane.trade_jsonrpc\"\n"
         "provider = \"fenwoldd\"\ntarget_kind = \"explicit_endpoint\"\n"
         "target = \"http://127.0.0.1:9\"\n";
  const std::filesystem::path legacy = home() / ".local/share/fenwold";
  std::filesystem::create_directories(legacy);
  const std::vector<process::EnvironmentVariable> environment{
      {"FENWOLD_LOG_DIR", (home() / "logs").string()},
      {"FENWOLD_ACCOUNT", "alice"},
      {"FENWOLD_RPC_BEARER_TOKEN", "config-show-binding-token"}};

  const json::Value view = shown(environment);
  EXPECT_EQ(*member(member(view, "config_files"), "user_present").if_bool(), true);
  const json::Array* bindings = member(view, "capability_bindings").if_array();
  ASSERT_NE(bindings, nullptr);
  ASSERT_EQ(bindings->size(), 4u);
  EXPECT_EQ((*bindings)[0], json::parse(R"({"capability_id": "signer.remote_nip46",
      "provider_runtime_id": "sirl", "binding_model": "session_authorized_remote_signer",
      "state": "configured", "source": "user config [[capability_binding]]",
      "target_kind": "managed_instance", "target": "local", "managed_account_ref": "acct-1",
      "signer_session_ref": "sess-1"})").value());
  EXPECT_EQ(text((*bindings)[1], "state"), "configured");
  EXPECT_EQ(text((*bindings)[1], "target_kind"), "explicit_endpoint");
  const json::Value& write_plane = member(view, "write_plane");
  EXPECT_EQ(text(write_plane, "provenance"), "explicit_binding");
  EXPECT_EQ(text(write_plane, "source"), "user config [[capability_binding]]");
  EXPECT_EQ(text(write_plane, "target"), "http://127.0.0.1:9");
  const json::Array* providers = member(view, "resolved_providers").if_array();
  ASSERT_NE(providers, nullptr);
  EXPECT_EQ(text((*providers)[0], "provenance"), "explicit_binding");
  EXPECT_EQ(text((*providers)[0], "target"), "http://127.0.0.1:9");

  const json::Value& migration = member(view, "migration");
  EXPECT_EQ(text(migration, "state"), "legacy_state_detected");
  EXPECT_EQ(member(migration, "actions"),
            json::parse(R"(["inspect detected_legacy_paths before writing new local state",
                "perform an explicit export/import or manual copy; startup did not move legacy data"])")
                .value());
  const json::Array* detected = member(migration, "detected_legacy_paths").if_array();
  ASSERT_NE(detected, nullptr);
  ASSERT_EQ(detected->size(), 1u);
  EXPECT_EQ(text((*detected)[0], "id"), "cli_user_state_root_v0");
  EXPECT_EQ(text((*detected)[0], "path"), legacy.string());
  EXPECT_EQ(text((*detected)[0], "destination"), text(member(view, "paths"), "app_data_root"));

  const json::Value& logging = member(view, "logging");
  EXPECT_EQ(text(logging, "directory"), (home() / "logs").string());
  EXPECT_TRUE(text(logging, "current_file").starts_with((home() / "logs").string() + "/"));
  EXPECT_EQ(text(member(view, "account"), "selector"), "alice");

  const RunResult human = run({"config", "show"}, environment);
  EXPECT_EQ(human.exit_code, 0) << human.standard_error;
  const std::string& out = human.standard_output;
  EXPECT_TRUE(contains(out, "present · " + config_file.string() + "\n")) << out;
  EXPECT_TRUE(contains(out, "\naccount\n  selector  ")) << out;
  EXPECT_TRUE(contains(out, "  file       " + (home() / "logs").string() + "/")) << out;
  EXPECT_TRUE(contains(out, "managed_instance local · account acct-1 · session sess-1")) << out;
  EXPECT_FALSE(contains(out, "legacy")) << out;
  EXPECT_FALSE(contains(out, "config-show-binding-token")) << out;
}

// A write-plane endpoint written with a user and password is shown, in
// every section and message that names it, without them.
TEST_F(ConfigShowTest, AnEndpointsUserAndPasswordAreNeverShown) {
  const std::filesystem::path config_file = text(member(shown(), "paths"), "app_config_path");
  std::filesystem::create_directories(config_file.parent_path());
  const auto write_binding = [&](std::string_view target) {
    std::ofstream(config_file) << "[[capability_binding]]\n"
                                  "capability = \"write_plane.trade_jsonrpc\"\n"
                                  "provider = \"fenwoldd\"\ntarget_kind = \"explicit_endpoint\"\n"
                                  "target = \"" << target << "\"\n";
  };
  const std::vector<process::EnvironmentVariable> environment{
      {"FENWOLD_RPC_BEARER_TOKEN", "config-show-binding-token"}};

  write_binding("http://writer:hunter2@127.0.0.1:9");
  const json::Value view = shown(environment);
  EXPECT_EQ(text(member(view, "write_plane"), "target"), "http://127.0.0.1:9");
  EXPECT_EQ(text((*member(view, "capability_bindings").if_array())[1], "target"),
            "http://127.0.0.1:9");
  EXPECT_EQ(text((*member(view, "resolved_providers").if_array())[0], "target"),
            "http://127.0.0.1:9");
  for (const char* scheme : {"http", "ftp"}) {
    write_binding(std::string(scheme) + "://writer:hunter2@127.0.0.1:9");
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"--json", "config", "show"}, {"config", "show"}}) {
      const RunResult result = run(words, environment);
      EXPECT_EQ(result.exit_code, 0) << result.standard_error;
      EXPECT_FALSE(contains(result.standard_output + result.standard_error, "hunter2"))
          << result.standard_output;
    }
  }
  const RunResult refused = run({"--json", "config", "show"}, environment);
  EXPECT_TRUE(contains(refused.standard_output, "must use http or https, got `ftp://127.0.0.1:9`"))
      << refused.standard_output;
}

}  // namespace
}  // namespace fenwold::e2e
