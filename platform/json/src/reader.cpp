#include "fenwold/platform/json/reader.hpp"
#include "fenwold/platform/json/token_reader.hpp"

#include <locale.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "fenwold/platform/text/utf8.hpp"

namespace fenwold::platform::json {
namespace {

constexpr std::string_view eof_value = "EOF while parsing a value";
constexpr std::string_view eof_string = "EOF while parsing a string";
constexpr std::string_view eof_object = "EOF while parsing an object";
constexpr std::string_view eof_list = "EOF while parsing a list";
constexpr std::string_view expected_value = "expected value";
constexpr std::string_view expected_ident = "expected ident";
constexpr std::string_view expected_colon = "expected `:`";
constexpr std::string_view expected_object_comma = "expected `,` or `}`";
constexpr std::string_view expected_list_comma = "expected `,` or `]`";
constexpr std::string_view key_not_string = "key must be a string";
constexpr std::string_view trailing_comma = "trailing comma";
constexpr std::string_view invalid_escape = "invalid escape";
constexpr std::string_view invalid_number = "invalid number";
constexpr std::string_view number_out_of_range = "number out of range";
constexpr std::string_view control_character =
    "control character (\\u0000-\\u001F) found while parsing a string";
constexpr std::string_view invalid_code_point = "invalid unicode code point";
constexpr std::string_view lone_surrogate =
    "lone leading surrogate in hex escape";
constexpr std::string_view unexpected_hex_end = "unexpected end of hex escape";
constexpr std::string_view trailing_characters = "trailing characters";
constexpr std::string_view recursion_limit = "recursion limit exceeded";

// std::from_chars for a double where the standard library has it (libc++
// lacks it): the nearest double of a JSON number's text, or
// result_out_of_range, with `out` untouched, when the magnitude is beyond
// the double range or below the smallest subnormal.
std::errc read_double(std::string_view number, double& out) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(number.data(), number.data() + number.size(), out).ec;
#else
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  const std::string text(number);
  errno = 0;
  const double result = strtod_l(text.c_str(), nullptr, c_locale);
  if (errno == ERANGE && (std::isinf(result) || result == 0)) {
    return std::errc::result_out_of_range;
  }
  out = result;
  return std::errc{};
#endif
}

// Stands for an exponent too long for 64 bits; far beyond any double.
constexpr std::int64_t exponent_saturation = std::int64_t{1} << 40;

// What a byte inside a string asks of the scanner.
enum class StringByte : std::uint8_t { plain, quote, backslash, control, non_ascii };

constexpr std::array<StringByte, 256> string_bytes = [] {
  std::array<StringByte, 256> table{};
  for (std::size_t byte = 0; byte < 0x20; ++byte) {
    table[byte] = StringByte::control;
  }
  for (std::size_t byte = 0x80; byte < 0x100; ++byte) {
    table[byte] = StringByte::non_ascii;
  }
  table['"'] = StringByte::quote;
  table['\\'] = StringByte::backslash;
  return table;
}();

// The one-letter escapes and what they stand for ('u' is handled apart).
constexpr std::array<std::pair<char, char>, 8> short_escapes{{
    {'"', '"'},
    {'\\', '\\'},
    {'/', '/'},
    {'b', '\b'},
    {'f', '\f'},
    {'n', '\n'},
    {'r', '\r'},
    {'t', '\t'},
}};

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr std::optional<std::uint16_t> hex_value(char c) {
  if (c >= '0' && c <= '9') {
    return static_cast<std::uint16_t>(c - '0');
  }
  if (c >= 'a' && c <= 'f') {
    return static_cast<std::uint16_t>(c - 'a' + 10);
  }
  if (c >= 'A' && c <= 'F') {
    return static_cast<std::uint16_t>(c - 'A' + 10);
  }
  return std::nullopt;
}

constexpr bool is_leading_surrogate(std::uint32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool is_trailing_surrogate(std::uint32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

std::uint32_t clamp_to_u32(std::size_t number) {
  return static_cast<std::uint32_t>(
      std::min<std::size_t>(number, std::numeric_limits<std::uint32_t>::max()));
}

// The power of ten of the number's leading digit, plus one: positive for
// a magnitude of at least 1, zero or negative below it.
std::int64_t magnitude_order(std::string_view number) {
  const std::size_t exponent_mark = number.find_first_of("eE");
  std::int64_t exponent = 0;
  if (exponent_mark != std::string_view::npos) {
    std::string_view exponent_text = number.substr(exponent_mark + 1);
    if (exponent_text.front() == '+') {
      exponent_text.remove_prefix(1);
    }
    const auto [end, error] = std::from_chars(
        exponent_text.data(), exponent_text.data() + exponent_text.size(),
        exponent);
    if (error == std::errc::result_out_of_range) {
      exponent = exponent_text.front() == '-' ? -exponent_saturation
                                              : exponent_saturation;
    }
  }
  const std::string_view mantissa = number.substr(0, exponent_mark);
  const std::size_t first_digit = mantissa.find_first_of("123456789");
  if (first_digit == std::string_view::npos) {
    return 0;
  }
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const auto digits_before_point = static_cast<std::int64_t>(point) -
                                   static_cast<std::int64_t>(first_digit);
  return exponent + (first_digit < point ? digits_before_point
                                         : digits_before_point + 1);
}

}  // namespace

// A recursive-descent reader. Each parse_ function starts at the first byte
// of its construct (past the byte that announced it, where the function
// says so) and either stores the result and returns true, or records the
// error and returns false.

std::expected<Value, ReadError> TokenReader::read_document() {
  Value root;
  if (!read_value(root, 0)) {
    return std::unexpected(std::move(*error_));
  }
  if (peek() != end_of_text) {
    fail_ahead(trailing_characters);
    return std::unexpected(std::move(*error_));
  }
  return root;
}

// Where the reader stands after `consumed` bytes: the line and the column
// of the last of them. Counted afresh, as only failures need it at an
// arbitrary point.
Position TokenReader::position_after(std::size_t consumed) const {
  const std::string_view read = text_.substr(0, consumed);
  const std::size_t last_line_feed = read.rfind('\n');
  const std::size_t line_start =
      last_line_feed == std::string_view::npos ? 0 : last_line_feed + 1;
  const auto line_feeds = std::count(read.begin(), read.end(), '\n');
  return {clamp_to_u32(static_cast<std::size_t>(line_feeds) + 1),
          clamp_to_u32(consumed - line_start)};
}

// The position after the bytes read so far, kept up to date by the white
// space scanner (the only place a line feed can be read without failing).
Position TokenReader::here() const {
  return {clamp_to_u32(line_), clamp_to_u32(index_ - line_start_)};
}

// Fails at the last byte read.
bool TokenReader::fail(std::string_view reason) {
  error_.emplace(std::string(reason), position_after(index_));
  return false;
}

// Fails at the byte looked at but not read.
bool TokenReader::fail_ahead(std::string_view reason) {
  error_.emplace(std::string(reason),
                 position_after(std::min(text_.size(), index_ + 1)));
  return false;
}

int TokenReader::peek() {
  while (!at_end()) {
    const char c = current();
    if (c == ' ' || c == '\t' || c == '\r') {
      ++index_;
    } else if (c == '\n') {
      ++index_;
      ++line_;
      line_start_ = index_;
    } else {
      return static_cast<unsigned char>(c);
    }
  }
  return end_of_text;
}

// `depth` counts the arrays and objects around the value.
bool TokenReader::read_value(Value& out, std::size_t depth) {
  switch (peek()) {
    case end_of_text:
      return fail_ahead(eof_value);
    case 'n':
      return parse_literal(out, "null", Value());
    case 't':
      return parse_literal(out, "true", Value(true));
    case 'f':
      return parse_literal(out, "false", Value(false));
    case '-':
      ++index_;
      return parse_number(out, true);
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
      return parse_number(out, false);
    case '"': {
      ++index_;
      std::string text;
      if (!parse_string(text)) {
        return false;
      }
      out = Value(std::move(text));
      out.set_position(here());
      return true;
    }
    case '[':
      return parse_array(out, depth + 1);
    case '{':
      return parse_object(out, depth + 1);
    default:
      return fail_ahead(expected_value);
  }
}

bool TokenReader::parse_literal(Value& out, std::string_view word, Value literal) {
  ++index_;
  for (char expected : word.substr(1)) {
    if (at_end()) {
      return fail(eof_value);
    }
    if (text_[index_++] != expected) {
      return fail(expected_ident);
    }
  }
  out = std::move(literal);
  out.set_position(here());
  return true;
}

// Starts at the first digit, past the minus sign of a negative number.
// Integers that fit 64 bits stay integers ("-0" excepted); the rest is
// read as the nearest double.
bool TokenReader::parse_number(Value& out, bool negative) {
  const std::size_t start = negative ? index_ - 1 : index_;
  if (at_end()) {
    return fail(eof_value);
  }
  const char first = text_[index_++];
  std::uint64_t magnitude = 0;
  bool fits_u64 = true;
  bool any_nonzero_digit = first != '0';
  if (first == '0') {
    if (!at_end() && is_digit(current())) {
      return fail_ahead(invalid_number);
    }
  } else if (is_digit(first)) {
    magnitude = static_cast<std::uint64_t>(first - '0');
    while (!at_end() && is_digit(current())) {
      const auto digit = static_cast<std::uint64_t>(current() - '0');
      if (fits_u64 &&
          magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
        fits_u64 = false;
      }
      magnitude = magnitude * 10 + digit;
      ++index_;
    }
  } else {
    return fail(invalid_number);
  }
  bool is_float = !fits_u64;
  if (!at_end() && current() == '.') {
    ++index_;
    is_float = true;
    const std::size_t fraction_start = index_;
    while (!at_end() && is_digit(current())) {
      any_nonzero_digit |= current() != '0';
      ++index_;
    }
    if (index_ == fraction_start) {
      return fail_ahead(at_end() ? eof_value : invalid_number);
    }
  }
  if (!at_end() && (current() == 'e' || current() == 'E')) {
    ++index_;
    is_float = true;
    if (!parse_exponent(any_nonzero_digit)) {
      return false;
    }
  }
  if (is_float) {
    if (!store_float(out, text_.substr(start, index_ - start), negative)) {
      return false;
    }
  } else if (!negative) {
    out = Value(magnitude);
  } else if (magnitude == 0) {
    out = Value(-0.0);
  } else if (magnitude <= static_cast<std::uint64_t>(
                                std::numeric_limits<std::int64_t>::max()) + 1) {
    out = Value(static_cast<std::int64_t>(0 - magnitude));
  } else {
    if (!store_float(out, text_.substr(start, index_ - start), negative)) {
      return false;
    }
  }
  out.set_position(here());
  return true;
}

// Starts past the 'e'. An exponent too large for 32 bits is out of range
// for a non-zero number with a positive exponent; otherwise the number
// is zero and the remaining digits are skipped.
bool TokenReader::parse_exponent(bool any_nonzero_digit) {
  bool positive = true;
  if (!at_end() && (current() == '+' || current() == '-')) {
    positive = current() == '+';
    ++index_;
  }
  if (at_end()) {
    return fail(eof_value);
  }
  const char first = text_[index_++];
  if (!is_digit(first)) {
    return fail(invalid_number);
  }
  std::int64_t exponent = first - '0';
  while (!at_end() && is_digit(current())) {
    exponent = exponent * 10 + (current() - '0');
    ++index_;
    if (exponent > std::numeric_limits<std::int32_t>::max()) {
      if (any_nonzero_digit && positive) {
        return fail(number_out_of_range);
      }
      while (!at_end() && is_digit(current())) {
        ++index_;
      }
      break;
    }
  }
  return true;
}

// Reads the number text as the nearest double; a magnitude beyond the
// double range is refused, one below it becomes zero.
bool TokenReader::store_float(Value& out, std::string_view number, bool negative) {
  double result = 0;
  if (read_double(number, result) == std::errc::result_out_of_range) {
    if (magnitude_order(number) > 0) {
      return fail(number_out_of_range);
    }
    result = negative ? -0.0 : 0.0;
  }
  out = Value(result);
  return true;
}

// Starts past the opening quote and ends past the closing one. The content
// is a view of the text until an escape is met; from there on it is built
// in `scratch`. Invalid UTF-8 is reported once the string is complete, at
// its closing quote.
bool TokenReader::scan_string(std::string& scratch, std::string_view& content) {
  std::size_t run_start = index_;
  bool valid_utf8 = true;
  bool unescaped = false;
  while (true) {
    while (!at_end() &&
           string_bytes[static_cast<unsigned char>(current())] == StringByte::plain) {
      ++index_;
    }
    if (at_end()) {
      return fail(eof_string);
    }
    switch (string_bytes[static_cast<unsigned char>(current())]) {
      case StringByte::quote: {
        const std::string_view run = text_.substr(run_start, index_ - run_start);
        if (unescaped) {
          scratch.append(run);
          content = scratch;
        } else {
          content = run;
        }
        ++index_;
        return valid_utf8 || fail(invalid_code_point);
      }
      case StringByte::backslash:
        if (!unescaped) {
          scratch.clear();
          unescaped = true;
        }
        scratch.append(text_.substr(run_start, index_ - run_start));
        ++index_;
        if (!parse_escape(scratch)) {
          return false;
        }
        run_start = index_;
        break;
      case StringByte::control:
        ++index_;
        return fail(control_character);
      case StringByte::non_ascii:
        index_ += utf8_sequence_length(valid_utf8);
        break;
      case StringByte::plain:
        break;
    }
  }
}

// As scan_string, the content always ending up in `out`.
bool TokenReader::parse_string(std::string& out) {
  std::string_view content;
  if (!scan_string(out, content)) {
    return false;
  }
  if (content.data() != out.data()) {
    out.assign(content);
  }
  return true;
}

bool TokenReader::read_string(std::string& scratch, std::string_view& content) {
  ++index_;
  return scan_string(scratch, content);
}

bool TokenReader::read_member_key(bool first, std::string& scratch, std::string_view& key) {
  if (!first) {
    if (peek() != ',') {
      return false;
    }
    skip();
  }
  if (peek() != '"' || !read_string(scratch, key) || peek() != ':') {
    return false;
  }
  skip();
  return true;
}

bool TokenReader::open_level(std::size_t depth) {
  if (depth + 1 >= nesting_limit) {
    return false;
  }
  ++index_;
  return true;
}

// The bytes of the sequence at the current byte; clears `valid` when they
// do not form a well-formed sequence.
std::size_t TokenReader::utf8_sequence_length(bool& valid) const {
  const auto decoded = text::decode_code_point(text_.substr(index_));
  if (decoded) {
    return decoded->length;
  }
  valid = false;
  return std::max<std::size_t>(decoded.error().length, 1);
}

// Starts past the backslash.
bool TokenReader::parse_escape(std::string& out) {
  if (at_end()) {
    return fail(eof_string);
  }
  const char letter = text_[index_++];
  if (letter == 'u') {
    return parse_unicode_escape(out);
  }
  for (const auto& [written, meant] : short_escapes) {
    if (letter == written) {
      out += meant;
      return true;
    }
  }
  return fail(invalid_escape);
}

// Starts past "\u". A leading surrogate must be followed by "\u" and a
// trailing one.
bool TokenReader::parse_unicode_escape(std::string& out) {
  std::uint16_t unit = 0;
  if (!parse_hex_digits(unit)) {
    return false;
  }
  if (is_trailing_surrogate(unit)) {
    return fail(lone_surrogate);
  }
  if (!is_leading_surrogate(unit)) {
    text::append_utf8(out, unit);
    return true;
  }
  for (char expected : {'\\', 'u'}) {
    if (at_end()) {
      return fail(eof_string);
    }
    if (text_[index_++] != expected) {
      return fail(unexpected_hex_end);
    }
  }
  std::uint16_t trailing = 0;
  if (!parse_hex_digits(trailing)) {
    return false;
  }
  if (!is_trailing_surrogate(trailing)) {
    return fail(lone_surrogate);
  }
  text::append_utf8(out, 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) +
                             (static_cast<std::uint32_t>(trailing) - 0xDC00));
  return true;
}

// Reads the four hex digits of a \u escape, all at once.
bool TokenReader::parse_hex_digits(std::uint16_t& unit) {
  if (text_.size() - index_ < 4) {
    index_ = text_.size();
    return fail(eof_string);
  }
  bool valid = true;
  for (char digit : text_.substr(index_, 4)) {
    const auto nibble = hex_value(digit);
    valid = valid && nibble.has_value();
    unit = static_cast<std::uint16_t>((unit << 4) | nibble.value_or(0));
  }
  index_ += 4;
  return valid || fail(invalid_escape);
}

// Starts at the '['.
bool TokenReader::parse_array(Value& out, std::size_t depth) {
  if (depth >= nesting_limit) {
    return fail_ahead(recursion_limit);
  }
  ++index_;
  Array items;
  int next = peek();
  if (next == end_of_text) {
    return fail_ahead(eof_list);
  }
  while (next != ']') {
    if (!read_value(items.emplace_back(), depth)) {
      return false;
    }
    next = peek();
    if (next == ']') {
      break;
    }
    if (next == end_of_text) {
      return fail_ahead(eof_list);
    }
    if (next != ',') {
      return fail_ahead(expected_list_comma);
    }
    ++index_;
    next = peek();
    if (next == ']') {
      return fail_ahead(trailing_comma);
    }
    if (next == end_of_text) {
      return fail_ahead(eof_value);
    }
  }
  ++index_;
  out = Value(std::move(items));
  out.set_position(here());
  return true;
}

// Starts at the '{'.
bool TokenReader::parse_object(Value& out, std::size_t depth) {
  if (depth >= nesting_limit) {
    return fail_ahead(recursion_limit);
  }
  ++index_;
  Object members;
  int next = peek();
  for (bool first = true; next != '}'; first = false) {
    if (next == end_of_text) {
      return fail_ahead(eof_object);
    }
    if (!first) {
      if (next != ',') {
        return fail_ahead(expected_object_comma);
      }
      ++index_;
      next = peek();
    }
    if (!parse_member(members, next, depth)) {
      return false;
    }
    next = peek();
  }
  ++index_;
  out = Value(std::move(members));
  out.set_position(here());
  return true;
}

// Starts at the byte that should open the key, already looked at.
bool TokenReader::parse_member(Object& members, int next, std::size_t depth) {
  if (next != '"') {
    if (next == '}') {
      return fail_ahead(trailing_comma);
    }
    return fail_ahead(next == end_of_text ? eof_value : key_not_string);
  }
  ++index_;
  Member& member = members.emplace_back();
  if (!parse_string(member.key)) {
    return false;
  }
  member.key_position = here();
  const int separator = peek();
  if (separator == end_of_text) {
    return fail_ahead(eof_object);
  }
  if (separator != ':') {
    return fail_ahead(expected_colon);
  }
  ++index_;
  return read_value(member.value, depth);
}

std::expected<Value, ReadError> parse(std::string_view text) {
  return TokenReader(text).read_document();
}

}  // namespace fenwold::platform::json
