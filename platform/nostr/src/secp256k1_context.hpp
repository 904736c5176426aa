#pragma once

#include <secp256k1.h>

namespace fenwold::platform::nostr {

// The process's context for operations on secret keys, randomised once
// against side channels. It lives as long as the process.
const secp256k1_context* secret_key_context();

}  // namespace fenwold::platform::nostr
