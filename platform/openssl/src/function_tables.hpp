#pragma once

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace fenwold::platform::openssl {

// One pointer for every OpenSSL function the program calls, typed by the
// prototype in OpenSSL's own headers; crypto_functions.inc and
// ssl_functions.inc list them, each with its number of parameters.
struct CryptoFunctions {
#define FENWOLD_OPENSSL_FUNCTION(name, arity) decltype(&::name) name;
#include "crypto_functions.inc"
#undef FENWOLD_OPENSSL_FUNCTION
};

struct SslFunctions {
#define FENWOLD_OPENSSL_FUNCTION(name, arity) decltype(&::name) name;
#include "ssl_functions.inc"
#undef FENWOLD_OPENSSL_FUNCTION
};

// The tables, filled on the first call; null when the library could not be
// opened or lacks a function.
const CryptoFunctions* crypto_functions();
const SslFunctions* ssl_functions();

}  // namespace fenwold::platform::openssl
