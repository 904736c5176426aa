/*
 * Checks a request before any of it is sent: header bytes first, then the URL, then its scheme,
 * with each failure returned before exchange is called. A request that passes gains at most one
 * header, an Authorization built from the URL. Connecting, sending and reading the reply are left
 * to exchange.
 */
#include "fenwold/platform/http/post.hpp"

#include <optional>
#include <string_view>
#include <vector>

#include "exchange.hpp"
#include "fenwold/platform/http/endpoint.hpp"
#include "fenwold/platform/text/ascii_case.hpp"
#include "fenwold/platform/url/url.hpp"
#include "url_credentials.hpp"

namespace fenwold::platform::http {
namespace {

using Kind = HttpError::Kind;

bool holds_control_character(std::string_view text) {
  // Read as unsigned so that bytes from 0x80 up, as in UTF-8 text, pass: 0xC3 is 195 here, not
  // -61, which would count as below 0x20.
  for (unsigned char byte : text) {
    if ((byte < 0x20 && byte != '\t') || byte == 0x7f) {
      return true;
    }
  }
  return false;
}

bool names_authorization(const std::vector<Header>& headers) {
  for (const Header& header : headers) {
    if (text::equals_ignoring_ascii_case(header.name, "Authorization")) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::expected<Response, HttpError> post(const PostRequest& request) {
  for (const Header& header : request.headers) {
    // A line break in a value would start a header of the peer's choosing.
    if (holds_control_character(header.name) || holds_control_character(header.value)) {
      return std::unexpected(
          HttpError(Kind::Build, "a request header holds a control character"));
    }
  }
  const auto url = url::Url::parse(request.url);
  if (!url) {
    return std::unexpected(HttpError(Kind::Send, "invalid url"));
  }
  if (url->scheme() != "http" && url->scheme() != "https") {
    return std::unexpected(HttpError(Kind::Send, "unsupported url scheme"));
  }
  // Credentials in the URL answer for a request that brings none of its own.
  std::optional<Header> implied_authorization;
  // Only the name counts, so an authorization header with an empty value still keeps the URL's
  // credentials out.
  if (!names_authorization(request.headers)) {
    if (auto credentials = basic_authorization(request.url)) {
      implied_authorization = Header{"Authorization", std::move(*credentials)};
    }
  }
  return exchange(endpoint_of(*url), url->scheme() == "https", request, implied_authorization);
}

}  // namespace fenwold::platform::http
