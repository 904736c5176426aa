#pragma once

#include <string>
#include <string_view>

#include "fenwold/platform/text/control_escape.hpp"

namespace fenwold::services::daemon {

// The failure of a daemon call. Callers turn Unconfigured, Unauthorized and
// MethodNotFound into "unconfigured", Unavailable into "unavailable" and
// the rest into "error", with the message as the reason.
class DaemonRpcError {
 public:
  enum class Kind {
    Unconfigured,    // no bearer token, or nothing to call
    Unauthorized,    // the daemon answered -32001
    MethodNotFound,  // the daemon answered -32601
    JobNotFound,     // "bridge.job.status" answered "unknown bridge job:"
    Unavailable,     // not reached, or a status outside 2xx
    Unexpected,      // a reply that could not be read or understood
    Rejected,        // the daemon refused with -32000
  };

  // What the daemon said is part of `message`, so it is made one inert
  // line here, before any view or message holds it.
  DaemonRpcError(Kind kind, std::string_view message)
      : kind_(kind),
        message_(platform::text::escape_control_characters(message,
                                                           platform::text::LineFeeds::Escape)) {}

  Kind kind() const { return kind_; }
  const std::string& message() const { return message_; }

  friend bool operator==(const DaemonRpcError&, const DaemonRpcError&) = default;

 private:
  Kind kind_;
  std::string message_;
};

}  // namespace fenwold::services::daemon
