/*
 * Turns URL text into its serialised form and the parts a `Url` exposes. `Url::parse` cleans the
 * text, splits off the scheme, repairs the slashes of special schemes and lets Boost parse the
 * result; host, port, path and query are then serialised and joined into `serialization_`. The
 * scheme lookup comes early because its result, null or not, steers those later steps.
 */
#include "fenwold/platform/url/url.hpp"

#include <fmt/format.h>

#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>
#include <exception>
#include <limits>
#include <utility>

#include "fenwold/platform/result/try.hpp"
#include "host.hpp"
#include "input_cleanup.hpp"
#include "path.hpp"
#include "special_scheme.hpp"

namespace fenwold::platform::url {
namespace {

using detail::SpecialScheme;

// Characters Boost accepts in these components that the URL Standard
// percent-encodes there.
constexpr std::string_view userinfo_encoded_characters = ":;=";
constexpr std::string_view special_query_encoded_characters = "'";

// Neither character set holds `%`, so escapes already in the text are not encoded twice; a `'` in
// a special query becomes `%27`.
std::string percent_encode(std::string_view text, std::string_view characters) {
  std::string encoded;
  encoded.reserve(text.size());
  for (const char c : text) {
    if (characters.find(c) != std::string_view::npos) {
      encoded += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    } else {
      encoded += c;
    }
  }
  return encoded;
}

// The port digits as a number; none when empty or the scheme's default.
std::expected<std::optional<std::uint16_t>, UrlError> read_port(
    std::string_view digits, const SpecialScheme* special) {
  if (digits.empty()) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  for (const char digit : digits) {
    value = value * 10 + static_cast<std::uint32_t>(digit - '0');
    // Checked after each digit, so `value` cannot pass 655359 and digits of any length fit in 32
    // bits. Leading zeros do no harm: `0080` is 80.
    if (value > std::numeric_limits<std::uint16_t>::max()) {
      return std::unexpected(UrlError(UrlErrorKind::InvalidPort));
    }
  }
  const auto port = static_cast<std::uint16_t>(value);
  // A scheme without a default port holds an empty optional, which equals no number, so its port
  // is kept.
  if (special != nullptr && special->default_port == port) {
    return std::nullopt;
  }
  return port;
}

std::string serialize_userinfo(const boost::urls::url_view& uri) {
  const std::string user =
      percent_encode(uri.encoded_user(), userinfo_encoded_characters);
  const std::string password =
      percent_encode(uri.encoded_password(), userinfo_encoded_characters);
  if (user.empty() && password.empty()) {
    return {};
  }
  // `u:@` shortens to `u@`, while `:p@` keeps its colon so that `p` is still read as the password.
  return password.empty() ? user + "@" : user + ":" + password + "@";
}

}  // namespace

std::expected<Url, UrlError> Url::parse(std::string_view text) {
  const std::string cleaned = detail::clean_input(text);
  const auto split = detail::split_scheme(cleaned);
  if (!split) {
    return std::unexpected(UrlError(UrlErrorKind::RelativeUrlWithoutBase));
  }
  const SpecialScheme* special = detail::find_special_scheme(split->scheme);
  const std::string rest = special == nullptr
                               ? std::string(split->rest)
                               : detail::repair_special_slashes(
                                     split->rest, special->name == "file");
  const std::string uri_text = split->scheme + ":" + rest;

  // Boost reports syntax errors as values; what it can still throw is a
  // failure to allocate the decoded host.
  try {
    // The parsed view points into `uri_text`, which must live until the last component has been
    // read.
    const auto parsed = boost::urls::parse_uri(uri_text);
    if (!parsed) {
      return std::unexpected(UrlError(UrlErrorKind::InvalidSyntax));
    }
    const boost::urls::url_view& uri = *parsed;

    Url url;
    url.scheme_ = split->scheme;
    auto host = detail::serialize_host(uri, special);
    FENWOLD_TRY(host);
    url.host_ = std::move(*host);
    const auto port = read_port(uri.port(), special);
    FENWOLD_TRY(port);
    url.port_ = *port;
    // Needs the host first: having one or not decides whether the path can be opaque and whether
    // it may need the `/.` guard.
    url.path_ = detail::serialize_path(uri.encoded_path(), special != nullptr,
                                       url.host_.has_value());
    if (uri.has_query()) {
      url.query_ = special == nullptr
                       ? std::string(uri.encoded_query())
                       : percent_encode(uri.encoded_query(),
                                        special_query_encoded_characters);
    }

    // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict)
    // about `"literal" + std::string` here.
    std::string& text = url.serialization_;
    text.append(url.scheme_).append(":");
    if (url.host_) {
      text.append("//").append(serialize_userinfo(uri)).append(*url.host_);
      if (url.port_) {
        text.append(fmt::format(":{}", *url.port_));
      }
    }
    text.append(url.path_);
    if (url.query_) {
      text.append("?").append(*url.query_);
    }
    // The fragment, like the userinfo, is kept only in the whole text.
    if (uri.has_fragment()) {
      text.append("#").append(uri.encoded_fragment());
    }
    return url;
  } catch (const std::exception&) {
    return std::unexpected(UrlError(UrlErrorKind::InvalidSyntax));
  }
}

std::string_view Url::host() const {
  // The view points into this object and is valid only as long as it is.
  return host_ ? std::string_view(*host_) : std::string_view();
}

std::optional<std::uint16_t> Url::port_or_known_default() const {
  if (port_) {
    return port_;
  }
  const SpecialScheme* special = detail::find_special_scheme(scheme_);
  // `file` is in the table but has no default port, so it gives none like an unknown scheme.
  return special == nullptr ? std::nullopt : special->default_port;
}

std::optional<std::string_view> Url::query() const {
  if (!query_) {
    return std::nullopt;
  }
  return std::string_view(*query_);
}

}  // namespace fenwold::platform::url
