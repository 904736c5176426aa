#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "fenwold/platform/http/testing/scripted_peer.hpp"

namespace fenwold::platform::http::testing {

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

// A TLS server context whose certificate signs itself, so no trust store
// holds its issuer unless a test trusts it (TrustedCertificate). Its name
// is `host` (common name, and a DNS name unless `host` is 127.0.0.1).
inline std::unique_ptr<SSL_CTX, FreeContext> self_signed_server(
    const std::string& host = "127.0.0.1") {
  std::unique_ptr<EVP_PKEY, FreeKey> key(EVP_EC_gen("P-256"));
  std::unique_ptr<X509, FreeCertificate> certificate(X509_new());
  X509_set_version(certificate.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
  X509_set_pubkey(certificate.get(), key.get());
  X509_NAME* name = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(host.c_str()), -1, -1, 0);
  X509_set_issuer_name(certificate.get(), name);
  if (host != "127.0.0.1") {
    const std::string dns = "DNS:" + host;
    X509_EXTENSION* alternative =
        X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, dns.c_str());
    X509_add_ext(certificate.get(), alternative, -1);
    X509_EXTENSION_free(alternative);
  }
  X509_sign(certificate.get(), key.get(), EVP_sha256());
  std::unique_ptr<SSL_CTX, FreeContext> context(SSL_CTX_new(TLS_server_method()));
  SSL_CTX_use_certificate(context.get(), certificate.get());
  SSL_CTX_use_PrivateKey(context.get(), key.get());
  return context;
}

// Makes the clients of this process trust `server`'s certificate, through
// OpenSSL's SSL_CERT_FILE, for as long as it lives; the file it writes is
// removed with it.
class TrustedCertificate {
 public:
  explicit TrustedCertificate(SSL_CTX* server)
      : file_(std::filesystem::temp_directory_path() /
              ("fenwold-trusted-" + std::to_string(::getpid()) + ".pem")) {
    if (FILE* out = std::fopen(file_.c_str(), "w")) {
      PEM_write_X509(out, SSL_CTX_get0_certificate(server));
      std::fclose(out);
    }
    ::setenv("SSL_CERT_FILE", file_.c_str(), 1);
  }
  ~TrustedCertificate() {
    ::unsetenv("SSL_CERT_FILE");
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
  }
  TrustedCertificate(const TrustedCertificate&) = delete;
  TrustedCertificate& operator=(const TrustedCertificate&) = delete;

 private:
  std::filesystem::path file_;
};

// Answers each connection with the server side of a TLS handshake under
// `server`, which must outlive the peer.
inline ScriptedPeer::Answer accept_tls(SSL_CTX* server) {
  return [server](int connection) {
    std::unique_ptr<SSL, FreeSession> session(SSL_new(server));
    SSL_set_fd(session.get(), connection);
    SSL_accept(session.get());
  };
}

}  // namespace fenwold::platform::http::testing
