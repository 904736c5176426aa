#pragma once

#include <string>

namespace fenwold::platform::http {

// Why a request got no whole reply. The message never holds a URL or a
// header value, so neither credentials in a URL nor a bearer token can
// leak through it.
class HttpError {
 public:
  enum class Kind {
    Setup,  // the client could not be set up: TLS could not be opened
    Build,  // the request could not be prepared (bad header value)
    Send,   // no reply status arrived: refused, unresolved, timed out, closed
    Read,   // the status arrived but the body did not arrive whole, or was
            // larger than a reply may be
  };

  HttpError(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

  Kind kind() const { return kind_; }
  const std::string& message() const { return message_; }

 private:
  Kind kind_;
  std::string message_;
};

}  // namespace fenwold::platform::http
