#include "fenwold/platform/openssl/openssl_library.hpp"

#include "fenwold/platform/result/try.hpp"
#include "function_tables.hpp"
#include "shared_library.hpp"

namespace fenwold::platform::openssl {
namespace {

// The sonames of the OpenSSL whose headers the build uses.
constexpr const char* crypto_soname = "libcrypto.so.3";
constexpr const char* ssl_soname = "libssl.so.3";

std::expected<CryptoFunctions, LibraryUnavailable> open_crypto_functions() {
  FENWOLD_TRY_ASSIGN(const SharedLibrary library, SharedLibrary::open(crypto_soname));
  CryptoFunctions functions{};
#define FENWOLD_OPENSSL_FUNCTION(name, arity) FENWOLD_TRY(library.take(#name, functions.name));
#include "crypto_functions.inc"
#undef FENWOLD_OPENSSL_FUNCTION
  return functions;
}

std::expected<SslFunctions, LibraryUnavailable> open_ssl_functions() {
  FENWOLD_TRY_ASSIGN(const SharedLibrary library, SharedLibrary::open(ssl_soname));
  SslFunctions functions{};
#define FENWOLD_OPENSSL_FUNCTION(name, arity) FENWOLD_TRY(library.take(#name, functions.name));
#include "ssl_functions.inc"
#undef FENWOLD_OPENSSL_FUNCTION
  return functions;
}

// Each opened once, on first use, and kept for the life of the process.
const std::expected<CryptoFunctions, LibraryUnavailable>& loaded_crypto() {
  static const std::expected<CryptoFunctions, LibraryUnavailable> loaded =
      open_crypto_functions();
  return loaded;
}

const std::expected<SslFunctions, LibraryUnavailable>& loaded_ssl() {
  static const std::expected<SslFunctions, LibraryUnavailable> loaded = open_ssl_functions();
  return loaded;
}

}  // namespace

std::expected<void, LibraryUnavailable> open_crypto() {
  FENWOLD_TRY(loaded_crypto());
  return {};
}

std::expected<void, LibraryUnavailable> open_ssl() {
  FENWOLD_TRY(open_crypto());
  FENWOLD_TRY(loaded_ssl());
  return {};
}

const CryptoFunctions* crypto_functions() {
  const auto& loaded = loaded_crypto();
  return loaded ? &*loaded : nullptr;
}

const SslFunctions* ssl_functions() {
  const auto& loaded = loaded_ssl();
  return loaded ? &*loaded : nullptr;
}

}  // namespace fenwold::platform::openssl
