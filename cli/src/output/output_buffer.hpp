#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "error/runtime_error.hpp"

namespace fenwold::output {

// Success, or the error that ends rendering.
using Rendered = std::expected<void, error::RuntimeError>;

// The growable text that a human renderer appends to. Appending fails
// only when memory runs out, as `error::RuntimeError::Io`; what was appended
// before stays.
class OutputBuffer {
 public:
  Rendered append(std::string_view text);
  // `count` copies of `character`.
  Rendered append_repeated(char character, std::size_t count);
  // `value` as output::one_line_value gives it, escaped straight into the
  // text.
  Rendered append_one_line(std::string_view value);

  const std::string& text() const { return text_; }
  std::string take() { return std::move(text_); }
  // Empties the buffer and keeps its memory for the next text.
  void clear() { text_.clear(); }

 private:
  std::string text_{};
};

}  // namespace fenwold::output
