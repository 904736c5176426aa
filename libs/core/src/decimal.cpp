/*
 * Normalises, prints, rounds and orders decimals held as a sign, an integer mantissa and a scale,
 * the count of fractional digits. One value can have several scales, as 1.5 and 1.50 do, so
 * comparison lines the fractions up first and printing drops trailing zeros. Rounding is handed on
 * to round_to_places.
 */
#include "fenwold_core/decimal.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <tuple>

#include "decimal_powers.hpp"
#include "decimal_rounding.hpp"

namespace fenwold_core::decimal {
namespace {

// Integer part and fractional part stretched to 28 digits: two decimals
// compare by magnitude as these pairs compare, whatever their scales.
std::tuple<unsigned __int128, unsigned __int128> magnitude_key(
    const FenwoldCoreDecimal& value) {
  const unsigned __int128 unit = powers_of_ten[value.scale()];
  // Only the fraction is stretched, because a whole 96-bit mantissa times 10^28 could overflow 128
  // bits. For 1.5 and 1.25 the keys are (1, 5 * 10^27) and (1, 25 * 10^26), so 1.5 is greater.
  const unsigned __int128 fraction = value.mantissa() % unit;
  return {
      value.mantissa() / unit,
      fraction * powers_of_ten[FenwoldCoreDecimal::max_scale - value.scale()]};
}

// In the order of FenwoldCoreDecimalParseError::Kind.
constexpr std::array<std::string_view, 7> parse_messages{
    "Invalid decimal: empty",
    "Invalid decimal: no digits found",
    "Invalid decimal: must start lead with a number",
    "Invalid decimal: two decimal points",
    "Invalid decimal: unknown character",
    "Invalid decimal: overflow from too many digits",
    "Invalid decimal: overflow from mantissa after rounding",
};

// The digits of a mantissa below 2^96, most significant first, into
// `out` (room for 29); returns the end. Two 64-bit halves around 10^19 print
// far faster than dividing the 128-bit value by 10 once per digit.
char* digits_of(unsigned __int128 value, char* out) {
  constexpr std::uint64_t split = 10'000'000'000'000'000'000ULL;  // 10^19
  constexpr std::size_t low_width = 19;
  // A mantissa is below 7.93 * 10^28, so this half has at most ten digits; with the 19 low ones
  // that makes the 29 `out` must hold.
  const auto high = static_cast<std::uint64_t>(value / split);
  const auto low = static_cast<std::uint64_t>(value - static_cast<unsigned __int128>(high) * split);
  if (high == 0) return std::to_chars(out, out + low_width, low).ptr;
  out = std::to_chars(out, out + low_width, high).ptr;
  char low_digits[low_width];
  char* low_end = std::to_chars(low_digits, low_digits + low_width, low).ptr;
  const auto written = static_cast<std::size_t>(low_end - low_digits);
  // The low half must keep its full width. For 10^19 + 42 it prints as "42", so 17 zeros go in
  // first; without them the text would read "142".
  std::fill_n(out, low_width - written, '0');
  std::copy(low_digits, low_end, out + (low_width - written));
  return out + low_width;
}

}  // namespace

FenwoldCoreDecimal FenwoldCoreDecimal::normalize() const {
  Mantissa mantissa = mantissa_;
  std::uint32_t scale = mantissa == 0 ? 0 : scale_;
  // Only fractional zeros may go: 1500 at scale 3 becomes 15 at scale 1, while 100 at scale 0
  // stays as it is.
  while (scale > 0 && mantissa % 10 == 0) {
    mantissa /= 10;
    --scale;
  }
  return FenwoldCoreDecimal(mantissa, scale, negative_);
}

std::string FenwoldCoreDecimal::to_string() const {
  // Zero prints the same whatever its scale or sign.
  if (mantissa_ == 0) return "0";
  // Sign, leading zeros up to one integer digit, 29 mantissa digits, point.
  std::array<char, 1 + max_scale + 29 + 1> text;
  char* const first = text.data() + 1 + max_scale;
  char* last = digits_of(mantissa_, first);
  std::uint32_t scale = scale_;
  // Trailing fractional zeros go, as in normalize().
  while (scale > 0 && last[-1] == '0') {
    --last;
    --scale;
  }
  char* start = first;
  const auto digit_count = static_cast<std::uint32_t>(last - first);
  // The point needs a digit before it. Mantissa 5 at scale 3 has one digit, so 3 + 1 - 1 = 3 zeros
  // go in front, and "0005" is split into "0.005".
  if (digit_count <= scale) {
    start -= scale + 1 - digit_count;
    std::fill(start, first, '0');
  }
  if (negative_) *--start = '-';
  std::string result;
  result.reserve(static_cast<std::size_t>(last - start) + (scale > 0 ? 1 : 0));
  result.append(start, last - scale);
  if (scale > 0) {
    result.push_back('.');
    result.append(last - scale, last);
  }
  return result;
}

FenwoldCoreDecimal FenwoldCoreDecimal::round_dp(
    std::uint32_t places, FenwoldCoreRounding rule) const {
  // round_to_places counts on cutting at least one digit. With nothing to cut, the value keeps its
  // scale and is not padded with zeros.
  if (places >= scale_) return *this;
  return round_to_places(Truncated{Uint192(mantissa_), Discarded::Zero, scale_},
                         places, negative_, rule);
}

std::strong_ordering operator<=>(const FenwoldCoreDecimal& a,
                                 const FenwoldCoreDecimal& b) {
  if (a.negative_ != b.negative_) {
    return a.negative_ ? std::strong_ordering::less
                       : std::strong_ordering::greater;
  }
  const auto magnitude_order = magnitude_key(a) <=> magnitude_key(b);
  // Of two negative values the one with the larger magnitude is the smaller, so comparing 0 with
  // the order reverses it.
  return a.negative_ ? 0 <=> magnitude_order : magnitude_order;
}

std::string FenwoldCoreDecimalParseError::message() const {
  // The kind is the index, so adding or moving a kind needs the same change in parse_messages.
  return std::string(parse_messages[static_cast<std::size_t>(kind_)]);
}

std::string FenwoldCoreDecimalArithmeticError::message() const {
  return kind_ == Kind::DivisionByZero ? "decimal division by zero"
                                       : "decimal result out of range";
}

}  // namespace fenwold_core::decimal
