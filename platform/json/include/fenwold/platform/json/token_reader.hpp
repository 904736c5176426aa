#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "fenwold/platform/json/read_error.hpp"
#include "fenwold/platform/json/value.hpp"

namespace fenwold::platform::json {

// The strict JSON reader of parse() (reader.hpp), open for decoders that
// read a document token by token instead of through a value tree. Every
// read answers false on a syntax error; the error itself is kept only for
// read_document(), since a token decoder that fails reads the text again
// through parse() to report it exactly.
class TokenReader {
 public:
  static constexpr int end_of_text = -1;

  explicit TokenReader(std::string_view text) : text_(text) {}

  // One value making up the whole text, or the first syntax error in it.
  std::expected<Value, ReadError> read_document();

  // Skips white space and returns the next byte, not read, or end_of_text.
  int peek();
  // Reads the byte peek() returned.
  void skip() { ++index_; }
  // True when only white space is left.
  bool at_end_of_document() { return peek() == end_of_text; }

  // The string whose opening quote peek() returned. `content` is a view of
  // the text when the string holds no escape, else of `scratch`, where the
  // unescaped content is built.
  bool read_string(std::string& scratch, std::string_view& content);

  // The key of an object's next member, through the ':' after it, and
  // first the ',' before it unless it is the `first` member. peek()
  // returned what follows the '{' or the member before.
  bool read_member_key(bool first, std::string& scratch, std::string_view& key);

  // Any value, as a tree; `depth` counts the arrays and objects around it.
  bool read_value(Value& out, std::size_t depth);

  // Reads the '[' or '{' that peek() returned, opening a level inside
  // `depth` ones; false when that level is beyond the nesting limit.
  bool open_level(std::size_t depth);

 private:
  Position position_after(std::size_t consumed) const;
  Position here() const;
  bool fail(std::string_view reason);
  bool fail_ahead(std::string_view reason);
  bool at_end() const { return index_ == text_.size(); }
  char current() const { return text_[index_]; }

  bool parse_literal(Value& out, std::string_view word, Value literal);
  bool parse_number(Value& out, bool negative);
  bool parse_exponent(bool any_nonzero_digit);
  bool store_float(Value& out, std::string_view number, bool negative);
  bool scan_string(std::string& scratch, std::string_view& content);
  bool parse_string(std::string& out);
  std::size_t utf8_sequence_length(bool& valid) const;
  bool parse_escape(std::string& out);
  bool parse_unicode_escape(std::string& out);
  bool parse_hex_digits(std::uint16_t& unit);
  bool parse_array(Value& out, std::size_t depth);
  bool parse_object(Value& out, std::size_t depth);
  bool parse_member(Object& members, int next, std::size_t depth);

  std::string_view text_;
  std::size_t index_ = 0;       // Bytes read
  std::size_t line_ = 1;        // Line of the next byte
  std::size_t line_start_ = 0;  // Index of the first byte of that line
  std::optional<ReadError> error_;
};

}  // namespace fenwold::platform::json
