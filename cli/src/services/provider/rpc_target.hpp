#pragma once

#include <optional>
#include <string>

#include "config/bearer_token.hpp"

namespace fenwold::services::provider {

// Where a daemon call goes: the endpoint, used as given (no path is
// added), and the bridge bearer token when one is known.
struct RpcTarget {
  std::string url;
  std::optional<config::BearerToken> bearer_token{};
};

}  // namespace fenwold::services::provider
