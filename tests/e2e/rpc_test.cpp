#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold/platform/http/testing/scripted_peer.hpp"
#include "fenwold_runner.hpp"
#include "forged_lines.hpp"
#include "fenwold_test_daemon/test_daemon.hpp"

namespace fenwold::e2e {
namespace {

using namespace std::chrono_literals;
using test_support::DaemonFault;
using test_support::TestDaemon;

bool contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

class RpcTest : public FenwoldTest {
 protected:
  void SetUp() override {
    auto started = TestDaemon::start({});
    ASSERT_TRUE(started) << started.error();
    daemon_ = std::move(*started);
  }

  std::vector<process::EnvironmentVariable> daemon_env(bool with_token = true) const {
    std::vector<process::EnvironmentVariable> environment{{"FENWOLD_RPC_URL", daemon_->url()}};
    if (with_token) environment.push_back({"FENWOLD_RPC_BEARER_TOKEN", "test-bridge-token"});
    return environment;
  }

  std::unique_ptr<TestDaemon> daemon_;
};

TEST_F(RpcTest, StatusWithoutATokenIsUnconfiguredAndSendsNothing) {
  const RunResult human = run({"rpc", "status"}, daemon_env(false));
  EXPECT_EQ(human.exit_code, 3);
  EXPECT_EQ(human.standard_output,
            "rpc · unconfigured\n\nrpc\n  url     " + daemon_->url() +
                "\n  status  unconfigured\n\nbridge bearer token is not configured\n\nNext\n"
                "  set FENWOLD_RPC_BEARER_TOKEN in .env or your shell\n"
                "  start fenwoldd with bridge ingress enabled\n");

  const RunResult json = run({"--json", "rpc", "status"}, daemon_env(false));
  EXPECT_EQ(json.exit_code, 3);
  EXPECT_EQ(json.standard_output,
            "{\n  \"state\": \"unconfigured\",\n"
            "  \"source\": \"daemon rpc · durable write plane\",\n"
            "  \"url\": \"" + daemon_->url() + "\",\n"
            "  \"reason\": \"bridge bearer token is not configured\",\n"
            "  \"session_surface_enabled\": false,\n  \"methods_count\": 0,\n"
            "  \"actions\": [\n    \"set FENWOLD_RPC_BEARER_TOKEN in .env or your shell\",\n"
            "    \"start fenwoldd with bridge ingress enabled\"\n  ]\n}\n");
  EXPECT_TRUE(daemon_->received().empty());
}

TEST_F(RpcTest, StatusOfAReadyBridgeShowsItsCounters) {
  const RunResult human = run({"rpc", "status"}, daemon_env());
  EXPECT_EQ(human.exit_code, 0) << human.standard_error;
  EXPECT_EQ(human.standard_output,
            "rpc · ready\n\nrpc\n  url             " + daemon_->url() +
                "\n  status          ready\n  auth mode       bearer\n  signer mode     nip46\n"
                "  default signer  nip46\n\nbridge\n  bridge enabled  yes\n  bridge ready    yes\n"
                "  relay count     0\n  retained jobs   0\n  job retention   1000\n");

  const RunResult json = run({"--json", "rpc", "status"}, daemon_env());
  EXPECT_EQ(json.exit_code, 0);
  EXPECT_TRUE(contains(json.standard_output, "\"session_surface_enabled\": true"));
  EXPECT_TRUE(contains(json.standard_output, "\"methods_count\": 8"));
  EXPECT_TRUE(contains(json.standard_output, "\"supported_signer_modes\": [\n    \"nip46\"\n  ]"));
  EXPECT_FALSE(contains(json.standard_output, "\"actions\""));
}

TEST_F(RpcTest, StatusStatesFollowTheDaemonsAnswer) {
  struct Case {
    std::optional<DaemonFault> fault;
    bool ready;
    int exit_code;
    std::string shown;
  };
  const Case cases[] = {
      {std::nullopt, false, 0,
       "rpc · degraded"},
      {DaemonFault::rpc_error(-32001, "token expired"), true, 3, "token expired"},
      {DaemonFault::http_status(401), true, 4, "daemon rpc returned http 401"},
      {DaemonFault::rpc_error(-32000, "bridge paused"), true, 1,
       "inspect the daemon rpc response contract"},
  };
  for (const Case& item : cases) {
    daemon_->clear_faults();
    if (item.fault) daemon_->fail("bridge.status", *item.fault);
    daemon_->set_bridge_ready(item.ready);
    const RunResult result = run({"rpc", "status"}, daemon_env());
    EXPECT_EQ(result.exit_code, item.exit_code) << item.shown;
    EXPECT_TRUE(contains(result.standard_output, item.shown)) << result.standard_output;
  }
  daemon_->clear_faults();
  daemon_->set_bridge_ready(false);
  const RunResult degraded = run({"rpc", "status"}, daemon_env());
  EXPECT_TRUE(contains(degraded.standard_output,
                       "bridge is reachable but not ready for durable publish traffic\n"));
  EXPECT_TRUE(contains(degraded.standard_output, "Next\n  fenwold relay ls\n"));
}

TEST_F(RpcTest, ADaemonThatIsNotRunningIsUnavailableForBothCommands) {
  const std::vector<process::EnvironmentVariable> environment{
      {"FENWOLD_RPC_URL", "http://127.0.0.1:1/jsonrpc"}, {"FENWOLD_RPC_BEARER_TOKEN", "t"}};
  for (const char* command : {"status", "sessions"}) {
    const RunResult result = run({"rpc", command}, environment);
    EXPECT_EQ(result.exit_code, 4) << command;
    EXPECT_TRUE(contains(result.standard_output,
                         "failed to reach daemon rpc at http://127.0.0.1:1/jsonrpc: "
                         "connection refused"))
        << result.standard_output;
    EXPECT_TRUE(
        contains(result.standard_output, "Next\n  start fenwoldd and verify the rpc url\n"));
  }
}

TEST_F(RpcTest, SessionsAreListedInEveryForm) {
  daemon_->add_session({.session_id = "s-one", .role = "seller", .expires_in_secs = 90});
  daemon_->add_session({.session_id = "s-two", .role = "buyer", .auth_required = true,
                        .authorized = false});
  const RunResult human = run({"rpc", "sessions"}, daemon_env(false));
  EXPECT_EQ(human.exit_code, 0) << human.standard_error;
  EXPECT_EQ(human.standard_output,
            "rpc · 2 sessions\n\nsession  role    auth  authorized  relays  expires\n"
            "s-one    seller  no    yes         1       90s\n"
            "s-two    buyer   yes   no          1       n/a\n\nrpc url: " + daemon_->url() + "\n");

  const RunResult ndjson = run({"--ndjson", "rpc", "sessions"}, daemon_env(false));
  EXPECT_EQ(ndjson.exit_code, 0);
  const std::string head = "{\"session_id\":\"s-one\",\"role\":\"seller\",\"client_pubkey\":\"";
  EXPECT_EQ(ndjson.standard_output.substr(0, head.size()), head);
  EXPECT_EQ(std::count(ndjson.standard_output.begin(), ndjson.standard_output.end(), '\n'), 2);
  EXPECT_TRUE(contains(ndjson.standard_output, "\"expires_in_secs\":90}\n"));

  const RunResult json = run({"--json", "rpc", "sessions"}, daemon_env(false));
  EXPECT_TRUE(contains(json.standard_output, "\"count\": 2,"));
  for (const auto& request : daemon_->received()) {
    EXPECT_EQ(request.authorization, std::nullopt);
  }
}

TEST_F(RpcTest, SessionFailuresHaveTheirOwnStates) {
  const RunResult empty = run({"rpc", "sessions"}, daemon_env());
  EXPECT_EQ(empty.exit_code, 0);
  EXPECT_EQ(empty.standard_output,
            "rpc · no public sessions\n\nrpc url: " + daemon_->url() + "\n");
  const RunResult empty_ndjson = run({"--ndjson", "rpc", "sessions"}, daemon_env());
  EXPECT_EQ(empty_ndjson.standard_output, "");

  daemon_->fail("nip46.session.list", DaemonFault::rpc_error(-32601, "method not found"));
  const RunResult off = run({"rpc", "sessions"}, daemon_env());
  EXPECT_EQ(off.exit_code, 3);
  EXPECT_TRUE(contains(off.standard_output, "rpc · sessions unconfigured"));
  EXPECT_TRUE(contains(off.standard_output, "enable nip46.public_jsonrpc_enabled in fenwoldd"));

  daemon_->fail("nip46.session.list", DaemonFault::rpc_error(-32001, "not allowed"));
  const RunResult refused = run({"rpc", "sessions"}, daemon_env());
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.standard_output,
            "rpc · sessions error\n\nnot allowed\n\nrpc url: " + daemon_->url() + "\n");
}

TEST_F(RpcTest, NeitherTheTokenNorUrlCredentialsAreShown) {
  const std::string credentialed = "http://operator:hunter2@127.0.0.1:" +
                                   std::to_string(daemon_->port()) + "/jsonrpc";
  const std::vector<process::EnvironmentVariable> environment{
      {"FENWOLD_RPC_URL", credentialed},
      {"FENWOLD_RPC_BEARER_TOKEN", "s3cr3t-bridge-token"},
      {"FENWOLD_RELAYS", "wss://reader:hunter2@relay.example.com/"}};
  const std::vector<std::string> commands[] = {
      {"--trace", "rpc", "status"},
      {"--json", "rpc", "sessions"},
      {"job", "get", "job-1"},
      {"--json", "job", "get", "job-1"},
      {"job", "list"},
      {"--trace", "job", "list"},
      {"--json", "job", "watch", "job-1", "--frames", "1"},
      {"relay", "list"},
      {"--json", "relay", "list"},
      {"--verbose", "relay", "list"},
      {"--json", "config", "show"},
      {"--trace", "config", "show"},
  };
  for (const std::vector<std::string>& arguments : commands) {
    std::string shown;
    for (const std::string& argument : arguments) shown += argument + " ";
    const RunResult result = run(arguments, environment);
    for (const std::string* stream : {&result.standard_output, &result.standard_error}) {
      EXPECT_FALSE(contains(*stream, "s3cr3t-bridge-token")) << shown << "\n" << *stream;
      EXPECT_FALSE(contains(*stream, "hunter2")) << shown << "\n" << *stream;
    }
    const bool names_relays = std::ranges::find(arguments, "relay") != arguments.end();
    EXPECT_TRUE(contains(result.standard_output,
                         names_relays ? "wss://relay.example.com/"
                                      : "127.0.0.1:" + std::to_string(daemon_->port())))
        << shown << "\n" << result.standard_output;
  }
}

// A daemon's error message cannot make lines of its own in the views.
TEST_F(RpcTest, AnErrorMessageStaysOnItsLine) {
  struct Case {
    std::string method;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {{"bridge.status", {"rpc", "status"}},
                        {"nip46.session.list", {"rpc", "sessions"}},
                        {"bridge.job.status", {"job", "get", "job-1"}},
                        {"bridge.job.list", {"job", "list"}}};
  for (const Case& failing : cases) {
    daemon_->fail(failing.method, DaemonFault::rpc_error(-32000, std::string(forged_lines)));
    const RunResult result = run(failing.arguments, daemon_env());
    EXPECT_EQ(result.exit_code, 1) << failing.method << ": " << result.standard_error;
    expect_forged_lines_kept_in_one_line(result.standard_output);
  }
}

// A daemon that keeps talking, as fast as it likes, is cut off by the
// 2-second deadline or by a cap, and a run never takes much memory. Both
// are measured beyond what a run takes that reads no reply at all, which
// a sanitized build makes large.
TEST_F(RpcTest, ADaemonThatNeverStopsTalkingCannotHoldOrSwellACall) {
  using platform::http::testing::reply_endlessly;
  using platform::http::testing::ScriptedPeer;
  const auto peak_resident_kib = [] {
    rusage children{};
    EXPECT_EQ(::getrusage(RUSAGE_CHILDREN, &children), 0);
    return children.ru_maxrss;  // of the largest run so far
  };
  const auto idle_started = std::chrono::steady_clock::now();
  const RunResult idle = run({"--json", "rpc", "status"},
                             {{"FENWOLD_RPC_URL", "http://127.0.0.1:1/"},
                              {"FENWOLD_RPC_BEARER_TOKEN", "t"}});
  ASSERT_TRUE(contains(idle.standard_output, "connection refused")) << idle.standard_output;
  const auto idle_took = std::chrono::steady_clock::now() - idle_started;
  const long idle_peak = peak_resident_kib();

  struct Case {
    std::string name;
    std::string head;
    std::string unit;  // sent over and over
    std::string reason;
  };
  const std::string deadline = ": timed out after 2000 ms";
  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  const std::string body_cap = "read daemon rpc response: reply too large: the body is over 8 MiB";
  const std::string line_cap =
      "read daemon rpc response: a chunk or trailer line of the reply was too large";
  const Case cases[] = {
      {"interim replies", "", "HTTP/1.1 100 Continue\r\n\r\n", deadline},
      {"a body without a length", "HTTP/1.1 200 OK\r\n\r\n", std::string(64 << 10, '{'),
       body_cap},
      // The deadline or the body cap ends it, whichever comes first.
      {"one-byte chunks", chunked, "1\r\n{\r\n", "read daemon rpc response: "},
      {"trailers", chunked + "0\r\n", "X-More: yes\r\n", line_cap},
      {"a chunk extension", chunked + "5;ext=", std::string(4096, 'e'), line_cap},
      {"a declared length", "HTTP/1.1 200 OK\r\nContent-Length: 536870912\r\n\r\n",
       std::string(64 << 10, '{'), body_cap},
  };
  for (const Case& item : cases) {
    ScriptedPeer peer(reply_endlessly(item.head, item.unit));
    const std::vector<process::EnvironmentVariable> environment{
        {"FENWOLD_RPC_URL", "http://127.0.0.1:" + std::to_string(peer.port()) + "/"},
        {"FENWOLD_RPC_BEARER_TOKEN", "t"}};
    const auto started = std::chrono::steady_clock::now();
    const RunResult result = run({"--json", "rpc", "status"}, environment);
    EXPECT_LT(std::chrono::steady_clock::now() - started - idle_took, 5s) << item.name;
    // On a loaded machine the deadline can come before a cap: either ends
    // the call, and the caps themselves are tested where replies are read.
    EXPECT_TRUE(contains(result.standard_output, item.reason) ||
                contains(result.standard_output, deadline))
        << result.standard_output;
  }
  EXPECT_LT(peak_resident_kib() - idle_peak, 100 * 1024) << "KiB beyond a run without a reply";
}

}  // namespace
}  // namespace fenwold::e2e
