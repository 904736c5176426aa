#pragma once

#include <expected>
#include <optional>

#include "fenwold/platform/http/endpoint.hpp"
#include "fenwold/platform/http/http_error.hpp"
#include "fenwold/platform/http/post.hpp"

namespace fenwold::platform::http {

// Connects to `endpoint` (over TLS when `secure`), sends `request` as one
// HTTP/1.1 POST, with `extra` after its own headers, and reads the whole
// final reply, within the request's timeouts. The headers must already have
// been checked.
std::expected<Response, HttpError> exchange(const Endpoint& endpoint, bool secure,
                                            const PostRequest& request,
                                            const std::optional<Header>& extra);

}  // namespace fenwold::platform::http
