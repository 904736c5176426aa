/*
 * Builds an HTTP Basic credential from a URL's user information.
 */
#include "url_credentials.hpp"

#include <sodium.h>

#include <boost/url/parse.hpp>

namespace fenwold::platform::http {

std::optional<std::string> basic_authorization(std::string_view url) {
  const auto parsed = boost::urls::parse_uri(url);
  if (!parsed || !parsed->has_userinfo()) {
    return std::nullopt;
  }
  // A user without a password still gets the colon: "user@" gives "user:".
  const std::string pair = parsed->user() + ":" + parsed->password();
  // The length counts a terminating NUL: "a:b" needs 5 bytes, 4 once it is dropped.
  std::string encoded(sodium_base64_encoded_len(pair.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(encoded.data(), encoded.size(),
                    reinterpret_cast<const unsigned char*>(pair.data()), pair.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  encoded.pop_back();  // the terminating NUL
  return "Basic " + encoded;
}

}  // namespace fenwold::platform::http
