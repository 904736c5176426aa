// The TLS set-up of a wss relay: a refusal names its cause.
#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "fenwold/platform/http/testing/self_signed_tls.hpp"
#include "fenwold/platform/nostr/relay_pool.hpp"

namespace fenwold::platform::nostr {
namespace {

using namespace std::chrono_literals;
namespace http_testing = http::testing;

// The first failure of fetching from the one relay at `url`, and what the
// pool reported of it.
struct Refusal {
  std::string message;
  std::vector<std::string> reported;
};

Refusal fetch_refusal(const std::string& url) {
  boost::asio::io_context io;
  std::optional<std::expected<std::vector<Event>, ClientError>> fetched;
  std::vector<std::string> reported;
  {
    RelayPool pool(io.get_executor());
    if (!pool.add_relay(url)) {
      return {"relay refused", {}};
    }
    pool.report_connection_failures_to([&](const std::string& line) { reported.push_back(line); });
    pool.connect();
    boost::asio::co_spawn(
        io,
        [&]() -> boost::asio::awaitable<void> {
          fetched = co_await pool.fetch_events(Filter{}, 30s);
          pool.shutdown();
        },
        boost::asio::detached);
    io.run();
  }
  if (!fetched || fetched->has_value()) {
    return {"no refusal", reported};
  }
  return {fetched->error().message(), reported};
}

TEST(WssRelay, AnUntrustedCertificateIsNamedAsTheReason) {
  const auto server = http_testing::self_signed_server();
  const http_testing::ScriptedPeer relay(http_testing::accept_tls(server.get()));
  const std::string url = fmt::format("wss://127.0.0.1:{}/", relay.port());
  const Refusal refusal = fetch_refusal(url);
  EXPECT_EQ(refusal.message,
            "every relay failed: " + url +
                ": the relay's TLS certificate was not trusted: self-signed certificate");
  // Whoever keeps a log is told the same cause.
  ASSERT_FALSE(refusal.reported.empty());
  EXPECT_EQ(refusal.reported.front(), "relay pool: could not connect to " + url +
                                          ": the relay's TLS certificate was not trusted: "
                                          "self-signed certificate; trying again in 1s");
}

// A relay is named without the user name and password of its URL, in the
// failure and in what the pool reports.
TEST(WssRelay, AFailureNamesTheRelayWithoutItsCredentials) {
  const auto server = http_testing::self_signed_server();
  const http_testing::ScriptedPeer relay(http_testing::accept_tls(server.get()));
  const std::string shown = fmt::format("wss://127.0.0.1:{}/", relay.port());
  const Refusal refusal =
      fetch_refusal(fmt::format("wss://reader:hunter2@127.0.0.1:{}/", relay.port()));
  EXPECT_TRUE(refusal.message.starts_with("every relay failed: " + shown + ": "))
      << refusal.message;
  ASSERT_FALSE(refusal.reported.empty());
  EXPECT_TRUE(refusal.reported.front().starts_with("relay pool: could not connect to " + shown))
      << refusal.reported.front();
}

TEST(WssRelay, ACertificateForAnotherHostNamesTheHost) {
  const auto server = http_testing::self_signed_server("other.example");
  const http_testing::TrustedCertificate trusted(server.get());
  const http_testing::ScriptedPeer relay(http_testing::accept_tls(server.get()));
  const std::string url = fmt::format("wss://127.0.0.1:{}/", relay.port());
  EXPECT_EQ(fetch_refusal(url).message,
            "every relay failed: " + url +
                ": the relay's TLS certificate was not trusted: certificate does not match host "
                "127.0.0.1");
}

}  // namespace
}  // namespace fenwold::platform::nostr
