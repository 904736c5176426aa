#pragma once

#include <string>

namespace fenwold_log::error {

// Why logging could not be started; the message is the cause's own text.
class Error {
 public:
  enum class Kind {
    CreateDirectory,  // the operating system's text
    Writer,           // "failed to create initial log file: {cause}"
    TryInit,          // another logger is already installed
  };

  Error(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

  Kind kind() const { return kind_; }
  const std::string& message() const { return text_; }

 private:
  Kind kind_;
  std::string text_;
};

}  // namespace fenwold_log::error
