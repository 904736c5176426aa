/*
 * Works out which relay URLs and which daemon endpoint the SDK uses. Both follow the same order:
 * an explicit setting wins, then environment variables for the local environment only, then a
 * built-in default, and a custom environment without an explicit setting is an error. Explicit and
 * environment values pass through normalize, which trims them and checks the scheme. A value that
 * is present but malformed is reported and never replaced by a default. The process environment is
 * read afresh on each local resolution that has no explicit setting.
 */
#include "fenwold_sdk/config.hpp"

#include <stdlib.h>

#include <algorithm>

#include <fmt/format.h>

#include "fenwold/platform/http/display_url.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "fenwold/platform/text/white_space.hpp"

namespace fenwold_sdk::config {
namespace {

namespace http = fenwold::platform::http;
namespace text = fenwold::platform::text;
using Kind = SdkConfigError::Kind;

// Deployment hosts of the hosted environments.
constexpr std::string_view production_relay = "wss://relay.fenwold.market";
constexpr std::string_view staging_relay = "wss://relay.staging.fenwold.market";
constexpr std::string_view production_endpoint = "https://rpc.fenwold.market/jsonrpc";
constexpr std::string_view staging_endpoint = "https://rpc.staging.fenwold.market/jsonrpc";
// Used in the local environment when the variables give no complete address. The built-in
// addresses are returned without going through normalize, so they must be written here already
// trimmed and with an accepted scheme.
constexpr std::string_view local_relay = "ws://127.0.0.1:8080";
constexpr std::string_view local_endpoint = "http://127.0.0.1:7070";

std::expected<std::string, SdkConfigError> normalize(std::string_view raw,
                                                     std::string_view first_scheme,
                                                     std::string_view second_scheme,
                                                     Kind empty, Kind wrong_scheme) {
  const std::string_view trimmed = text::trim_white_space(raw);
  if (trimmed.empty()) return std::unexpected(SdkConfigError(empty));
  if (trimmed.starts_with(first_scheme) || trimmed.starts_with(second_scheme)) {
    return std::string(trimmed);
  }
  return std::unexpected(SdkConfigError(wrong_scheme, std::string(trimmed)));
}

}  // namespace

std::string_view to_text(SdkSignerMode mode) {
  switch (mode) {
    case SdkSignerMode::draft_only:
      return "draft_only";
    case SdkSignerMode::local_identity:
      return "local_identity";
    // Leaves the switch for the return below it, so that every path through the function returns a
    // value.
    case SdkSignerMode::nip46:
      break;
  }
  return "nip46";
}

std::string_view to_text(SdkTransportMode mode) {
  return mode == SdkTransportMode::RelayDirect ? "RelayDirect" : "Fenwoldd";
}

// Only the two scheme errors use value_, the trimmed text that was refused. It goes through
// display_url before it is put in a message.
std::string SdkConfigError::message() const {
  switch (kind_) {
    case Kind::CustomRelaysRequired:
      return "custom sdk environment requires explicit relay urls";
    case Kind::CustomEndpointRequired:
      return "custom sdk environment requires an explicit fenwoldd endpoint";
    case Kind::EmptyRelayUrl:
      return "relay url must not be empty";
    case Kind::RelayUrlScheme:
      return fmt::format("relay url must use ws or wss, got `{}`", http::display_url(value_));
    case Kind::EmptyEndpoint:
      return "fenwoldd endpoint must not be empty";
    case Kind::EndpointScheme:
      break;
  }
  return fmt::format("fenwoldd endpoint must use http or https, got `{}`",
                     http::display_url(value_));
}

// Unset, not valid UTF-8 and blank all give nullopt, so callers treat them alike as missing. The
// result is a copy because the pointer from getenv may stop being valid when the environment is
// changed.
std::optional<std::string> read_trimmed_env(const char* name) {
  const char* value = ::getenv(name);
  if (value == nullptr || !text::is_valid_utf8(value)) return std::nullopt;
  const std::string_view trimmed = text::trim_white_space(value);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

std::expected<std::string, SdkConfigError> normalize_relay_url(std::string_view text) {
  return normalize(text, "ws://", "wss://", Kind::EmptyRelayUrl, Kind::RelayUrlScheme);
}

std::expected<std::string, SdkConfigError> normalize_fenwoldd_endpoint(std::string_view text) {
  return normalize(text, "http://", "https://", Kind::EmptyEndpoint, Kind::EndpointScheme);
}

// Gives nullopt for custom alone, which resolved_urls turns into CustomRelaysRequired.
std::optional<std::vector<std::string>> default_relay_urls(SdkEnvironment environment) {
  switch (environment) {
    case SdkEnvironment::production:
      return std::vector<std::string>{std::string(production_relay)};
    case SdkEnvironment::staging:
      return std::vector<std::string>{std::string(staging_relay)};
    case SdkEnvironment::local:
      return std::vector<std::string>{std::string(local_relay)};
    case SdkEnvironment::custom:
      break;
  }
  return std::nullopt;
}

std::expected<std::vector<std::string>, SdkConfigError> RelayConfig::resolved_urls(
    SdkEnvironment environment) const {
  // An empty list means not configured, so there is no way to ask for zero relays. A non-empty
  // list is used in every environment and keeps the variables from being read.
  if (!urls.empty()) {
    std::vector<std::string> kept;
    for (const std::string& url : urls) {
      auto normalized = normalize_relay_url(url);
      // One bad URL fails the whole list, and the first bad one is the one reported.
      FENWOLD_TRY(normalized);
      if (std::ranges::find(kept, *normalized) == kept.end()) {
        kept.push_back(std::move(*normalized));
      }
    }
    return kept;
  }
  if (environment == SdkEnvironment::local) {
    // Read in order, stopping at the first one missing.
    if (auto scheme = read_trimmed_env("NOSTR_RS_RELAY_PUBLIC_SCHEME")) {
      if (auto host = read_trimmed_env("NOSTR_RS_RELAY_PUBLIC_HOST")) {
        if (auto port = read_trimmed_env("NOSTR_RS_RELAY_PUBLIC_PORT")) {
          auto built = normalize_relay_url(fmt::format("{}://{}:{}", *scheme, *host, *port));
          FENWOLD_TRY(built);
          return std::vector<std::string>{std::move(*built)};
        }
      }
    }
  }
  if (auto defaults = default_relay_urls(environment)) return std::move(*defaults);
  return std::unexpected(SdkConfigError(Kind::CustomRelaysRequired));
}

std::expected<std::string, SdkConfigError> FenwolddConfig::resolved_endpoint(
    SdkEnvironment environment) const {
  // Here a set but empty string counts as configured and gives EmptyEndpoint, unlike an empty
  // relay list, which counts as not configured.
  if (endpoint) return normalize_fenwoldd_endpoint(*endpoint);
  switch (environment) {
    case SdkEnvironment::production:
      return std::string(production_endpoint);
    case SdkEnvironment::staging:
      return std::string(staging_endpoint);
    case SdkEnvironment::local:
      // The full URL takes precedence over host and port, even when it turns out to be malformed.
      if (auto url = read_trimmed_env("FENWOLDD_RPC_URL")) return normalize_fenwoldd_endpoint(*url);
      // Both host and port are needed. With only one of them the default endpoint is used. The
      // scheme is fixed to http, so an https address has to come through FENWOLDD_RPC_URL.
      if (auto host = read_trimmed_env("FENWOLDD_RPC_HOST")) {
        if (auto port = read_trimmed_env("FENWOLDD_RPC_PORT")) {
          return normalize_fenwoldd_endpoint(fmt::format("http://{}:{}", *host, *port));
        }
      }
      return std::string(local_endpoint);
    case SdkEnvironment::custom:
      break;
  }
  return std::unexpected(SdkConfigError(Kind::CustomEndpointRequired));
}

// Relays and endpoint are resolved separately from the same environment, so one can fail while the
// other succeeds.
std::expected<std::vector<std::string>, SdkConfigError> FenwoldSdkConfig::resolved_relay_urls()
    const {
  return relay.resolved_urls(environment);
}

std::expected<std::string, SdkConfigError> FenwoldSdkConfig::resolved_fenwoldd_endpoint() const {
  return fenwoldd.resolved_endpoint(environment);
}

}  // namespace fenwold_sdk::config
