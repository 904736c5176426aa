#include "fenwold/platform/json/float_text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace fenwold::platform::json {
namespace {

// Plain notation is used while the decimal point stays within this many
// digits of the first one, or at most this many zeros after it.
constexpr int plain_integer_digits = 16;
constexpr int plain_leading_zeros = 4;

// The shortest round-trip digits of a positive finite number and the power
// of ten that puts the point before them: value = 0.{digits} × 10^point.
struct ShortestDigits {
  std::string digits;
  int point;
};

ShortestDigits shortest_digits(double magnitude) {
  std::array<char, 32> buffer{};
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                    std::chars_format::scientific);
  const std::string_view text(buffer.data(), end);
  const std::size_t exponent_mark = text.find('e');
  ShortestDigits result;
  for (char c : text.substr(0, exponent_mark)) {
    if (c != '.') {
      result.digits.push_back(c);
    }
  }
  int exponent = 0;
  std::string_view exponent_text = text.substr(exponent_mark + 1);
  if (exponent_text.front() == '+') {
    exponent_text.remove_prefix(1);
  }
  std::from_chars(exponent_text.data(),
                  exponent_text.data() + exponent_text.size(), exponent);
  result.point = exponent + 1;
  return result;
}

}  // namespace

std::string float_text(double number) {
  if (std::isnan(number)) {
    return "NaN";
  }
  std::string text = std::signbit(number) ? "-" : "";
  if (std::isinf(number)) {
    return text + "inf";
  }
  if (number == 0) {
    return text + "0.0";
  }
  const auto [digits, point] = shortest_digits(std::fabs(number));
  const int length = static_cast<int>(digits.size());
  if (point >= length && point <= plain_integer_digits) {
    text += digits;
    text.append(static_cast<std::size_t>(point - length), '0');
    text += ".0";
  } else if (point > 0 && point <= plain_integer_digits) {
    text += digits.substr(0, static_cast<std::size_t>(point));
    text += '.';
    text += digits.substr(static_cast<std::size_t>(point));
  } else if (point <= 0 && point > -plain_leading_zeros - 1) {
    text += "0.";
    text.append(static_cast<std::size_t>(-point), '0');
    text += digits;
  } else {
    text += digits.front();
    if (length > 1) {
      text += '.';
      text += digits.substr(1);
    }
    text += 'e';
    text += std::to_string(point - 1);
  }
  return text;
}

}  // namespace fenwold::platform::json
