#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace fenwold::platform::nostr {

// Why a text is not a relay URL.
class RelayUrlError {
 public:
  explicit RelayUrlError(std::string reason) : reason_(std::move(reason)) {}

  // "invalid relay URL: {reason}"
  std::string message() const;

  friend bool operator==(const RelayUrlError&, const RelayUrlError&) = default;

 private:
  std::string reason_;
};

// An absolute ws:// or wss:// URL with a host, in its normalised form.
class RelayUrl {
 public:
  static std::expected<RelayUrl, RelayUrlError> parse(std::string_view text);

  // The normalised URL, e.g. "ws://127.0.0.1:7000/".
  const std::string& text() const { return text_; }
  bool secure() const { return secure_; }
  // The host name or address, IPv6 without brackets.
  const std::string& host() const { return host_; }
  std::uint16_t port() const { return port_; }
  // The Host header: the host as written in the URL, with a non-default port.
  const std::string& host_header() const { return host_header_; }
  // Path and query, as the HTTP upgrade request names them.
  const std::string& target() const { return target_; }

  friend bool operator==(const RelayUrl& a, const RelayUrl& b) {
    return a.text_ == b.text_;
  }

 private:
  RelayUrl() = default;

  std::string text_;
  bool secure_ = false;
  std::string host_;
  std::uint16_t port_ = 0;
  std::string host_header_;
  std::string target_;
};

}  // namespace fenwold::platform::nostr
