#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fenwold_sdk::config {

// Which platform deployment the default addresses come from.
enum class SdkEnvironment { production, staging, local, custom };

// How publishes travel: straight to relays, or through the daemon's bridge.
enum class SdkTransportMode { RelayDirect, Fenwoldd };

enum class SdkSignerMode { draft_only, local_identity, nip46 };

// "draft_only", "local_identity", "nip46".
std::string_view to_text(SdkSignerMode mode);
// "RelayDirect", "Fenwoldd".
std::string_view to_text(SdkTransportMode mode);

class SdkConfigError {
 public:
  enum class Kind {
    CustomRelaysRequired,
    CustomEndpointRequired,
    EmptyRelayUrl,
    RelayUrlScheme,
    EmptyEndpoint,
    EndpointScheme,
  };

  explicit SdkConfigError(Kind kind, std::string value = {})
      : kind_(kind), value_(std::move(value)) {}

  Kind kind() const { return kind_; }
  std::string message() const;

  friend bool operator==(const SdkConfigError&, const SdkConfigError&) = default;

 private:
  Kind kind_;
  std::string value_;  // the trimmed offending text, for the scheme errors
};

// Explicit relays, possibly none.
struct RelayConfig {
  std::vector<std::string> urls{};

  // The explicit list (normalised, first occurrences kept), else in the
  // local environment the three relay variables, else the default.
  std::expected<std::vector<std::string>, SdkConfigError> resolved_urls(
      SdkEnvironment environment) const;
};

// An explicit daemon endpoint, if any.
struct FenwolddConfig {
  std::optional<std::string> endpoint{};

  // The explicit endpoint, else in the local environment FENWOLDD_RPC_URL
  // or FENWOLDD_RPC_HOST with FENWOLDD_RPC_PORT, else the default.
  std::expected<std::string, SdkConfigError> resolved_endpoint(SdkEnvironment environment) const;
};

// Where the platform is and how to reach the daemon. The bearer token is
// only carried here; it is sent by the daemon adapter.
struct FenwoldSdkConfig {
  SdkEnvironment environment = SdkEnvironment::local;
  RelayConfig relay{};
  FenwolddConfig fenwoldd{};
  std::optional<std::string> bearer_token{};
  std::uint64_t timeout_ms = 10000;  // one daemon request, start to end of reply
  SdkTransportMode transport = SdkTransportMode::Fenwoldd;
  SdkSignerMode signer_mode = SdkSignerMode::nip46;

  std::expected<std::vector<std::string>, SdkConfigError> resolved_relay_urls() const;
  std::expected<std::string, SdkConfigError> resolved_fenwoldd_endpoint() const;
};

// The variable trimmed of Unicode white space; none when unset, not UTF-8
// or blank.
std::optional<std::string> read_trimmed_env(const char* name);

std::expected<std::string, SdkConfigError> normalize_relay_url(std::string_view text);
std::expected<std::string, SdkConfigError> normalize_fenwoldd_endpoint(std::string_view text);

// None for the custom environment.
std::optional<std::vector<std::string>> default_relay_urls(SdkEnvironment environment);

}  // namespace fenwold_sdk::config
