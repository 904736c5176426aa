#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "fenwold/platform/http/post.hpp"
#include "fenwold/platform/http/testing/scripted_peer.hpp"

namespace fenwold::platform::http {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedPeer;

struct FreeKey {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct FreeCertificate {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
struct FreeContext {
  void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
struct FreeSession {
  void operator()(SSL* session) const { SSL_free(session); }
};

// A TLS server context whose certificate for 127.0.0.1 signs itself, so no
// trust store holds its issuer.
std::unique_ptr<SSL_CTX, FreeContext> self_signed_server() {
  std::unique_ptr<EVP_PKEY, FreeKey> key(EVP_EC_gen("P-256"));
  std::unique_ptr<X509, FreeCertificate> certificate(X509_new());
  X509_set_version(certificate.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
  X509_set_pubkey(certificate.get(), key.get());
  X509_NAME* name = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(certificate.get(), name);
  X509_sign(certificate.get(), key.get(), EVP_sha256());
  std::unique_ptr<SSL_CTX, FreeContext> context(SSL_CTX_new(TLS_server_method()));
  SSL_CTX_use_certificate(context.get(), certificate.get());
  SSL_CTX_use_PrivateKey(context.get(), key.get());
  return context;
}

std::string https_url(const ScriptedPeer& peer) {
  return "https://127.0.0.1:" + std::to_string(peer.port()) + "/rpc";
}

TEST(TlsPost, AServerWithoutATrustedCertificateIsRefused) {
  const auto server = self_signed_server();
  ScriptedPeer peer([&server](int connection) {
    std::unique_ptr<SSL, FreeSession> session(SSL_new(server.get()));
    SSL_set_fd(session.get(), connection);
    SSL_accept(session.get());
  });
  auto response = post({.url = https_url(peer), .connect_timeout = 30s, .total_timeout = 30s});
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error().kind(), HttpError::Kind::Send);
  EXPECT_EQ(response.error().message(),
            "the server's tls certificate was not trusted: self-signed certificate");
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
