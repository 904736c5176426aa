/*
 * Builds the error text by visiting the stored alternative, with one overload for each and the
 * names taken from `to_text`.
 */
#include "fenwold_secret_vault/error.hpp"

#include <fmt/format.h>

namespace fenwold_secret_vault::error {
namespace {

using backend::to_text;

// `std::visit` needs a matching overload for every alternative, so a new one added to the variant
// stops the build until it has a text here.
struct MessageOf {
  std::string operator()(const FenwoldSecretVaultError::Unavailable& e) const {
    return fmt::format("secret backend {} is unavailable", to_text(e.kind));
  }
  std::string operator()(const FenwoldSecretVaultError::Downgrade& e) const {
    // For primary `memory` and fallback `encrypted_file` this gives "secret backend memory may not
    // silently downgrade to encrypted_file".
    return fmt::format("secret backend {} may not silently downgrade to {}",
                       to_text(e.primary), to_text(e.fallback));
  }
  std::string operator()(
      const FenwoldSecretVaultError::FallbackUnavailable& e) const {
    return fmt::format("secret backend {} fallback {} is unavailable",
                       to_text(e.primary), to_text(e.fallback));
  }
  std::string operator()(
      const FenwoldSecretVaultError::HostVaultPolicy& e) const {
    return fmt::format("host vault does not satisfy the required {} policy",
                       to_text(e.capability));
  }
};

}  // namespace

std::string FenwoldSecretVaultError::message() const {
  return std::visit(MessageOf{}, alternative_);
}

}  // namespace fenwold_secret_vault::error
