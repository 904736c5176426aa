#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace fenwold::platform::text {

// One well-formed UTF-8 sequence read from the front of a text.
struct DecodedCodePoint {
  char32_t code_point;
  std::size_t length;  // Bytes the sequence occupies, 1 to 4
};

// The front of a text that does not start a well-formed sequence.
struct InvalidSequence {
  std::size_t length;  // Bytes of the maximal subpart: the longest prefix of
                       // a well-formed sequence, or 1 when there is none
  bool incomplete;     // The text ended inside a sequence that could still
                       // have been completed
};

// Reads the code point at the front of `text`. Overlong forms, surrogates
// and values above U+10FFFF are refused. An empty text is reported as an
// incomplete sequence of length 0.
std::expected<DecodedCodePoint, InvalidSequence> decode_code_point(
    std::string_view text);

// Appends the UTF-8 sequence of `code_point`, which must be a Unicode
// scalar value (at most U+10FFFF, no surrogate).
void append_utf8(std::string& out, char32_t code_point);

// Where and why a text is not valid UTF-8.
class Utf8Error {
 public:
  Utf8Error(std::size_t valid_up_to, std::optional<std::size_t> error_len)
      : valid_up_to_(valid_up_to), error_len_(error_len) {}

  // Bytes before the first invalid sequence; they are valid UTF-8.
  std::size_t valid_up_to() const { return valid_up_to_; }
  // Bytes of the invalid sequence, or none when the text ended inside a
  // sequence that could still have been completed.
  std::optional<std::size_t> error_len() const { return error_len_; }

  // "invalid utf-8 sequence of {n} bytes from index {i}", or
  // "incomplete utf-8 byte sequence from index {i}".
  std::string message() const;

  friend bool operator==(const Utf8Error&, const Utf8Error&) = default;

 private:
  std::size_t valid_up_to_;
  std::optional<std::size_t> error_len_;
};

// Succeeds when the whole of `text` is well-formed UTF-8; otherwise reports
// the first invalid sequence.
std::expected<void, Utf8Error> validate_utf8(std::string_view text);

bool is_valid_utf8(std::string_view text);

// `text` with each maximal invalid subpart replaced by U+FFFD, so bytes of
// unknown origin can be shown; valid text comes back unchanged.
std::string to_lossy_utf8(std::string_view text);

}  // namespace fenwold::platform::text
