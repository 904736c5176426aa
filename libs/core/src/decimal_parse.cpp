#include <optional>

#include "decimal_rounding.hpp"
#include "fenwold_core/decimal.hpp"

namespace fenwold_core::decimal {
namespace {

using ParseKind = FenwoldCoreDecimalParseError::Kind;
using ParseResult =
    std::expected<FenwoldCoreDecimal, FenwoldCoreDecimalParseError>;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Checks the character where the first digit must stand: at the start,
// after a sign, or after a leading point.
std::optional<ParseKind> check_lead(std::string_view rest, bool after_point) {
  if (rest.empty()) return ParseKind::NoDigits;
  const char c = rest.front();
  if (is_digit(c)) return std::nullopt;
  if (c == '_') return ParseKind::LeadWithNumber;
  if (c == '.') {
    return after_point ? std::optional(ParseKind::TwoDecimalPoints)
                       : std::nullopt;
  }
  return ParseKind::UnknownCharacter;
}

// Collects the digits into a mantissa and scale. Fractional digits stop
// being taken at the first one that would pass 28 places or 96 bits; that
// digit alone decides the rounding, later ones are only checked.
class DigitAccumulator {
 public:
  bool add_integer_digit(std::uint32_t digit) {
    mantissa_ = mantissa_ * 10 + digit;
    return mantissa_ <= FenwoldCoreDecimal::max_mantissa;
  }

  void add_fraction_digit(std::uint32_t digit) {
    if (first_dropped_) return;
    const auto extended = mantissa_ * 10 + digit;
    if (scale_ == FenwoldCoreDecimal::max_scale ||
        extended > FenwoldCoreDecimal::max_mantissa) {
      first_dropped_ = digit;
      return;
    }
    mantissa_ = extended;
    ++scale_;
  }

  ParseResult finish(bool negative) const {
    if (!first_dropped_) {
      return *FenwoldCoreDecimal::from_parts(mantissa_, scale_, negative);
    }
    const Discarded discarded =
        discarded_after_digit(first_dropped_.value_or(0), Discarded::Zero);
    const auto value =
        fit_to_range(Truncated{Uint192(mantissa_), discarded, scale_}, negative,
                     FenwoldCoreRounding::HalfAwayFromZero);
    if (!value) {
      return std::unexpected(
          FenwoldCoreDecimalParseError(ParseKind::OverflowAfterRounding));
    }
    return *value;
  }

 private:
  unsigned __int128 mantissa_ = 0;
  std::uint32_t scale_ = 0;
  std::optional<std::uint32_t> first_dropped_;
};

// The accumulator for texts of at most 19 characters: their digits fit 64
// bits and 28 places, so nothing is ever dropped.
class ShortDigitAccumulator {
 public:
  bool add_integer_digit(std::uint32_t digit) {
    mantissa_ = mantissa_ * 10 + digit;
    return true;
  }

  void add_fraction_digit(std::uint32_t digit) {
    mantissa_ = mantissa_ * 10 + digit;
    ++scale_;
  }

  ParseResult finish(bool negative) const {
    return *FenwoldCoreDecimal::from_parts(mantissa_, scale_, negative);
  }

 private:
  std::uint64_t mantissa_ = 0;
  std::uint32_t scale_ = 0;
};

constexpr std::size_t short_text_length = 19;

ParseResult fail(ParseKind kind) {
  return std::unexpected(FenwoldCoreDecimalParseError(kind));
}

// The digits from `position` on, past the sign and the checked lead.
template <class Accumulator>
ParseResult read_digits(std::string_view text, std::size_t position, bool negative) {
  Accumulator digits;
  bool seen_point = false;
  for (; position < text.size(); ++position) {
    const char c = text[position];
    if (is_digit(c)) {
      const auto digit = static_cast<std::uint32_t>(c - '0');
      if (seen_point) {
        digits.add_fraction_digit(digit);
      } else if (!digits.add_integer_digit(digit)) {
        return fail(ParseKind::OverflowTooManyDigits);
      }
    } else if (c == '.') {
      if (seen_point) return fail(ParseKind::TwoDecimalPoints);
      seen_point = true;
    } else if (c != '_') {
      return fail(ParseKind::UnknownCharacter);
    }
  }
  return digits.finish(negative);
}

}  // namespace

ParseResult FenwoldCoreDecimal::from_str(std::string_view text) {
  if (text.empty()) return fail(ParseKind::Empty);

  std::size_t position = 0;
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    position = 1;
  }
  if (auto error = check_lead(text.substr(position), false))
    return fail(*error);
  if (text[position] == '.') {
    if (auto error = check_lead(text.substr(position + 1), true)) {
      return fail(*error);
    }
  }

  return text.size() <= short_text_length
             ? read_digits<ShortDigitAccumulator>(text, position, negative)
             : read_digits<DigitAccumulator>(text, position, negative);
}

}  // namespace fenwold_core::decimal
