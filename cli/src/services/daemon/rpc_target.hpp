#pragma once

#include <optional>
#include <string>

#include "config/bearer_token.hpp"

namespace fenwold::runtime::daemon {

// Where a daemon call goes: the endpoint, used as given (no path is
// added), and the bridge bearer token when one is known.
struct RpcTarget {
  std::string url;
  std::optional<BearerToken> bearer_token{};
};

}  // namespace fenwold::runtime::daemon
