/*
 * Runs resolve_workflow_provider against a real temporary folder and compares state, reason and
 * detail word for word. The failure cases start from a setup that works and break it, so the
 * reported reason can be traced to that change. The expected texts contain the default ports,
 * which is why the fixture clears the endpoint variables before each test.
 */
#include <stdlib.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/testing/temp_folder.hpp"
#include "services/provider/capability_providers.hpp"

namespace fenwold::services::provider {
namespace {

using platform::fs::testing::TempFolder;

// A value left in the shell for one of these could move the canonical endpoints away from the
// literals expected below.
constexpr const char* endpoint_variables[] = {
    "NOSTR_RS_RELAY_PUBLIC_SCHEME", "NOSTR_RS_RELAY_PUBLIC_HOST", "NOSTR_RS_RELAY_PUBLIC_PORT",
    "FENWOLDD_RPC_URL",             "FENWOLDD_RPC_HOST",          "FENWOLDD_RPC_PORT"};

// The endpoint variables are unset, so the canonical relay and daemon are
// the local defaults.
class WorkflowProvider : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : endpoint_variables) ::unsetenv(name);
  }

  // A repo-local setup that can run the worker, with the canonical relay
  // and daemon spelled otherwise than the defaults and the identity there.
  config::RuntimeConfig runnable_setup() const {
    // An earlier case may have left a folder where the identity file belongs, and a file stream
    // cannot open over one. Clearing the path first lets the setup be rebuilt any number of times
    // in one test.
    std::filesystem::remove_all(identity_path());
    std::filesystem::create_directories(identity_path().parent_path());
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // resolver looks. The resolver only asks whether it is a regular file.
    std::ofstream(identity_path()) << "{}";
    config::RuntimeConfig config;
    config.paths.profile = "repo_local";
    config.paths.repo_local_root = temp_.path();
    config.relay.urls = {"wss://localhost:8080"};
    config.rpc.url = "http://localhost:7070";
    config.capability_bindings = {{.capability_id = "workflow.trade",
                                   .provider_runtime_id = "ulvo",
                                   .binding_model = "out_of_process_worker",
                                   .target_kind = config::CapabilityTargetKind::ManagedInstance,
                                   .target = "workflow-default"}};
    return config;
  }

  // Must agree with the path the resolver derives from the repo-local root, because the expected
  // message contains it in full.
  std::filesystem::path identity_path() const {
    return temp_.path() / "secrets" / "workers" / "ulvo" / "identity.secret.json";
  }

  // GoogleTest builds a new fixture for each test, so the tests do not share this folder.
  TempFolder temp_;
};

TEST_F(WorkflowProvider, TheBindingIsIncompatibleAndTheSetupUnavailable) {
  struct Case {
    std::string name;
    // Applied after the setup is built; a case may alter the config, the disk or both.
    std::function<void(config::RuntimeConfig&)> change;
    std::string state;
    std::string reason;
  };
  const std::string no_identity =
      "workflow.trade progression requires repo-local ulvo identity at " + identity_path().string();
  const std::vector<Case> cases{
      {"provider",
       [](config::RuntimeConfig& c) { c.capability_bindings[0].provider_runtime_id = "x"; },
       "incompatible", "workflow.trade binding must use provider `ulvo`, got `x`"},
      {"target",
       [](config::RuntimeConfig& c) { c.capability_bindings[0].target = "workflow-main"; },
       "incompatible",
       "workflow.trade binding must target `workflow-default`, got `workflow-main`"},
      {"profile", [](config::RuntimeConfig& c) { c.paths.profile = "interactive_user"; },
       "unavailable", "workflow.trade progression requires FENWOLD_CLI_PATHS_PROFILE=repo_local"},
      {"relay", [](config::RuntimeConfig& c) { c.relay.urls = {"ws://127.0.0.1:8081"}; },
       "unavailable",
       "workflow.trade progression requires canonical localhost relay `ws://127.0.0.1:8080`"},
      {"daemon before identity",
       [&](config::RuntimeConfig& c) {
         // Breaks the daemon port and the identity together. The expected reason names the daemon,
         // which pins the order of the two checks.
         c.rpc.url = "http://127.0.0.1:7071";
         std::filesystem::remove(identity_path());
       },
       "unavailable",
       "workflow.trade progression requires canonical localhost fenwoldd `http://127.0.0.1:7070`"},
      {"identity", [&](config::RuntimeConfig&) { std::filesystem::remove(identity_path()); },
       "unavailable", no_identity},
      {"identity a folder",
       [&](config::RuntimeConfig&) {
         // Something exists at the path but is no regular file, so a check for mere existence
         // would wrongly pass.
         std::filesystem::remove(identity_path());
         std::filesystem::create_directory(identity_path());
       },
       "unavailable", no_identity},
  };
  for (const Case& test : cases) {
    // Rebuilt for every case, which also restores an identity file that the case before removed.
    config::RuntimeConfig config = runnable_setup();
    test.change(config);
    const WorkflowProviderView view = resolve_workflow_provider(config);
    EXPECT_EQ(platform::json::word_of(view.state), test.state) << test.name;
    EXPECT_EQ(view.reason, test.reason) << test.name;
    // Provenance is set before the checks run, so it survives each failure.
    EXPECT_EQ(view.provenance, "managed_default") << test.name;
    // The detail must be the specific reason, not the general fallback text.
    EXPECT_EQ(view.detail(), test.reason) << test.name;
  }
}

TEST_F(WorkflowProvider, ASetupThatCanRunIsReadyOnTheCanonicalRelay) {
  const WorkflowProviderView view = resolve_workflow_provider(runnable_setup());
  EXPECT_EQ(view.state, WorkflowProviderState::ready);
  EXPECT_EQ(view.reason,
            "canonical repo-local localhost workflow progression is executable via `ulvo` and "
            "`ws://127.0.0.1:8080`");
}

}  // namespace
}  // namespace fenwold::services::provider
