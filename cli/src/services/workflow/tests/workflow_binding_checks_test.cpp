/*
 * Checks the order in which check_workflow_binding applies its tests, the message each failure
 * gives, and the relay URL a passing call returns. The tests start from a binding and a
 * configuration that pass and then change them. The canonical relay comes from the environment as
 * well as from defaults, so the fixture clears the relay variables on both sides of each test, and
 * the table loop clears them between rows.
 */
#include "services/workflow/workflow_binding_checks.hpp"

#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/workflow/loopback_endpoints.hpp"

namespace fenwold::config {
namespace {

using Check = services::workflow::WorkflowBindingCheck;

constexpr services::workflow::CanonicalRelayRule scheme_strict{
    "no relay", &services::workflow::is_same_loopback_relay};
// Differs from scheme_strict only in the comparison function, so any difference in result comes
// from how the schemes are treated.
constexpr services::workflow::CanonicalRelayRule scheme_blind{
    "no relay", &services::workflow::loopback_endpoint_matches};

CapabilityBindingConfig workflow_binding() {
  return {.capability_id = "workflow.trade",
          .provider_runtime_id = "ulvo",
          .binding_model = "out_of_process_worker",
          .target_kind = CapabilityTargetKind::ManagedInstance,
          .target = "workflow-default"};
}

RuntimeConfig repo_local_config() {
  RuntimeConfig config;
  config.paths.profile = "repo_local";
  config.paths.repo_local_root = "/repo";
  config.relay.urls = {"wss://relay.example", "ws://localhost:8080/"};
  return config;
}

void set_relay_variables(const char* scheme, const char* host, const char* port) {
  ::setenv("NOSTR_RS_RELAY_PUBLIC_SCHEME", scheme, 1);
  ::setenv("NOSTR_RS_RELAY_PUBLIC_HOST", host, 1);
  ::setenv("NOSTR_RS_RELAY_PUBLIC_PORT", port, 1);
}

// The relay variables are unset around each test.
class WorkflowBindingChecks : public ::testing::Test {
 protected:
  // Clears values inherited from the shell that runs the tests, which would otherwise move the
  // canonical relay.
  void SetUp() override { unset_relay_variables(); }
  void TearDown() override { unset_relay_variables(); }

  static void unset_relay_variables() {
    for (const char* name : {"NOSTR_RS_RELAY_PUBLIC_SCHEME", "NOSTR_RS_RELAY_PUBLIC_HOST",
                             "NOSTR_RS_RELAY_PUBLIC_PORT"}) {
      ::unsetenv(name);
    }
  }
};

// Each case breaks its own check and every later one, so only the order
// of the checks decides which message is given.
TEST_F(WorkflowBindingChecks, TheFirstFailingCheckWins) {
  struct Case {
    std::string name;
    std::function<void(RuntimeConfig&, CapabilityBindingConfig&)> change;
    Check check;
    std::string message;  // a prefix where the rest is another component's text
  };
  // Breaks the repo-local root check and the relay list together, for the rows whose own check
  // comes before both.
  const auto no_root_no_relays = [](RuntimeConfig& c) {
    c.paths.repo_local_root.reset();
    c.relay.urls.clear();
  };
  const std::vector<Case> cases{
      {"provider",
       [&](RuntimeConfig& c, CapabilityBindingConfig& b) {
         b.provider_runtime_id = "other";
         b.target_kind = CapabilityTargetKind::ExplicitEndpoint;
         b.target = "workflow-main";
         c.paths.profile = "interactive_user";
         no_root_no_relays(c);
       },
       Check::provider, "workflow.trade binding must use provider `ulvo`, got `other`"},
      {"target kind",
       [&](RuntimeConfig& c, CapabilityBindingConfig& b) {
         b.target_kind = CapabilityTargetKind::ExplicitEndpoint;
         b.target = "workflow-main";
         c.paths.profile = "interactive_user";
         no_root_no_relays(c);
       },
       Check::target_kind,
       "workflow.trade binding must use target_kind `managed_instance`, got `explicit_endpoint`"},
      {"target",
       [&](RuntimeConfig& c, CapabilityBindingConfig& b) {
         b.target = "workflow-main";
         c.paths.profile = "interactive_user";
         no_root_no_relays(c);
       },
       Check::target, "workflow.trade binding must target `workflow-default`, got `workflow-main`"},
      {"path profile",
       [&](RuntimeConfig& c, CapabilityBindingConfig&) {
         c.paths.profile = "interactive_user";
         no_root_no_relays(c);
         // "http" is not accepted as a relay scheme, so resolving the canonical relay would fail
         // too if the check got that far.
         set_relay_variables("http", "127.0.0.1", "8080");
       },
       Check::path_profile,
       "workflow.trade progression requires FENWOLD_CLI_PATHS_PROFILE=repo_local"},
      {"repo-local root",
       [&](RuntimeConfig& c, CapabilityBindingConfig&) {
         no_root_no_relays(c);
         set_relay_variables("http", "127.0.0.1", "8080");
       },
       Check::repo_local_root, "workflow.trade progression requires a repo-local cli root"},
      {"canonical relay",
       [](RuntimeConfig& c, CapabilityBindingConfig&) {
         c.relay.urls.clear();
         set_relay_variables("http", "127.0.0.1", "8080");
       },
       Check::canonical_relay, "resolve canonical localhost relay url: "},
      {"relay listed",
       [](RuntimeConfig& c, CapabilityBindingConfig&) {
         c.relay.urls = {"ws://127.0.0.1", "wss://127.0.0.1:8080", "ws://[::1]:8080"};
       },
       Check::relay_listed,
       "workflow.trade progression requires canonical localhost relay `ws://127.0.0.1:8080`"},
      {"relay listed, from the variables",
       [](RuntimeConfig&, CapabilityBindingConfig&) {
         // Moves the canonical relay to port 7777 while the configuration still lists 8080. The
         // message keeps "localhost" as the variables gave it.
         set_relay_variables("ws", "localhost", "7777");
       },
       Check::relay_listed,
       "workflow.trade progression requires canonical localhost relay `ws://localhost:7777`"},
  };
  for (const Case& test : cases) {
    RuntimeConfig config = repo_local_config();
    CapabilityBindingConfig binding = workflow_binding();
    test.change(config, binding);
    // The variables set by `change` are read during this call, so they must stay in place until it
    // returns. They are cleared before the assertions, so the next row starts from the defaults.
    auto checked = services::workflow::check_workflow_binding(config, binding, scheme_strict);
    unset_relay_variables();
    ASSERT_FALSE(checked) << test.name << ": passed with " << *checked;
    EXPECT_EQ(checked.error().check, test.check) << test.name;
    EXPECT_TRUE(checked.error().message.starts_with(test.message))
        << test.name << ": " << checked.error().message;
    // The canonical relay message ends in the SDK's own error text, so only its beginning is fixed
    // here; the other messages must match in full.
    if (test.check != Check::canonical_relay) {
      EXPECT_EQ(checked.error().message, test.message) << test.name;
    }
  }
}

TEST_F(WorkflowBindingChecks, PassingGivesTheCanonicalRelayFoundByTheCallersRule) {
  const RuntimeConfig config = repo_local_config();
  EXPECT_EQ(services::workflow::check_workflow_binding(config, workflow_binding(), scheme_strict),
            "ws://127.0.0.1:8080");

  RuntimeConfig secure = repo_local_config();
  secure.relay.urls = {"wss://localhost:8080"};
  auto strict =
      services::workflow::check_workflow_binding(secure, workflow_binding(), scheme_strict);
  ASSERT_FALSE(strict);
  EXPECT_EQ(strict.error().check, Check::relay_listed);
  EXPECT_EQ(services::workflow::check_workflow_binding(secure, workflow_binding(), scheme_blind),
            "ws://127.0.0.1:8080");
}

}  // namespace
}  // namespace fenwold::config
