// Reading a TOML document whose one line lists many relays: the time per
// relay should stay flat as the line grows (the fitted complexity is N).
#include <fenwold/platform/toml/reader.hpp>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>

namespace {

std::string relay_line(std::size_t relays) {
  std::string text = "[relay]\nurls = [";
  for (std::size_t index = 0; index < relays; ++index) {
    text += fmt::format("{}\"wss://relay-{}.example.org\"", index == 0 ? "" : ", ", index);
  }
  return text + "]\n";
}

void BM_TomlRelayLine(benchmark::State& state) {
  const std::string text = relay_line(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto document = fenwold::platform::toml::parse(text);
    if (!document) {
      state.SkipWithError(document.error().message().c_str());
      break;
    }
    benchmark::DoNotOptimize(document);
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TomlRelayLine)
    ->RangeMultiplier(4)
    ->Range(1250, 20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
