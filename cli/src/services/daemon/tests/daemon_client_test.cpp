#include "services/daemon/client.hpp"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "daemon_error_printer.hpp"

#include "fenwold/platform/json/json.hpp"
#include "fenwold_test_daemon/test_daemon.hpp"
#include "services/daemon/job_mapping.hpp"

namespace fenwold::services::daemon {

namespace {

using namespace std::chrono_literals;
using test_support::DaemonFault;
using test_support::TestDaemon;
using Kind = DaemonRpcError::Kind;

class DaemonClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = TestDaemon::start({});
    ASSERT_TRUE(started) << started.error();
    daemon_ = std::move(*started);
  }

  provider::RpcTarget target() const {
    return {daemon_->url(), config::BearerToken("test-bridge-token")};
  }

  config::RuntimeConfig config() const {
    config::RuntimeConfig config;
    config.rpc = {daemon_->url(), config::BearerToken("test-bridge-token")};
    return config;
  }

  std::unique_ptr<TestDaemon> daemon_;
};

TEST_F(DaemonClientTest, EachFaultOfTheDaemonGivesItsKindAndMessage) {
  struct Case {
    DaemonFault fault;
    Kind kind;
    std::string message;
  };
  const std::string url = daemon_->url();
  const Case cases[] = {
      {DaemonFault::stall_for(5s), Kind::Unavailable,
       "failed to reach daemon rpc at " + url + ": timed out after 2000 ms"},
      {DaemonFault::http_status(503), Kind::Unavailable, "daemon rpc returned http 503"},
      {DaemonFault::http_status(500, R"({"error":{"code":-32000,"message":"x"}})"),
       Kind::Unavailable, "daemon rpc returned http 500"},
      {DaemonFault::http_status(401), Kind::Unavailable, "daemon rpc returned http 401"},
      {DaemonFault::http_status(204), Kind::Unexpected,
       "parse daemon rpc response: EOF while parsing a value at line 1 column 0"},
      {DaemonFault::raw_body(R"({"result":{"enabled":tr)"), Kind::Unexpected,
       "parse daemon rpc response: EOF while parsing a value at line 1 column 23"},
      {DaemonFault::raw_body(R"({"result":null})"), Kind::Unexpected,
       "daemon rpc response did not include a result"},
      {DaemonFault::raw_body(R"({"error":{"code":-32000}})"), Kind::Unexpected,
       "parse daemon rpc response: missing field `message` at line 1 column 24"},
      {DaemonFault::raw_body(R"({"result":null,"result":null})"), Kind::Unexpected,
       "parse daemon rpc response: duplicate field `result` at line 1 column 23"},
      {DaemonFault::close_mid_reply(), Kind::Unexpected,
       "read daemon rpc response: connection closed before the whole body arrived"},
      {DaemonFault::raw_body(std::string(9 << 20, ' ')), Kind::Unexpected,
       "read daemon rpc response: reply too large: the body is over 8 MiB"},
      // The daemon's bytes are read as text, those that are not UTF-8 replaced.
      {DaemonFault::raw_body("{\"error\":{\"code\":-32000,\"message\":\"oops \xff end\"}}"),
       Kind::Rejected, "oops \uFFFD end"},
      {DaemonFault::rpc_error(-32001, "token expired"), Kind::Unauthorized, "token expired"},
      {DaemonFault::rpc_error(-32601, "no such method"), Kind::MethodNotFound, "no such method"},
      {DaemonFault::rpc_error(-32000, "bridge paused"), Kind::Rejected, "bridge paused"},
      {DaemonFault::rpc_error(-32602, "bad params"), Kind::Unexpected,
       "daemon rpc returned unexpected error -32602: bad params"},
  };
  for (const Case& item : cases) {
    daemon_->fail("bridge.status", item.fault);
    const auto started = std::chrono::steady_clock::now();
    auto status = bridge_status(target());
    ASSERT_FALSE(status) << item.message;
    EXPECT_EQ(status.error(), DaemonRpcError(item.kind, item.message));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s) << item.message;
  }
}

TEST_F(DaemonClientTest, ADaemonThatIsNotThereIsUnavailable) {
  const std::string url = "http://operator:hunter2@127.0.0.1:1/jsonrpc";
  auto status = bridge_status({url, config::BearerToken("t")});
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(),
            DaemonRpcError(Kind::Unavailable,
                           "failed to reach daemon rpc at http://127.0.0.1:1/jsonrpc: "
                           "connection refused"));
}

TEST_F(DaemonClientTest, AReplyWithResultAndErrorSucceedsWithTheResult) {
  daemon_->fail("bridge.job.list",
                DaemonFault::raw_body(R"({"result":[],"error":{"code":-32000,"message":"x"}})"));
  auto jobs = bridge_job_list(config());
  ASSERT_TRUE(jobs) << jobs.error().message();
  EXPECT_TRUE(jobs->empty());
}

TEST_F(DaemonClientTest, BridgeMethodsWithoutATokenSendNothing) {
  config::RuntimeConfig without_token = config();
  without_token.rpc.bearer_token.reset();
  const DaemonRpcError unconfigured(Kind::Unconfigured, "bridge bearer token is not configured");
  EXPECT_EQ(bridge_status({daemon_->url()}).error(), unconfigured);
  EXPECT_EQ(bridge_job(without_token, "job-1").error(), unconfigured);
  EXPECT_EQ(bridge_job_list(without_token).error(), unconfigured);
  EXPECT_TRUE(daemon_->received().empty());
}

TEST_F(DaemonClientTest, TheSessionListNeverCarriesTheToken) {
  daemon_->add_session({.session_id = "s1", .relays = {"wss://a", "wss://b", "wss://c"},
                        .expires_in_secs = 60});
  auto sessions = nip46_sessions_with_target(target());
  ASSERT_TRUE(sessions) << sessions.error().message();
  ASSERT_EQ(sessions->size(), 1u);
  const RpcSessionView view = map_session_view(sessions->front());
  EXPECT_EQ(view.relay_count, 3u);
  EXPECT_EQ(view.permissions_count, 1u);
  EXPECT_EQ(view.expires_in_secs, 60u);

  const auto received = daemon_->received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].authorization, std::nullopt);
  EXPECT_EQ(received[0].body, R"({"jsonrpc":"2.0","id":1,"method":"nip46.session.list"})");
  EXPECT_EQ(received[0].content_type, "application/json");
}

TEST_F(DaemonClientTest, RequestsCarryIdOneAndParamsOnlyForTheJobStatus) {
  ASSERT_TRUE(bridge_status(target()));
  (void)bridge_job(config(), "job-7");
  ASSERT_TRUE(bridge_job_list(config()));
  const auto received = daemon_->received();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0].body, R"({"jsonrpc":"2.0","id":1,"method":"bridge.status"})");
  EXPECT_EQ(received[1].body,
            R"({"jsonrpc":"2.0","id":1,"method":"bridge.job.status","params":{"job_id":"job-7"}})");
  EXPECT_EQ(received[2].body, R"({"jsonrpc":"2.0","id":1,"method":"bridge.job.list"})");
  for (const auto& request : received) {
    EXPECT_EQ(request.authorization, "Bearer test-bridge-token");
  }
}

TEST_F(DaemonClientTest, OnlyTheUnknownJobTextOnTheJobStatusMeansNoJob) {
  auto missing = bridge_job(config(), "job-404");
  ASSERT_TRUE(missing) << missing.error().message();
  EXPECT_EQ(*missing, std::nullopt);

  daemon_->fail("bridge.job.status", DaemonFault::rpc_error(-32000, "unknown bridge job x"));
  EXPECT_EQ(bridge_job(config(), "x").error(),
            DaemonRpcError(Kind::Rejected, "unknown bridge job x"));
  daemon_->fail("bridge.job.list", DaemonFault::rpc_error(-32000, "unknown bridge job: x"));
  EXPECT_EQ(bridge_job_list(config()).error(),
            DaemonRpcError(Kind::Rejected, "unknown bridge job: x"));
}

TEST(JobCommand, ThePublishMethodsGetTheirCommandNames) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"bridge.farm.publish", "farm.publish"},   {"bridge.profile.publish", "profile.publish"},
      {"bridge.listing.publish", "listing.publish"}, {"bridge.order.request", "order.submit"},
      {"bridge.order.cancel", "bridge.order.cancel"}, {"", ""},
      {"Bridge.farm.publish", "Bridge.farm.publish"},
  };
  for (const auto& [method, shown] : cases) {
    EXPECT_EQ(map_job_command(method), shown);
  }
}

// The record readers, through the reply envelope as the client reads it.
TEST(BridgeRecords, TheReadersTakeOnlyTheDocumentedShapes) {
  namespace json = platform::json;
  const std::string status_fields =
      R"("enabled":true,"ready":true,"auth_mode":"bearer","signer_mode":"nip46",)"
      R"("default_signer_mode":"nip46","available_nip46_signer_sessions":1,"relay_count":2,)"
      R"("job_status_retention":3,"retained_jobs":4,"accepted_jobs":5,"published_jobs":6,)"
      R"("failed_jobs":7)";
  auto no_lists = json::from_json<BridgeStatusRemote>(
      "{" + status_fields + R"(,"recovered_failed_jobs":8})");
  ASSERT_TRUE(no_lists) << no_lists.error().message();
  EXPECT_TRUE(no_lists->methods.empty());
  EXPECT_TRUE(no_lists->supported_signer_modes.empty());

  const std::pair<std::string, std::string> refused[] = {
      {"{" + status_fields + "}", "missing field `recovered_failed_jobs`"},
      {"{" + status_fields + R"(,"recovered_failed_jobs":8,"methods":null})",
       "invalid type: null"},
      {R"({"enabled":true})", "missing field `ready`"},
      {R"([true,true,"a","b","c",[],1,2,3,4,5,6,7])", "invalid length 13"},
  };
  for (const auto& [text, fragment] : refused) {
    auto read = json::from_json<BridgeStatusRemote>(text);
    ASSERT_FALSE(read) << text;
    EXPECT_NE(read.error().message().find(fragment), std::string::npos) << read.error().message();
  }
  auto positional =
      json::from_json<BridgeStatusRemote>(R"([true,true,"a","b","c",[],1,2,3,4,5,6,7,8])");
  ASSERT_TRUE(positional) << positional.error().message();

  const std::string job_head =
      R"({"job_id":"j","command":"bridge.farm.publish","status":"published","terminal":true,)"
      R"("recovered_after_restart":false,"signer_mode":"nip46","delivery_policy":"any",)"
      R"("relay_count":1,"acknowledged_relay_count":1,"required_acknowledged_relay_count":1,)"
      R"("attempt_count":1,"relay_outcome_summary":"ok",)";
  const std::pair<std::string, bool> jobs[] = {
      {job_head + R"("requested_at_unix":1700000000,"completed_at_unix":null})", true},
      {job_head + R"("requested_at_unix":1700000000,"x":{"a":1},"x":{"b":[2]}})", true},
      {job_head + R"("requested_at_unix":1.7e9})", false},
      {job_head + R"("requested_at_unix":1700000000.0})", false},
      {job_head + R"("requested_at_unix":"1700000000"})", false},
      {job_head + R"("requested_at_unix":1,"status":"published"})", false},
  };
  for (const auto& [text, accepted] : jobs) {
    auto read = json::from_json<BridgeJobRemote>(text);
    EXPECT_EQ(read.has_value(), accepted) << text;
    if (read) {
      EXPECT_EQ(read->completed_at_unix, std::nullopt);
      EXPECT_TRUE(read->attempt_summaries.empty());
    }
  }

  const std::string session_head =
      R"({"session_id":"s","role":"r","client_pubkey":"c","signer_pubkey":"p","authorized":true,)";
  const std::pair<std::string, bool> sessions[] = {
      {session_head + R"("auth_required":false,"signer_authority":null})", true},
      {session_head + R"("auth_required":false})", true},
      {session_head + R"("signer_authority":null})", false},
      {session_head + R"("auth_required":false,"expires_in_secs":-5})", false},
      {session_head + R"("auth_required":false,"signer_authority":{"provider_runtime_id":"sirl"}})",
       false},
      {session_head + R"("auth_required":false,"signer_authority":["sirl","acct",null]})", true},
  };
  for (const auto& [text, accepted] : sessions) {
    EXPECT_EQ(json::from_json<Nip46SessionRemote>(text).has_value(), accepted) << text;
  }
}

}  // namespace
}  // namespace fenwold::services::daemon
