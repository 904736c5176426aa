#pragma once

#include <string>
#include <string_view>

namespace fenwold::platform::url::detail {

// The serialised path of a URL, from the RFC 3986 path text. A path that is
// opaque (no host, not starting with "/") is kept as it is. Otherwise the
// "." and ".." segments are resolved; an empty path of a special URL
// becomes "/", and a host-less path that would start with "//" is guarded
// by "/." so it cannot be read back as a host.
std::string serialize_path(std::string_view encoded_path, bool is_special,
                           bool has_host);

}  // namespace fenwold::platform::url::detail
