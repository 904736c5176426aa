#pragma once

#include <string>

namespace fenwold::platform::url {

enum class UrlErrorKind {
  RelativeUrlWithoutBase,        // No scheme, and there is never a base URL
  InvalidSyntax,                 // Not an absolute URI, even after the clean-up
  EmptyHost,                     // A host is required but missing or empty
  InvalidPort,                   // Above 65535
  InvalidDomainCharacter,        // A forbidden code point in a web host
  InvalidIpv6Address,            // A bracketed host that is not IPv6
  UnsupportedInternationalHost,  // A web host that needs IDNA mapping
  UnsupportedIpv4Form,           // A numeric web host not in dotted decimal
};

// Why a text was refused as an absolute URL.
class UrlError {
 public:
  explicit UrlError(UrlErrorKind kind) : kind_(kind) {}

  UrlErrorKind kind() const { return kind_; }

  // A short description, e.g. "relative URL without a base".
  std::string message() const;

  friend bool operator==(const UrlError&, const UrlError&) = default;

 private:
  UrlErrorKind kind_;
};

}  // namespace fenwold::platform::url
