#pragma once

#include <ostream>

#include "services/daemon/daemon_rpc_error.hpp"

namespace fenwold::services::daemon {

// Readable failures in test output.
inline void PrintTo(const DaemonRpcError& error, std::ostream* out) {
  *out << "kind " << static_cast<int>(error.kind()) << ": " << error.message();
}

}  // namespace fenwold::services::daemon
