#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "fenwold/platform/http/post.hpp"
#include "fenwold/platform/http/testing/self_signed_tls.hpp"

namespace fenwold::platform::http {
namespace {

using namespace std::chrono_literals;
using testing::accept_tls;
using testing::ScriptedPeer;
using testing::self_signed_server;
using testing::TrustedCertificate;

std::string https_url(const ScriptedPeer& peer) {
  return "https://127.0.0.1:" + std::to_string(peer.port()) + "/rpc";
}

TEST(TlsPost, AServerWithoutATrustedCertificateIsRefused) {
  const auto server = self_signed_server();
  ScriptedPeer peer(accept_tls(server.get()));
  auto response = post({.url = https_url(peer), .connect_timeout = 30s, .total_timeout = 30s});
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error().kind(), HttpError::Kind::Send);
  EXPECT_EQ(response.error().message(),
            "the server's tls certificate was not trusted: self-signed certificate");
}

// A certificate the client trusts, made out to another host, is refused
// with the host it does not match: for an address and for a name.
TEST(TlsPost, ACertificateForAnotherHostIsRefusedNamingTheHost) {
  const auto server = self_signed_server("other.example");
  const TrustedCertificate trusted(server.get());
  ScriptedPeer peer(accept_tls(server.get()));
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    auto response = post({.url = "https://" + host + ":" + std::to_string(peer.port()) + "/rpc",
                          .connect_timeout = 30s,
                          .total_timeout = 30s});
    ASSERT_FALSE(response) << host;
    EXPECT_EQ(response.error().kind(), HttpError::Kind::Send);
    EXPECT_EQ(response.error().message(),
              "the server's tls certificate was not trusted: certificate does not match host " +
                  host);
  }
}

TEST(TlsPost, APeerThatAnswersInPlainTextFailsTheHandshake) {
  ScriptedPeer peer([](int connection) {
    ScriptedPeer::send_all(connection, "HTTP/1.1 400 Bad Request\r\n\r\n");
  });
  auto response = post({.url = https_url(peer), .connect_timeout = 30s, .total_timeout = 30s});
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error().kind(), HttpError::Kind::Send);
  EXPECT_EQ(response.error().message(), "tls handshake failed");
}

}  // namespace
}  // namespace fenwold::platform::http
