#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "fenwold/platform/fs/fs_error.hpp"
#include "fenwold/platform/json/read_error.hpp"
#include "fenwold/platform/nostr/key_error.hpp"

namespace fenwold_identity::error {

// Whether `text` looks like an `nsec` secret key (in any case, after white
// space or "nostr:"), which no message may echo.
bool looks_like_nsec(std::string_view text);

// What a message shows in place of such text.
inline constexpr std::string_view nsec_not_shown = "`nsec` secret key text (not shown)";

// The error of every fallible identity operation.
class IdentityError {
 public:
  struct NotFound {
    std::filesystem::path path;
  };
  struct GenerationNotAllowed {
    std::filesystem::path path;
  };
  struct Read {
    std::filesystem::path path;
    fenwold::platform::fs::FsError cause;
  };
  struct InvalidJson {
    fenwold::platform::json::ReadError cause;
  };
  struct InvalidSecretKey {
    fenwold::platform::nostr::KeyError cause;
  };
  struct InvalidPublicKey {
    std::string text;  // as given, untrimmed
  };
  struct PublicKeyMismatch {};
  struct InvalidIdentityFormat {};

  using Alternative =
      std::variant<NotFound, GenerationNotAllowed, Read, InvalidJson,
                   InvalidSecretKey, InvalidPublicKey, PublicKeyMismatch,
                   InvalidIdentityFormat>;

  IdentityError(Alternative alternative)
      : alternative_(std::move(alternative)) {}

  const Alternative& alternative() const { return alternative_; }
  template <class A>
  bool is() const {
    return std::holds_alternative<A>(alternative_);
  }

  // "identity file missing at {path}",
  // "identity file missing at {path} and generation is not permitted (pass
  //  --allow-generate-identity)",
  // "failed to read identity file at {path}: {cause}",
  // "invalid identity JSON: {cause}", "invalid secret key: {cause}",
  // "invalid public key: {text}", "public key does not match secret key",
  // "unsupported identity file format".
  // A refused public key that is `nsec` text is not shown.
  std::string message() const;

  // The message of the underlying error of Read, InvalidJson and
  // InvalidSecretKey.
  std::optional<std::string> cause() const;

 private:
  Alternative alternative_;
};

}  // namespace fenwold_identity::error
