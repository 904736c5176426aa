#pragma once

#include <string>
#include <variant>

#include "fenwold_secret_vault/backend.hpp"

namespace fenwold_secret_vault::error {

// Why no backend could be chosen.
class FenwoldSecretVaultError {
 public:
  using Kind = backend::FenwoldSecretBackendKind;
  using Capability = backend::FenwoldHostVaultCapability;

  struct Unavailable {
    Kind kind;
  };
  struct Downgrade {
    Kind primary;
    Kind fallback;
  };
  struct FallbackUnavailable {
    Kind primary;
    Kind fallback;
  };
  struct HostVaultPolicy {
    Capability capability;
  };
  using Alternative =
      std::variant<Unavailable, Downgrade, FallbackUnavailable, HostVaultPolicy>;

  FenwoldSecretVaultError(Alternative alternative)
      : alternative_(alternative) {}

  const Alternative& alternative() const { return alternative_; }

  // "secret backend {kind} is unavailable",
  // "secret backend {primary} may not silently downgrade to {fallback}",
  // "secret backend {primary} fallback {fallback} is unavailable",
  // "host vault does not satisfy the required {capability} policy".
  std::string message() const;

 private:
  Alternative alternative_;
};

// The failure of a vault or key-wrapping operation, with one text.
class FenwoldSecretVaultAccessError {
 public:
  explicit FenwoldSecretVaultAccessError(std::string text)
      : text_(std::move(text)) {}

  const std::string& text() const { return text_; }
  // "secret vault access error: {text}"
  std::string message() const { return "secret vault access error: " + text_; }

 private:
  std::string text_;
};

}  // namespace fenwold_secret_vault::error
