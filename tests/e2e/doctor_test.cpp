/*
 * Runs the doctor command on homes prepared in different ways and checks its report as JSON and as
 * text. A test stores accounts, a workspace config or a fake program's path first, then calls
 * doctor() and searches the output for fragments. The exit code follows the worst check: 3 when
 * there are warnings and 4 when one fails, while 1 means that no report could be made.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_programs.hpp"
#include "fenwold_runner.hpp"

namespace fenwold::e2e {
namespace {

namespace fs = std::filesystem;

using fenwold::testing::fake_pemb;
using fenwold::testing::fake_sirl;

bool contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// Given to every run in these tests, so that account handling does not depend on a vault of the
// machine the tests run on.
const process::EnvironmentVariable no_host_vault{"FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE", "false"};

class DoctorTest : public FenwoldTest {
 protected:
  // The flags go before the command word, so {"--json"} becomes "--json doctor". The vector is
  // taken by value because the command is appended to it.
  RunResult doctor(std::vector<std::string> flags = {}) const {
    flags.push_back("doctor");
    return run(std::move(flags), {no_host_vault});
  }

  // Writes the workspace's config under work(), apart from the user's config under home(). A test
  // has to call it before doctor() for the run to see it.
  void workspace_config(const std::string& text) const {
    const fs::path config = work() / "infra/local/runtime/fenwold/config.toml";
    fs::create_directories(config.parent_path());
    std::ofstream(config) << text;
  }
};

TEST_F(DoctorTest, AFreshMachineWarnsAboutAccountsRelaysAndTheSigner) {
  const RunResult json = doctor({"--json"});
  EXPECT_EQ(json.exit_code, 3);
  const std::string store =
      (home() / ".fenwold/data/shared/accounts/store.json").string();
  // The raw strings carry the report's line breaks and indentation, so name, status and detail
  // must stand next to one another in this order. A change of the JSON layout breaks these matches
  // even when the values stay the same.
  const std::string expected_checks[] = {
      R"("name": "config",
      "status": "ok",
      "detail": "defaults active")",
      R"("name": "account",
      "status": "warn",
      "detail": "no local accounts found in )" + store + "\"",
      R"("name": "relays",
      "status": "warn",
      "detail": "no relays configured")",
      R"("name": "pemb",
      "status": "ok",
      "detail": "disabled by config")",
      R"("name": "workflow",
      "status": "warn",
      "detail": "optional workflow provider is not configured; canonical localhost workflow progression remains inactive")",
      R"("name": "bindings",
      "status": "ok",
      "detail": "0 configured · 2 disabled · 2 not configured")",
  };
  for (const std::string& check : expected_checks) {
    EXPECT_TRUE(contains(json.standard_output, check)) << check << "\n" << json.standard_output;
  }
  // Warnings alone are enough to make ok false, though the state stays at warn and does not become
  // fail.
  EXPECT_TRUE(contains(json.standard_output, "\"ok\": false,\n  \"state\": \"warn\""));
  EXPECT_TRUE(contains(json.standard_output, "\"name\": \"signer\",\n      \"status\": \"warn\""));
  // The check for the remote signer is left out of the report unless that signer mode is chosen.
  EXPECT_FALSE(contains(json.standard_output, "\"name\": \"sirl\""));
  // The match runs to the closing bracket, so it fixes the order of the actions and that there are
  // no more than these three.
  EXPECT_TRUE(contains(json.standard_output,
                       "\"source\": \"local diagnostics\",\n  \"actions\": [\n"
                       "    \"fenwold account new\",\n    \"fenwold relay ls\",\n"
                       "    \"fenwold signer status\"\n  ]"));

  const RunResult human = doctor();
  EXPECT_EQ(human.exit_code, 3);
  // The first 38 characters end inside the word "defaults", which is enough to show that the
  // config check comes first under Ready.
  EXPECT_EQ(human.standard_output.substr(0, 38), "Readiness check\n\nReady\n  Config: defau");
  EXPECT_TRUE(contains(human.standard_output,
                       "\nNeeds attention\n  Account: no local accounts found in " + store +
                           "\n  Relays: no relays configured\n"));
  EXPECT_TRUE(contains(human.standard_output,
                       "\nNext\n  fenwold account new\n  fenwold relay ls\n"
                       "  fenwold signer status\n\nAccount resolution\n"));

  const RunResult verbose = doctor({"--verbose"});
  EXPECT_TRUE(contains(verbose.standard_output, "Details\n  Source  local diagnostics\n"))
      << verbose.standard_output;
  // Exit code 2 marks a request the command does not take, in contrast to the 3 that the same home
  // gives in the other formats.
  EXPECT_EQ(doctor({"--ndjson"}).exit_code, 2);
}

TEST_F(DoctorTest, TheSearchServiceDecidesItsCheckAndJoinsTheSource) {
  // Nothing creates this path, so the program is certain to be absent.
  const std::string missing = (home() / "no-pembd").string();
  const RunResult absent = doctor({"--json", "--pemb-enabled", "--pemb-executable", missing});
  // The fresh home still has its warnings about accounts and relays. One failed check outweighs
  // them and turns the 3 into a 4.
  EXPECT_EQ(absent.exit_code, 4);
  EXPECT_TRUE(contains(absent.standard_output, "\"state\": \"fail\""));
  EXPECT_TRUE(contains(absent.standard_output,
                       "\"detail\": \"pemb executable was not found at " + missing + "\""));
  EXPECT_TRUE(contains(absent.standard_output,
                       "\"source\": \"local diagnostics + pemb status control request\""));

  const RunResult ready =
      doctor({"--pemb-enabled", "--pemb-executable", fake_pemb("ready").string()});
  // The search service is healthy now, so the code falls back to the 3 of the remaining warnings.
  EXPECT_EQ(ready.exit_code, 3);
  EXPECT_TRUE(contains(ready.standard_output,
                       "  Pemb: healthy · protocol 1 · deterministic available\n"));
}

TEST_F(DoctorTest, StoredAccountsWithoutADefaultPointToTheList) {
  // Both runs must succeed, or the store would not hold an account without a default, which is the
  // state under test. The advice then changes from making an account to listing the stored ones.
  ASSERT_EQ(run({"account", "create"}, {no_host_vault}).exit_code, 0);
  ASSERT_EQ(run({"account", "clear-default"}, {no_host_vault}).exit_code, 0);
  const RunResult result = doctor({"--json"});
  EXPECT_TRUE(contains(result.standard_output,
                       "but no default account is configured and "
                       "no invocation override was provided"))
      << result.standard_output;
  EXPECT_TRUE(contains(result.standard_output, "\"fenwold account ls\""));
}

TEST_F(DoctorTest, AWorkflowBindingWithAnotherTargetFails) {
  // The provider and the capability are left as they should be and the target alone differs, so
  // the failure can be traced to it.
  workspace_config(
      "[[capability_binding]]\n"
      "capability = \"workflow.trade\"\n"
      "provider = \"ulvo\"\n"
      "target_kind = \"managed_instance\"\n"
      "target = \"elsewhere\"\n");
  const RunResult result = doctor({"--json"});
  EXPECT_EQ(result.exit_code, 4);
  EXPECT_TRUE(contains(result.standard_output,
                       "\"detail\": \"workflow.trade binding must target `workflow-default`, got "
                       "`elsewhere`\""))
      << result.standard_output;
  EXPECT_TRUE(contains(result.standard_output, "\"detail\": \"workspace config root present\""));
  // Compared with a fresh machine's 0, 2 and 2, one binding has moved from not configured to
  // configured. It is counted there although its check fails.
  EXPECT_TRUE(contains(result.standard_output, "1 configured · 2 disabled · 1 not configured"));
}

TEST_F(DoctorTest, RemoteSignerModeAddsTheSirlCheckAndSource) {
  const RunResult result = doctor({"--json", "--signer", "sirl", "--sirl-executable",
                                   fake_sirl("ready").string()});
  // The sirl check appears with this signer mode and is ok because the fake program answers as
  // ready. The exit code is left out, since the fresh home has warnings of its own.
  EXPECT_TRUE(contains(result.standard_output, "\"name\": \"sirl\",\n      \"status\": \"ok\""))
      << result.standard_output;
  EXPECT_TRUE(contains(result.standard_output,
                       "\"source\": \"local diagnostics + sirl status command\""));
}

TEST_F(DoctorTest, AnUnreadableAccountStoreIsTheCommandsError) {
  const fs::path store = home() / ".fenwold/data/shared/accounts/store.json";
  fs::create_directories(store.parent_path());
  // The file exists but does not parse, which is a different case from the missing store that
  // gives a mere warning.
  std::ofstream(store) << "{not json";
  const RunResult result = doctor();
  EXPECT_EQ(result.exit_code, 1);
  // The command gives up before printing, so no half report is left on standard output.
  EXPECT_EQ(result.standard_output, "");
  EXPECT_FALSE(result.standard_error.empty());
}

}  // namespace
}  // namespace fenwold::e2e
