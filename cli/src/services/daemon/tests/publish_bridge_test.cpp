#include "services/daemon/publish_bridge.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "daemon_error_printer.hpp"
#include "fenwold/platform/fs/testing/temp_folder.hpp"

#include "fenwold/platform/json/writer.hpp"
#include "fenwold_runtime_manager/contract_parser.hpp"
#include "fenwold_runtime_manager/paths.hpp"
#include "fenwold_runtime_manager/registry.hpp"
#include "fenwold_runtime_paths/selection.hpp"
#include "fenwold_test_daemon/test_daemon.hpp"
#include "fenwold_test_relay/test_relay.hpp"
#include "services/daemon/client.hpp"
#include "services/daemon/signer_session.hpp"
#include "services/provider/write_plane.hpp"

namespace fenwold::services::daemon {

namespace {

namespace fs = std::filesystem;
namespace json = platform::json;
using test_support::TestDaemon;
using Kind = DaemonRpcError::Kind;

config::CapabilityBindingConfig write_plane_binding(config::CapabilityTargetKind kind,
                                                    std::string target) {
  return {.capability_id = "write_plane.trade_jsonrpc",
          .provider_runtime_id = "fenwoldd",
          .binding_model = "daemon_backed_jsonrpc",
          .target_kind = kind,
          .target = std::move(target),
          .source = config::CapabilityBindingSource::WorkspaceConfig};
}

json::Value authority(std::string provider, std::string account,
                      std::optional<std::string> session = std::nullopt) {
  json::Object members{{"provider_runtime_id", json::Value(provider)},
                       {"account_identity_id", json::Value(account)}};
  if (session) members.push_back({"provider_signer_session_id", json::Value(*session)});
  return json::Value(std::move(members));
}

// A daemon on an explicit write-plane binding, with sessions a test adds.
class SessionChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = TestDaemon::start({});
    ASSERT_TRUE(started) << started.error();
    daemon_ = std::move(*started);
    config_.rpc.bearer_token = config::BearerToken("test-bridge-token");
    config_.capability_bindings = {
        write_plane_binding(config::CapabilityTargetKind::ExplicitEndpoint, daemon_->url())};
  }

  void add(std::string id, std::vector<std::string> permissions, bool authorized = true,
           std::optional<json::Value> signer_authority = std::nullopt,
           std::string key = std::string(64, 'a')) {
    (void)daemon_->add_session({.session_id = std::move(id), .permissions = std::move(permissions),
                                .authorized = authorized,
                                .signer_authority = std::move(signer_authority),
                                .secret_key_hex = std::move(key)});
  }

  std::expected<std::string, DaemonRpcError> choose(
      std::uint32_t kind, std::optional<std::string> requested = std::nullopt,
      std::optional<ActorWriteSignerAuthority> required = std::nullopt) const {
    return resolve_signer_session_id(config_, "seller", signer_key_, kind, requested, required);
  }

  std::unique_ptr<TestDaemon> daemon_;
  config::RuntimeConfig config_;
  std::string signer_key_;
};

// The x-only public key of the secret key 0x00..01 is the generator's x.
const std::string key_one(63, '0');
const std::string secret_one = key_one + "1";
const std::string public_one = "79be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f81798";
const std::string secret_two = key_one + "2";

TEST_F(SessionChoiceTest, TheExplicitChoiceReportsTheFirstFailingTest) {
  signer_key_ = public_one;
  add("unauthorized", {"sign_event"}, false, std::nullopt, secret_two);
  add("other-key", {"sign_event"}, true, std::nullopt, secret_two);
  add("listings-only", {"sign_event:0"}, true, std::nullopt, secret_one);
  add("no-authority", {"sign_event"}, true, std::nullopt, secret_one);
  add("other-provider", {"sign_event"}, true, authority("bunker", "acct"), secret_one);
  add("other-account", {"sign_event"}, true, authority("sirl", "acct-2"), secret_one);
  add("other-provider-session", {"sign_event"}, true, authority("sirl", "acct", "p-1"), secret_one);
  const ActorWriteSignerAuthority required{"sirl", "acct", std::nullopt};
  const std::pair<std::string, std::string> cases[] = {
      {"missing", "requested signer session `missing` was not found"},
      {"unauthorized", "requested signer session `unauthorized` is not authorized"},
      {"other-key", "requested signer session `other-key` signer pubkey "
                    "`c6047f9441ed7d6d3045406e95c07cd85c778e4b8cef3ca7abac09b95c709ee5` does not "
                    "match seller pubkey `" + public_one + "`"},
      {"listings-only",
       "requested signer session `listings-only` is not approved for sign_event:30402"},
      {"no-authority",
       "requested signer session `no-authority` is missing signer authority continuity metadata"},
      {"other-provider", "requested signer session `other-provider` provider `bunker` does not "
                         "match required provider `sirl`"},
      {"other-account", "requested signer session `other-account` account identity `acct-2` does "
                        "not match required account `acct`"},
      {"other-provider-session",
       "requested signer session `other-provider-session` provider signer session `p-1` does not "
       "match required provider session `<none>`"},
  };
  for (const auto& [requested, message] : cases) {
    EXPECT_EQ(choose(30402, requested, required).error(),
              DaemonRpcError(Kind::Unconfigured, message));
  }
}

TEST_F(SessionChoiceTest, TheAutomaticChoiceNeedsExactlyOneSession) {
  signer_key_ = public_one;
  std::transform(signer_key_.begin(), signer_key_.end(), signer_key_.begin(), ::toupper);
  EXPECT_EQ(choose(30402).error().message(),
            "no authorized signer session matched seller pubkey `" + signer_key_ +
                "` for sign_event:30402; connect a signer session or pass --signer-session-id");
  add("wrong-kind", {"sign_event:30402 ", "SIGN_EVENT", "sign_event:*"}, true, std::nullopt,
      secret_one);
  add("asleep", {"sign_event"}, false, std::nullopt, secret_one);
  add("seller", {"nip44_encrypt", "sign_event:30402"}, true, std::nullopt, secret_one);
  EXPECT_EQ(choose(30402), "seller");
  EXPECT_EQ(choose(30340).error().kind(), Kind::Unconfigured);
  add("seller-too", {"sign_event"}, true, std::nullopt, secret_one);
  EXPECT_EQ(choose(30402).error().message(),
            "multiple authorized signer sessions matched seller pubkey `" + signer_key_ +
                "` for sign_event:30402; pass --signer-session-id");
  EXPECT_EQ(choose(30402, "seller-too"), "seller-too");
  for (const auto& request : daemon_->received()) {
    EXPECT_EQ(request.method, "nip46.session.list");
    EXPECT_EQ(request.authorization, std::nullopt);
  }
}

TEST_F(SessionChoiceTest, AnUnreachableDaemonKeepsTheListsFailure) {
  config_.capability_bindings = {
      write_plane_binding(config::CapabilityTargetKind::ExplicitEndpoint, "http://127.0.0.1:1/")};
  EXPECT_EQ(choose(30402).error().kind(), Kind::Unavailable);
  config_.capability_bindings.clear();
  config_.paths.app_config_path = "/nonexistent/config/apps/cli/config.toml";
  EXPECT_EQ(choose(30402).error(),
            DaemonRpcError(Kind::Unconfigured,
                           "actor-authored durable writes require an explicit write-plane "
                           "capability binding or managed fenwoldd instance `local` in "
                           "/nonexistent/config/shared/runtime-manager/instances.toml"));
}

TEST(PublishBridge, AFarmChosenAndPublishedThroughTheBridgeIsFetchedFromTheRelay) {
  auto relay = test_support::TestRelay::start_real();
  ASSERT_TRUE(relay) << relay.error();
  auto daemon = TestDaemon::start({.relays = {relay->url()}});
  ASSERT_TRUE(daemon) << daemon.error();
  const auto session = (*daemon)->add_session(
      {.session_id = "farm-session", .permissions = {"sign_event:0", "sign_event:30340"},
       .signer_authority = authority("sirl", "acct")});
  config::RuntimeConfig config;
  config.rpc.bearer_token = config::BearerToken("test-bridge-token");
  config.capability_bindings = {
      write_plane_binding(config::CapabilityTargetKind::ExplicitEndpoint, (*daemon)->url())};
  const ActorWriteSignerAuthority required{"sirl", "acct", std::nullopt};

  auto chosen = resolve_signer_session_id(config, "farm profile", session.signer_pubkey, 0,
                                          std::nullopt, required);
  ASSERT_TRUE(chosen) << chosen.error().message();
  ASSERT_TRUE(resolve_signer_session_id(config, "farm", session.signer_pubkey, 30340, *chosen,
                                        required));
  const fenwold_events::farm::FenwoldFarm farm{.d_tag = "BBBBBBBBBBBBBBBBBBBBBB", .name = "Ash Row",
                                               .about = {}, .website = {}, .picture = {},
                                               .banner = {}, .location = {}, .tags = {}};
  auto published = bridge_farm_publish(config, farm, "key-1", *chosen, required);
  ASSERT_TRUE(published) << published.error().message();
  EXPECT_EQ(published->job_status, "published");
  EXPECT_EQ(published->idempotency_key, "key-1");
  EXPECT_EQ(published->event_kind, 30340u);
  EXPECT_EQ(published->event_addr, "30340:" + session.signer_pubkey + ":BBBBBBBBBBBBBBBBBBBBBB");
  ASSERT_TRUE(published->event_id);

  const auto event = test_support::fetch_delivered_event(relay->url(), *published->event_id);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->pubkey.to_hex(), session.signer_pubkey);
  EXPECT_EQ(event->kind, 30340);

  config::RuntimeConfig blocking;
  blocking.rpc = {(*daemon)->url(), config::BearerToken("test-bridge-token")};
  auto job = bridge_job(blocking, published->job_id);
  ASSERT_TRUE(job && *job);
  EXPECT_EQ((*job)->command, "farm.publish");
  EXPECT_EQ((*job)->event_id, published->event_id);
  EXPECT_EQ((*job)->acknowledged_relay_count, 1u);
}

TEST(PublishBridge, RefusalsComeBeforeAnyTraffic) {
  config::RuntimeConfig config;
  const fenwold_events::listing::FenwoldListing listing{};
  EXPECT_EQ(bridge_listing_publish(config, listing, 30403, std::nullopt, std::nullopt, std::nullopt)
                .error(),
            DaemonRpcError(Kind::Unavailable,
                           "sdk listing publish only supports kind 30402, got 30403"));
  EXPECT_EQ(bridge_order_request(config, {}, std::nullopt, std::nullopt, std::nullopt).error(),
            DaemonRpcError(Kind::Unconfigured, "order publish requires a signer session id"));

  config.capability_bindings = {
      write_plane_binding(config::CapabilityTargetKind::ExplicitEndpoint, "ftp://127.0.0.1/")};
  config.rpc.bearer_token = config::BearerToken("t");
  EXPECT_EQ(bridge_farm_publish(config, {}, std::nullopt, "s", std::nullopt).error(),
            DaemonRpcError(Kind::Unconfigured,
                           "write-plane endpoint must use http or https, got `ftp://127.0.0.1/`"));
  config.capability_bindings = {
      write_plane_binding(config::CapabilityTargetKind::ExplicitEndpoint, "http://127.0.0.1:1/")};
  config.rpc.bearer_token = config::BearerToken("   ");
  EXPECT_EQ(bridge_farm_publish(config, {}, std::nullopt, "s", std::nullopt).error().message(),
            "explicit write-plane capability bindings require FENWOLD_RPC_BEARER_TOKEN for "
            "actor-authored durable writes");
  config.rpc.bearer_token = config::BearerToken("t");
  auto unreachable = bridge_farm_publish(config, {}, std::nullopt, "s", std::nullopt);
  EXPECT_EQ(unreachable.error(),
            DaemonRpcError(Kind::Rejected,
                           "send fenwoldd bridge.farm.publish request: connection refused"));
}

// The managed daemon's record in the registry beside the user configuration.
class ManagedWritePlaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.paths.profile = "repo_local";
    config_.paths.repo_local_root = root_;
    config_.paths.app_config_path = root_ / "config/apps/cli/config.toml";
    registry_path_ = root_ / "config/shared/runtime-manager/instances.toml";
    namespace manager = fenwold_runtime_manager;
    auto contract = manager::parse_contract_str(manager::MANAGEMENT_CONTRACT_TOML);
    auto shared = manager::paths::resolve_shared_paths(
        *contract, fenwold_runtime_paths::FenwoldPathResolver::current(),
        fenwold_runtime_paths::FenwoldPathProfile::RepoLocal, {.repo_local_root = root_},
        "interactive_user_managed");
    ASSERT_TRUE(shared) << shared.error().message();
    token_path_ = shared->secrets_root / "fenwoldd/local/bridge-bearer-token.txt";
    fs::create_directories(token_path_.parent_path());
  }

  void save(std::string install_state, std::optional<std::string> endpoint,
            std::optional<std::string> secret) const {
    fenwold_runtime_manager::model::ManagedRuntimeInstanceRegistry registry;
    fenwold_runtime_manager::model::ManagedRuntimeInstanceRecord record;
    record.runtime_id = "fenwoldd";
    record.instance_id = "local";
    record.management_mode = "interactive_user_managed";
    using State = fenwold_runtime_manager::model::ManagedRuntimeInstallState;
    record.install_state = install_state == "configured" ? State::Configured : State::Installed;
    record.health_endpoint = std::move(endpoint);
    record.secret_material_ref = std::move(secret);
    registry.instances.push_back(record);
    ASSERT_TRUE(fenwold_runtime_manager::registry::save_registry(registry_path_, registry));
  }

  fenwold::platform::fs::testing::TempFolder temp_;
  const fs::path root_ = temp_.path();
  fs::path registry_path_;
  fs::path token_path_;
  config::RuntimeConfig config_;
};

TEST_F(ManagedWritePlaneTest, TheRecordAndItsTokenFileDecide) {
  const std::string registry = registry_path_.string();
  const std::string token = token_path_.string();
  auto detail = [&] { return services::provider::resolve_write_plane_resolution(config_).detail; };

  EXPECT_EQ(detail(), "actor-authored durable writes require an explicit write-plane capability "
                      "binding or managed fenwoldd instance `local` in " + registry);
  EXPECT_EQ(services::provider::resolve_write_plane_resolution(config_).provenance, "unavailable");

  save("installed", "http://127.0.0.1:7070", token);
  EXPECT_EQ(detail(), "managed fenwoldd instance `local` is not configured in " + registry);
  save("configured", "  ", token);
  EXPECT_EQ(detail(),
            "managed fenwoldd instance `local` is missing health_endpoint in " + registry);
  save("configured", "http://127.0.0.1:7070", std::nullopt);
  EXPECT_EQ(detail(),
            "managed fenwoldd instance `local` is missing secret_material_ref in " + registry);
  save("configured", "http://127.0.0.1:7070", token);
  std::ofstream(token_path_) << " \n";
  EXPECT_EQ(detail(), "managed fenwoldd instance `local` has empty secret material at " + token);

  std::ofstream(token_path_) << "managed-token\n";
  const services::provider::WritePlaneResolution resolved =
      services::provider::resolve_write_plane_resolution(config_);
  ASSERT_TRUE(resolved.target);
  EXPECT_EQ(resolved.target->bearer_token->reveal(), "managed-token");
  EXPECT_EQ(resolved.state(), services::provider::WritePlaneState::configured);
  EXPECT_EQ(resolved.source, "managed preferred fenwoldd instance");
  EXPECT_EQ(resolved.detail, "actor-authored durable writes resolve through managed fenwoldd "
                             "instance `local` at http://127.0.0.1:7070");

  // A record pointing its token at a file outside the secrets root is not read.
  const fs::path outside = root_ / "elsewhere.txt";
  std::ofstream(outside) << "not-for-the-daemon";
  save("configured", "http://127.0.0.1:7070", outside.string());
  EXPECT_TRUE(detail().starts_with(
      "read managed fenwoldd secret material for instance `local` at " + outside.string() + ": "))
      << detail();

  config_.capability_bindings = {
      write_plane_binding(config::CapabilityTargetKind::ManagedInstance, "default")};
  EXPECT_EQ(detail(), "actor-authored durable writes require an explicit write-plane capability "
                      "binding or managed fenwoldd instance `default` in " + registry);
}

}  // namespace
}  // namespace fenwold::services::daemon
