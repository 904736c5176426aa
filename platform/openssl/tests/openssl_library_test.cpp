#include "fenwold/platform/openssl/openssl_library.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "fenwold/platform/fs/testing/temp_folder.hpp"

namespace fenwold::platform::openssl {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using fs::testing::TempFolder;

// A self-signed certificate for 127.0.0.1 (P-256, valid to 2126) and its key.
constexpr const char* certificate_pem = R"(
-----BEGIN CERTIFICATE-----
MIIBkTCCATagAwIBAgIUHZKU5jqyqRmU3F8S7PKCJSawvG4wCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNzAxMzIyNFoYDzIxMjYxMTIz
MDEzMjI0WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAARj+1bqTTO70IawOoJaF6/SGh7Yfm86CvLAfuAwvQt+dRGM7FW4kaUe
9Gy2NhbsMXOOD4hHrzEGvAd4udHm2s+Oo2QwYjAdBgNVHQ4EFgQUaeBJkACeNjVG
N8chxdBEf3AqEsEwHwYDVR0jBBgwFoAUaeBJkACeNjVGN8chxdBEf3AqEsEwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0kAMEYC
IQDqVCGC7XMNsN+zjcVlbvvZRB2US/dEAsr7jVI1E55lMgIhAKPJ7mpiE1yqhH5N
oRT1trnU70+X1Hqek/zZJoTGeeRA
-----END CERTIFICATE-----
)";
constexpr const char* key_pem = R"(
-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgp4pngLGakTqrQrAX
CWXOaJe4g0CPVULYiRFyU6sG4NWhRANCAARj+1bqTTO70IawOoJaF6/SGh7Yfm86
CvLAfuAwvQt+dRGM7FW4kaUe9Gy2NhbsMXOOD4hHrzEGvAd4udHm2s+O
-----END PRIVATE KEY-----
)";

bool is_mapped(const std::string& soname) {
  std::ifstream maps("/proc/self/maps");
  const std::string text{std::istreambuf_iterator<char>(maps), {}};
  return text.find("/" + soname) != std::string::npos;
}

void write_file(const std::filesystem::path& path, const std::string& contents) {
  std::ofstream(path) << contents;
}

// Declared first: the libraries must not be mapped before anything asks.
TEST(OpenSslLibrary, EachLibraryIsMappedOnlyWhenFirstAskedFor) {
  EXPECT_FALSE(is_mapped("libcrypto.so.3"));
  EXPECT_FALSE(is_mapped("libssl.so.3"));
  ASSERT_TRUE(open_crypto().has_value());
  EXPECT_TRUE(is_mapped("libcrypto.so.3"));
  EXPECT_FALSE(is_mapped("libssl.so.3"));
  ASSERT_TRUE(open_ssl().has_value());
  EXPECT_TRUE(is_mapped("libssl.so.3"));
}

struct HandshakeCase {
  const char* name;
  bool client_trusts_certificate;
  const char* expected_host;
  bool succeeds;
};

void PrintTo(const HandshakeCase& c, std::ostream* out) { *out << c.name; }

class TlsThroughTheLoadedLibrary : public testing::TestWithParam<HandshakeCase> {};

// A server and a client on the loopback address, both on OpenSSL through
// this layer: the client checks the certificate and the host name, sends
// "ping" and reads the server's "pong".
TEST_P(TlsThroughTheLoadedLibrary, HandshakesAndCarriesBytes) {
  const HandshakeCase& c = GetParam();
  const TempFolder folder;
  const auto certificate = folder.path() / "certificate.pem";
  const auto key = folder.path() / "key.pem";
  write_file(certificate, certificate_pem);
  write_file(key, key_pem);

  asio::io_context io;
  asio::ssl::context server_tls(asio::ssl::context::tls_server);
  server_tls.use_certificate_chain_file(certificate.string());
  server_tls.use_private_key_file(key.string(), asio::ssl::context::pem);
  asio::ssl::context client_tls(asio::ssl::context::tls_client);
  if (c.client_trusts_certificate) {
    client_tls.load_verify_file(certificate.string());
  }
  client_tls.set_verify_mode(asio::ssl::verify_peer);

  tcp::acceptor acceptor(io, {asio::ip::address_v4::loopback(), 0});
  asio::ssl::stream<tcp::socket> server(io, server_tls);
  asio::ssl::stream<tcp::socket> client(io, client_tls);
  client.set_verify_callback(asio::ssl::host_name_verification(c.expected_host));

  std::string server_read(4, '\0');
  std::string client_read(4, '\0');
  boost::system::error_code client_error;
  acceptor.async_accept(server.lowest_layer(), [&](boost::system::error_code error) {
    if (error) {
      return;
    }
    server.async_handshake(asio::ssl::stream_base::server, [&](boost::system::error_code error) {
      if (error) {
        return;
      }
      asio::async_read(server, asio::buffer(server_read),
                       [&](boost::system::error_code, std::size_t) {
                         asio::async_write(server, asio::buffer(std::string_view("pong")),
                                           [](boost::system::error_code, std::size_t) {});
                       });
    });
  });
  client.lowest_layer().async_connect(
      acceptor.local_endpoint(), [&](boost::system::error_code error) {
        if (error) {
          client_error = error;
          return;
        }
        client.async_handshake(
            asio::ssl::stream_base::client, [&](boost::system::error_code error) {
              if (error) {
                client_error = error;
                return;
              }
              asio::async_write(client, asio::buffer(std::string_view("ping")),
                                [&](boost::system::error_code, std::size_t) {
                                  asio::async_read(client, asio::buffer(client_read),
                                                   [&](boost::system::error_code error,
                                                       std::size_t) { client_error = error; });
                                });
            });
      });
  io.run_for(std::chrono::seconds(10));

  if (c.succeeds) {
    EXPECT_FALSE(client_error) << client_error.message();
    EXPECT_EQ(server_read, "ping");
    EXPECT_EQ(client_read, "pong");
  } else {
    // The reason comes from OpenSSL's own error strings.
    EXPECT_THAT(client_error.message(), testing::HasSubstr("certificate verify failed"));
    EXPECT_EQ(server_read, std::string(4, '\0'));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TlsThroughTheLoadedLibrary,
                         testing::Values(HandshakeCase{"TrustedAndNamed", true, "127.0.0.1", true},
                                         HandshakeCase{"Untrusted", false, "127.0.0.1", false},
                                         HandshakeCase{"AnotherName", true, "127.0.0.2", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Run in a fresh process whose library search finds `soname` first: reports
// what open_ssl says and exits 0 only if the calls made anyway failed cleanly.
// The child's own copy of `folder` goes with it.
[[noreturn]] void report_unloadable_library(const TempFolder& folder) {
  const auto opened = open_ssl();
  std::fputs(opened ? "opened\n" : (opened.error().message() + "\n").c_str(), stderr);
  const bool calls_fail = SSL_CTX_new(TLS_client_method()) == nullptr;
  fs::testing::exit_removing(folder, !opened && calls_fail ? 0 : 1);
}

struct UnloadableCase {
  const char* soname;
  const char* expected;  // a regular expression
};

TEST(OpenSslLibraryDeathTest, ALibraryThatCannotBeLoadedIsNamed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const UnloadableCase cases[] = {
      {"libcrypto.so.3", "could not load libcrypto\\.so\\.3: .*libcrypto\\.so\\.3: file too short"},
      {"libssl.so.3", "could not load libssl\\.so\\.3: .*libssl\\.so\\.3: file too short"},
  };
  for (const UnloadableCase& c : cases) {
    SCOPED_TRACE(c.soname);
    const TempFolder folder;
    write_file(folder.path() / c.soname, "");
    // Read by the dynamic loader of the child the death test starts afresh.
    ::setenv("LD_LIBRARY_PATH", folder.path().c_str(), 1);
    EXPECT_EXIT(report_unloadable_library(folder), testing::ExitedWithCode(0), c.expected);
    ::unsetenv("LD_LIBRARY_PATH");
  }
}

}  // namespace
}  // namespace fenwold::platform::openssl
