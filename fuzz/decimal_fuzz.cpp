// Decimal text: the first line and the rest are read as two decimals. A
// value read gives its normalised text, which reads back to the same value;
// the two values are multiplied, divided and rounded.
#include "fenwold_core/decimal.hpp"
#include "support/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fenwold_core::decimal::FenwoldCoreDecimal;
  using fenwold_core::decimal::FenwoldCoreRounding;
  const std::string_view text = fenwold::fuzz::as_text(data, size);
  const std::size_t line_end = text.find('\n');
  auto left = FenwoldCoreDecimal::from_str(text.substr(0, line_end));
  if (!left) {
    (void)left.error().message();
    return 0;
  }
  const std::string written = left->to_string();
  auto again = FenwoldCoreDecimal::from_str(written);
  fenwold::fuzz::require(again && *again == *left && again->to_string() == written);
  fenwold::fuzz::require(left->normalize().to_string() == written);
  if (line_end == std::string_view::npos) {
    return 0;
  }
  auto right = FenwoldCoreDecimal::from_str(text.substr(line_end + 1));
  if (!right) {
    return 0;
  }
  (void)left->mul(*right);
  (void)left->div(*right);
  (void)left->round_dp(right->scale(), FenwoldCoreRounding::HalfEven);
  (void)left->round_dp(right->scale(), FenwoldCoreRounding::HalfAwayFromZero);
  return 0;
}
