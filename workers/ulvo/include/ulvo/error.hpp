#pragma once

#include <optional>
#include <string>

namespace ulvo {

// The worker's general error: a message, and the message of the error it
// wraps when there is one. Errors of other components keep their own text.
class UlvoError {
 public:
  explicit UlvoError(std::string message, std::optional<std::string> cause = std::nullopt)
      : message_(std::move(message)), cause_(std::move(cause)) {}

  const std::string& message() const { return message_; }
  const std::optional<std::string>& cause() const { return cause_; }

 private:
  std::string message_;
  std::optional<std::string> cause_;
};

}  // namespace ulvo
