/*
 * Turns the host of a parsed URI into its serialised text or an error kind. `serialize_host` first
 * settles whether there is an authority and whether its userinfo and port are allowed, then
 * branches on Boost's host type: IPv6 is rebuilt from its bytes, IPv4 is copied, and a name goes
 * through `serialize_domain` only for special schemes. Callers must keep no authority (none) apart
 * from an empty host (an empty string).
 */
#include "host.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <boost/url/host_type.hpp>
#include <boost/url/ipv6_address.hpp>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fenwold/platform/text/ascii_case.hpp"

namespace fenwold::platform::url::detail {
namespace {

using boost::urls::host_type;

constexpr std::string_view forbidden_domain_characters = " #%/:<>?@[\\]^|";

bool is_forbidden_domain_byte(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F ||
         forbidden_domain_characters.find(static_cast<char>(byte)) !=
             std::string_view::npos;
}

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
         (c >= 'A' && c <= 'F');
}

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// A domain whose last label is a number would be read as an IPv4 address
// in one of its shorthand forms ("0x7f.1", "127.1", "01.2.3.4").
bool ends_in_a_number(std::string_view domain) {
  // One trailing dot does not hide a number: `1.2.3.4.` is judged by its `4`.
  if (domain.ends_with('.')) {
    domain.remove_suffix(1);
  }
  const std::size_t last_dot = domain.rfind('.');
  const std::string_view last =
      last_dot == std::string_view::npos ? domain : domain.substr(last_dot + 1);
  // `all_of` is true for an empty range, so without this an empty domain would count as a number.
  if (last.empty()) {
    return false;
  }
  if (std::ranges::all_of(last, is_decimal_digit)) {
    return true;
  }
  // A bare `0x` counts as a number too, since no digit follows to fail the test.
  return (last.starts_with("0x") || last.starts_with("0X")) &&
         std::all_of(last.begin() + 2, last.end(), is_hex_digit);
}

// The compressed form: lower-case hexadecimal pieces without leading
// zeros, the first longest run of two or more zero pieces written as "::",
// and embedded IPv4 written as hexadecimal too.
std::string serialize_ipv6(const boost::urls::ipv6_address& address) {
  const auto bytes = address.to_bytes();
  std::array<std::uint16_t, 8> pieces{};
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    pieces[i] =
        static_cast<std::uint16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
  }
  // Together these mean that no run is found yet: an index no piece has, and a length that only a
  // run of two or more can beat. The strict comparison below keeps the first of equally long runs.
  std::size_t compress_start = pieces.size();
  std::size_t compress_length = 1;
  for (std::size_t start = 0; start < pieces.size();) {
    std::size_t end = start;
    while (end < pieces.size() && pieces[end] == 0) {
      ++end;
    }
    if (end - start > compress_length) {
      compress_start = start;
      compress_length = end - start;
    }
    start = end == start ? start + 1 : end;
  }
  std::string text = "[";
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i == compress_start) {
      // The piece before the run has already written one `:`, so `2001:db8:` needs just one more
      // before `1`; at the very start both are missing.
      text += i == 0 ? "::" : ":";
      // Stops on the last piece of the run, as the loop's own increment steps past it.
      i += compress_length - 1;
      continue;
    }
    text += fmt::format("{:x}", pieces[i]);
    if (i + 1 != pieces.size()) {
      text += ':';
    }
  }
  return text + "]";
}

std::expected<std::string, UrlError> serialize_domain(
    const boost::urls::url_view& uri, const SpecialScheme& special) {
  // `host()` decodes percent escapes, so the checks see the real bytes: `%41` ends up as `a`, and
  // `%2F` is refused as a `/`.
  std::string domain = uri.host();
  for (char& c : domain) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      return std::unexpected(
          UrlError(UrlErrorKind::UnsupportedInternationalHost));
    }
    if (is_forbidden_domain_byte(byte)) {
      return std::unexpected(UrlError(UrlErrorKind::InvalidDomainCharacter));
    }
    c = text::ascii_lower(c);
  }
  if (ends_in_a_number(domain)) {
    return std::unexpected(UrlError(UrlErrorKind::UnsupportedIpv4Form));
  }
  const bool is_file = special.name == "file";
  if (is_file && domain == "localhost") {
    return std::string();
  }
  if (domain.empty() && !is_file) {
    return std::unexpected(UrlError(UrlErrorKind::EmptyHost));
  }
  return domain;
}

}  // namespace

std::expected<std::optional<std::string>, UrlError> serialize_host(
    const boost::urls::url_view& uri, const SpecialScheme* special) {
  if (!uri.has_authority()) {
    return std::nullopt;
  }
  const bool host_is_empty = uri.encoded_host().empty();
  if (host_is_empty && (uri.has_userinfo() || uri.has_port())) {
    return std::unexpected(UrlError(UrlErrorKind::EmptyHost));
  }
  // A file host is never followed by credentials or a port: the ":" or "@"
  // would be part of the host, where both are forbidden.
  const bool is_file = special != nullptr && special->name == "file";
  if (is_file && (uri.has_userinfo() || uri.has_port())) {
    return std::unexpected(UrlError(UrlErrorKind::InvalidDomainCharacter));
  }
  switch (uri.host_type()) {
    case host_type::ipv6:
      return serialize_ipv6(uri.host_ipv6_address());
    case host_type::ipvfuture:
      return std::unexpected(UrlError(UrlErrorKind::InvalidIpv6Address));
    case host_type::ipv4:
      return std::string(uri.encoded_host());
    case host_type::name:
    case host_type::none:
      break;
  }
  // Other schemes keep the name as written, with its escapes and letter case.
  if (special == nullptr) {
    return std::string(uri.encoded_host());
  }
  return serialize_domain(uri, *special);
}

}  // namespace fenwold::platform::url::detail
