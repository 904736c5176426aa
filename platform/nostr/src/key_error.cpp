/*
 * Builds key errors through factories and words them by kind. Each factory fills only the values
 * its message uses and passes neutral ones for the rest, so length, prefix and cause mean
 * something only together with the right kind.
 */
#include "fenwold/platform/nostr/key_error.hpp"

#include <fmt/format.h>

namespace fenwold::platform::nostr {

KeyError KeyError::invalid_length(std::size_t length) {
  return KeyError(Kind::InvalidLength, length, {}, std::nullopt);
}

KeyError KeyError::secret_out_of_range() {
  return KeyError(Kind::SecretOutOfRange, 0, {}, std::nullopt);
}

// The cause is set when a bech32 failure explains the problem. For the prefix "npub" without a
// cause, the message ends at "`npub` bech32 text"; with one, a colon and its text follow.
KeyError KeyError::malformed(std::string_view prefix,
                             std::optional<Bech32Error> cause) {
  return KeyError(Kind::Malformed, 0, prefix, cause);
}

KeyError KeyError::wrong_prefix(std::string_view prefix) {
  return KeyError(Kind::WrongPrefix, 0, prefix, std::nullopt);
}

std::string KeyError::message() const {
  switch (kind_) {
    case Kind::InvalidLength:
      return fmt::format("key must be 32 bytes, got {}", length_);
    case Kind::SecretOutOfRange:
      return "secret key is zero or not below the secp256k1 group order";
    case Kind::Malformed: {
      std::string text = fmt::format(
          "expected 64 hexadecimal digits or `{}` bech32 text", prefix_);
      if (cause_) {
        text += ": " + cause_->message();
      }
      return text;
    }
    case Kind::WrongPrefix:
      return fmt::format("expected bech32 prefix `{}`", prefix_);
  }
  return {};
}

}  // namespace fenwold::platform::nostr
