#pragma once

#include <boost/url/url_view.hpp>
#include <expected>
#include <optional>
#include <string>

#include "fenwold/platform/url/url_error.hpp"
#include "special_scheme.hpp"

namespace fenwold::platform::url::detail {

// The host of `uri` as the URL Standard serialises it, or none when `uri`
// has no authority. `special` is the scheme's entry, null for other schemes.
std::expected<std::optional<std::string>, UrlError> serialize_host(
    const boost::urls::url_view& uri, const SpecialScheme* special);

}  // namespace fenwold::platform::url::detail
