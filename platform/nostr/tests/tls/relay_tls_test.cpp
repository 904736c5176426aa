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

TEST(WssRelay, AnUntrustedCertificateIsNamedAsTheReason) {
  const auto server = http_testing::self_signed_server();
  const http_testing::ScriptedPeer relay(http_testing::accept_tls(server.get()));
  const std::string url = fmt::format("wss://127.0.0.1:{}/", relay.port());
  boost::asio::io_context io;
  std::optional<std::expected<std::vector<Event>, ClientError>> fetched;
  std::vector<std::string> reported;
  {
    RelayPool pool(io.get_executor());
    ASSERT_TRUE(pool.add_relay(url).has_value());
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
  ASSERT_TRUE(fetched.has_value());
  ASSERT_FALSE(fetched->has_value());
  EXPECT_EQ(fetched->error().message(),
            "every relay failed: " + url +
                ": the relay's TLS certificate was not trusted: self-signed certificate");
  // Whoever keeps a log is told the same cause.
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.front(), "relay pool: could not connect to " + url +
                                  ": the relay's TLS certificate was not trusted: "
                                  "self-signed certificate; trying again in 1s");
}

}  // namespace
}  // namespace fenwold::platform::nostr
