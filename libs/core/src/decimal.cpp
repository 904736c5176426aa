#include "fenwold_core/decimal.hpp"

#include <algorithm>
#include <array>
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

std::string digits_of(unsigned __int128 value) {
  std::string digits;
  do {
    digits.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

}  // namespace

FenwoldCoreDecimal FenwoldCoreDecimal::normalize() const {
  Mantissa mantissa = mantissa_;
  std::uint32_t scale = mantissa == 0 ? 0 : scale_;
  while (scale > 0 && mantissa % 10 == 0) {
    mantissa /= 10;
    --scale;
  }
  return FenwoldCoreDecimal(mantissa, scale, negative_);
}

std::string FenwoldCoreDecimal::to_string() const {
  const FenwoldCoreDecimal normal = normalize();
  std::string digits = digits_of(normal.mantissa_);
  if (digits.size() <= normal.scale_) {
    digits.insert(0, normal.scale_ + 1 - digits.size(), '0');
  }
  if (normal.scale_ > 0) digits.insert(digits.size() - normal.scale_, 1, '.');
  if (normal.negative_) digits.insert(0, 1, '-');
  return digits;
}

FenwoldCoreDecimal FenwoldCoreDecimal::round_dp(
    std::uint32_t places, FenwoldCoreRounding rule) const {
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
  return a.negative_ ? 0 <=> magnitude_order : magnitude_order;
}

std::string FenwoldCoreDecimalParseError::message() const {
  return std::string(parse_messages[static_cast<std::size_t>(kind_)]);
}

std::string FenwoldCoreDecimalArithmeticError::message() const {
  return kind_ == Kind::DivisionByZero ? "decimal division by zero"
                                       : "decimal result out of range";
}

}  // namespace fenwold_core::decimal
