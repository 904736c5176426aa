#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "fenwold/platform/url/url_error.hpp"

namespace fenwold::platform::url {

// An absolute URL, held in the form the URL Standard serialises it.
class Url {
 public:
  // Parses `text` as an absolute URL with no base. As the URL Standard does,
  // it drops leading and trailing C0 controls and spaces, removes tabs and
  // line breaks, lower-cases the scheme, and resolves "." and ".." path
  // segments. For the special schemes (ftp, file, http, https, ws, wss) it
  // also requires a host (except file), lower-cases the host, drops the
  // scheme's default port and writes an empty path as "/".
  //
  // Beyond what an RFC 3986 URI allows, only the slash forms of the special
  // schemes are repaired ("http:host", "\" for "/"). Text that needs other
  // repair (spaces, stray "%", non-ASCII) is refused, as are hosts that would
  // need IDNA mapping or shorthand IPv4 parsing.
  static std::expected<Url, UrlError> parse(std::string_view text);

  // The whole URL, e.g. "https://example.com/".
  const std::string& serialization() const { return serialization_; }

  // Lower case, without the ":".
  const std::string& scheme() const { return scheme_; }

  // True when the URL has an authority; always for the special schemes.
  bool has_host() const { return host_.has_value(); }
  // The serialised host (IPv6 in brackets); empty when there is none.
  std::string_view host() const;

  // The explicit port; none when absent or the scheme's default.
  std::optional<std::uint16_t> port() const { return port_; }
  // The explicit port, else the scheme's default (http and ws 80, https and
  // wss 443, ftp 21); none for other schemes.
  std::optional<std::uint16_t> port_or_known_default() const;

  // Percent-encoded, as serialised.
  const std::string& path() const { return path_; }
  // Percent-encoded, without the "?"; none when the URL has no "?".
  std::optional<std::string_view> query() const;

  friend bool operator==(const Url& a, const Url& b) {
    return a.serialization_ == b.serialization_;
  }

 private:
  Url() = default;

  std::string serialization_;
  std::string scheme_;
  std::optional<std::string> host_;
  std::optional<std::uint16_t> port_;
  std::string path_;
  std::optional<std::string> query_;
};

}  // namespace fenwold::platform::url
