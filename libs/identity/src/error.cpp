/*
 * Turns an IdentityError into its message and, where it wraps a lower-level error, into the text
 * of that error. message() and cause() each visit the stored alternative with their own function
 * object. The message for a refused public key first passes through looks_like_nsec, so that a
 * secret key given by mistake is not repeated in the output.
 */
#include "fenwold_identity/error.hpp"

#include <fmt/format.h>

#include "fenwold/platform/text/ascii_case.hpp"
#include "fenwold/platform/text/white_space.hpp"

namespace fenwold_identity::error {
namespace {

using fenwold::platform::text::trim_white_space;

// The size test comes first so that a text shorter than the prefix is simply no match.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         fenwold::platform::text::equals_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

}  // namespace

bool looks_like_nsec(std::string_view text) {
  std::string_view trimmed = trim_white_space(text);
  if (trimmed.starts_with("nostr:")) {
    // 6 is the length of "nostr:".
    trimmed.remove_prefix(6);
  }
  // Only the start is compared and nothing is decoded, so a mistyped or cut-off secret key counts
  // too: " nostr:NSEC1abc" is trimmed, loses its prefix and matches.
  return starts_with_ignoring_case(trimmed, "nsec1");
}

namespace {

// Has no catch-all, so a new alternative does not compile until it is given a message here.
struct MessageOf {
  std::string operator()(const IdentityError::NotFound& e) const {
    return fmt::format("identity file missing at {}", e.path.string());
  }
  std::string operator()(const IdentityError::GenerationNotAllowed& e) const {
    return fmt::format(
        "identity file missing at {} and generation is not permitted (pass "
        "--allow-generate-identity)",
        e.path.string());
  }
  std::string operator()(const IdentityError::Read& e) const {
    return fmt::format("failed to read identity file at {}: {}", e.path.string(),
                       e.cause.message());
  }
  std::string operator()(const IdentityError::InvalidJson& e) const {
    return "invalid identity JSON: " + e.cause.message();
  }
  std::string operator()(const IdentityError::InvalidSecretKey& e) const {
    return "invalid secret key: " + e.cause.message();
  }
  std::string operator()(const IdentityError::InvalidPublicKey& e) const {
    if (looks_like_nsec(e.text)) {
      return "invalid public key: " + std::string(nsec_not_shown);
    }
    // Other refused text is echoed as it was given, including any white space around it.
    return "invalid public key: " + e.text;
  }
  std::string operator()(const IdentityError::PublicKeyMismatch&) const {
    return "public key does not match secret key";
  }
  std::string operator()(const IdentityError::InvalidIdentityFormat&) const {
    return "unsupported identity file format";
  }
};

struct CauseOf {
  std::optional<std::string> operator()(const IdentityError::Read& e) const {
    return e.cause.message();
  }
  std::optional<std::string> operator()(
      const IdentityError::InvalidJson& e) const {
    return e.cause.message();
  }
  std::optional<std::string> operator()(
      const IdentityError::InvalidSecretKey& e) const {
    return e.cause.message();
  }
  // Overload resolution prefers the exact non-template overloads above, so this serves the
  // remaining alternatives. A new alternative that wraps an error would also land here and report
  // no cause until it gets its own overload.
  template <class Other>
  std::optional<std::string> operator()(const Other&) const {
    return std::nullopt;
  }
};

}  // namespace

std::string IdentityError::message() const {
  return std::visit(MessageOf{}, alternative_);
}

std::optional<std::string> IdentityError::cause() const {
  return std::visit(CauseOf{}, alternative_);
}

}  // namespace fenwold_identity::error
