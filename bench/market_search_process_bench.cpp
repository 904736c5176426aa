// The whole `fenwold market search` process in human, --json and --ndjson
// form beside market_search_peer, a C program that runs the same SQL
// through the same SQLite library and writes the same bytes: the floor of
// the command. The replicas hold 10,000, 100,000 and 1,000,000 products, a
// tenth of them matching the two terms; the peer writes NDJSON lines as
// each 64 KiB of them fills, as fenwold does. Before any timing the set-up checks that
// both programs write identical output for every form and size.
//
// Run with --benchmark_enable_random_interleaving=true so the repetitions
// of all runs alternate, and compare medians. Per run, "page_faults" is
// the child's minor faults and "max_rss_kb" its peak resident memory.
#include <benchmark/benchmark.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "process_run.hpp"
#include "replica_bench_fixture.hpp"

namespace {

using fenwold_bench::exec_with;
using fenwold_bench::file_text;
using fenwold_bench::measure_checked_runs;
using fenwold_bench::padded;
using fenwold_bench::replica_under;

constexpr std::array<const char*, 9> other_titles{
    "Honey jar", "Tomatoes on the vine", "Apples", "Goat cheese", "Carrots",
    "Duck eggs", "Free-range chicken", "Rye bread", "Plum jam"};

// A HOME whose replica holds `count` products: every tenth is titled to
// match "free eggs", every fourth is linked to one of 50 locations.
std::filesystem::path home_with_products(std::size_t count) {
  const std::string home_name = "home-" + std::to_string(count);
  const std::filesystem::path home = fenwold_bench::bench_folder() / home_name;
  std::filesystem::create_directories(replica_under(home).parent_path());
  fenwold_bench::make_replica(
      std::filesystem::relative(replica_under(home), fenwold_bench::bench_folder()).string(),
      [count](sqlite3* db) {
        for (std::size_t place = 0; place < 50; ++place) {
          exec_with(db,
                    "INSERT INTO gcs_location (id, created_at, updated_at, d_tag, lat, lng, "
                    "geohash, point, polygon, label) VALUES (?, ?, ?, ?, 0, 0, 'u', 'p', 'q', ?)",
                    {padded(36, '9', place), fenwold_bench::stamp, fenwold_bench::stamp,
                     "place-" + std::to_string(place), "Field " + std::to_string(place)});
        }
        for (std::size_t n = 0; n < count; ++n) {
          const std::string title =
              (n % 10 == 0 ? std::string("Free range eggs") : other_titles[n % 9]) + " lot " +
              std::to_string(count - n);
          exec_with(db,
                    "INSERT INTO trade_product (id, created_at, updated_at, key, category, "
                    "title, summary, process, lot, profile, year, qty_amt, qty_unit, qty_label, "
                    "qty_avail, price_amt, price_currency, price_qty_amt, price_qty_unit, notes) "
                    "VALUES (?, ?, ?, ?, 'produce', ?, 'from the farm', 'p', 'l', 'pr', 2026, "
                    "12, 'each', 'dozen', 5, 4.5, 'USD', 1, 'each', NULL)",
                    {padded(36, '0', n), fenwold_bench::stamp, fenwold_bench::stamp,
                     "key-" + std::to_string(n), title});
          if (n % 4 == 0) {
            exec_with(db, "INSERT INTO trade_product_location (tb_tp, tb_gl) VALUES (?, ?)",
                      {padded(36, '0', n), padded(36, '9', n % 50)});
          }
        }
      });
  return home;
}

struct Form {
  const char* name;
  const char* flag;  // fenwold's output flag, or none for human text
};

constexpr std::array<Form, 3> forms{{{"human", nullptr}, {"json", "--json"},
                                     {"ndjson", "--ndjson"}}};

std::vector<std::string> fenwold_words(const Form& form) {
  std::vector<std::string> words{FENWOLD_BINARY};
  if (form.flag != nullptr) {
    words.emplace_back(form.flag);
  }
  for (const char* word : {"market", "search", "free", "eggs"}) {
    words.emplace_back(word);
  }
  return words;
}

std::vector<std::string> peer_words(const Form& form, const std::filesystem::path& home) {
  return {FENWOLD_SEARCH_PEER, replica_under(home).string(), form.name, "free", "eggs"};
}

// Whether both programs write the same non-empty bytes.
bool same_output(const Form& form, const std::filesystem::path& home) {
  const std::filesystem::path ours = home / ("fenwold-" + std::string(form.name) + ".out");
  const std::filesystem::path peers = home / ("peer-" + std::string(form.name) + ".out");
  if (!fenwold_bench::run_process_once(fenwold_words(form), home, ours, 0) ||
      !fenwold_bench::run_process_once(peer_words(form, home), home, peers, 0)) {
    return false;
  }
  const std::string text = file_text(ours);
  return !text.empty() && text == file_text(peers);
}

const int registered = [] {
  for (const std::size_t products : {10000, 100000, 1000000}) {
    const std::filesystem::path home = home_with_products(products);
    for (const Form& form : forms) {
      const bool checked = same_output(form, home);
      const std::string suffix = std::string(form.name) + "/" + std::to_string(products);
      for (auto* benchmark : {
               benchmark::RegisterBenchmark(("market_search/fenwold/" + suffix).c_str(),
                                            measure_checked_runs, fenwold_words(form), home,
                                            checked),
               benchmark::RegisterBenchmark(("market_search/peer/" + suffix).c_str(),
                                            measure_checked_runs, peer_words(form, home), home,
                                            checked),
           }) {
        benchmark->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(9);
      }
    }
  }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
