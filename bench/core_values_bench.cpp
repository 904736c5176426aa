// Decimal arithmetic and record reading, with nlohmann::json parsing the same
// bytes as the peer, so one run shows what our record layer costs over a
// plain parse into a generic tree.
#include <fenwold/platform/json/json.hpp>
#include <fenwold_core/decimal.hpp>
#include <fenwold_core/money.hpp>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using fenwold_core::decimal::FenwoldCoreDecimal;
using fenwold_core::money::FenwoldCoreMoney;

// The parse result is dereferenced without a check, so `text` must be a valid decimal; the callers
// here pass literals.
FenwoldCoreDecimal decimal_of(std::string_view text) { return *FenwoldCoreDecimal::from_str(text); }

void BM_DecimalParse(benchmark::State& state) {
  for (auto _ : state) {
    // DoNotOptimize makes the result count as used; without it the compiler could drop the work
    // being timed.
    benchmark::DoNotOptimize(FenwoldCoreDecimal::from_str("12345.678901234567890123"));
  }
}
BENCHMARK(BM_DecimalParse);

void BM_DecimalText(benchmark::State& state) {
  // Parsed before the loop, so the timing covers the formatting alone.
  const FenwoldCoreDecimal value = decimal_of("12345.678901234567890123");
  for (auto _ : state) {
    benchmark::DoNotOptimize(value.to_string());
  }
}
BENCHMARK(BM_DecimalText);

void BM_DecimalMul(benchmark::State& state) {
  const FenwoldCoreDecimal left = decimal_of("453.59237");
  const FenwoldCoreDecimal right = decimal_of("28.349523125");
  for (auto _ : state) {
    benchmark::DoNotOptimize(left.mul(right));
  }
}
BENCHMARK(BM_DecimalMul);

void BM_DecimalDivInexact(benchmark::State& state) {
  // 2/3 has no finite decimal expansion, so this times a division whose result cannot be exact.
  const FenwoldCoreDecimal dividend = decimal_of("2");
  const FenwoldCoreDecimal divisor = decimal_of("3");
  for (auto _ : state) {
    benchmark::DoNotOptimize(dividend.div(divisor));
  }
}
BENCHMARK(BM_DecimalDivInexact);

// A JSON array of `count` money records, the shape the replica and the
// daemon hand around in bulk.
std::string money_array(std::int64_t count) {
  std::string text = "[";
  for (std::int64_t i = 0; i < count; ++i) {
    if (i != 0) text += ',';
    // Doubled braces are fmt's escape for literal ones. The cents are `i % 100` padded to two
    // digits, so 7 gives "7.07" and 123 gives "123.23".
    text += fmt::format(R"({{"amount":"{}.{:02}","currency":"USD"}})", i, i % 100);
  }
  text += ']';
  return text;
}

void BM_MoneyArrayThroughRecordLayer(benchmark::State& state) {
  const std::string text = money_array(state.range(0));
  for (auto _ : state) {
    auto records = fenwold::platform::json::from_json<std::vector<FenwoldCoreMoney>>(text);
    // A failed read marks the run as an error rather than leaving a plausible time for it.
    if (!records) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(records);
  }
  // Iterations times text size turns the time into bytes per second, comparable across both array
  // lengths.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_MoneyArrayThroughRecordLayer)->Arg(10000)->Arg(100000);

void BM_MoneyArrayNlohmannParse(benchmark::State& state) {
  // The same generator feeds both readers, so their byte counts match for equal arguments. The
  // parse throws on malformed input, so no result check is needed.
  const std::string text = money_array(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(nlohmann::json::parse(text));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_MoneyArrayNlohmannParse)->Arg(10000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
