// The whole `fenwold local backup` and `fenwold local export` processes
// beside local_backup_peer, a C program that runs the same statements
// through the same SQLite library and writes the same bytes into a file
// kept whole the same way: the floor of the commands. The replicas hold
// 10,000, 100,000 and 1,000,000 products, each with a text of every kind
// the escaping meets, a REAL price and, for one in four, a location link.
// Before any timing the set-up checks that both programs write identical
// files for every command and size.
//
// Run with --benchmark_enable_random_interleaving=true so the repetitions
// of all runs alternate, and compare medians. Per run, "page_faults" is
// the child's minor faults and "max_rss_kb" its peak resident memory,
// which should not grow with the replica.
#include <benchmark/benchmark.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "fenwold/platform/json/json.hpp"
#include "fenwold_replica_db/backup.hpp"
#include "process_run.hpp"
#include "replica_bench_fixture.hpp"

namespace {

using fenwold_bench::exec_with;
using fenwold_bench::file_text;
using fenwold_bench::measure_checked_runs;
using fenwold_bench::padded;
using fenwold_bench::replica_under;

// A HOME whose replica holds `count` products.
std::filesystem::path home_with_products(std::size_t count) {
  const std::filesystem::path home =
      fenwold_bench::bench_folder() / ("backup-home-" + std::to_string(count));
  std::filesystem::create_directories(replica_under(home).parent_path());
  fenwold_bench::make_replica(
      std::filesystem::relative(replica_under(home), fenwold_bench::bench_folder()).string(),
      [count](sqlite3* db) {
        for (std::size_t place = 0; place < 50; ++place) {
          exec_with(db,
                    "INSERT INTO gcs_location (id, created_at, updated_at, d_tag, lat, lng, "
                    "geohash, point, polygon, label) VALUES (?, ?, ?, ?, 45.25, 7.125, 'u0', "
                    "'', '', ?)",
                    {padded(36, '9', place), fenwold_bench::stamp, fenwold_bench::stamp,
                     "place-" + std::to_string(place), "Field \"" + std::to_string(place) + "\""});
        }
        for (std::size_t n = 0; n < count; ++n) {
          exec_with(db,
                    "INSERT INTO trade_product (id, created_at, updated_at, key, category, "
                    "title, summary, process, lot, profile, year, qty_amt, qty_unit, qty_label, "
                    "qty_avail, price_amt, price_currency, price_qty_amt, price_qty_unit, notes) "
                    "VALUES (?, ?, ?, ?, 'produce', ?, 'from the farm\tfresh', 'p', 'l', 'pr', "
                    "2026, 12, 'each', 'dozen', 5, 4.5, 'USD', 1, 'each', ?)",
                    {padded(36, '0', n), fenwold_bench::stamp, fenwold_bench::stamp,
                     "key-" + std::to_string(n), "Œufs \\ lot " + std::to_string(count - n),
                     n % 3 == 0 ? "laid\nfresh" : "kept cool"});
          if (n % 4 == 0) {
            exec_with(db, "INSERT INTO trade_product_location (tb_tp, tb_gl) VALUES (?, ?)",
                      {padded(36, '0', n), padded(36, '9', n % 50)});
          }
        }
      });
  return home;
}

// The texts of the migrations as fenwold writes them, for the peer.
std::filesystem::path migrations_json() {
  const std::filesystem::path path = fenwold_bench::bench_folder() / "migrations.json";
  std::ofstream(path, std::ios::binary)
      << fenwold::platform::json::to_json_compact(fenwold_replica_db::backup::migration_backups());
  return path;
}

struct Command {
  const char* name;
  std::vector<std::string> fenwold_arguments;  // before the output path
  const char* peer_form;
};

const std::array<Command, 3> commands{{
    {"backup", {"local", "backup", "--output"}, "backup"},
    {"export_json", {"local", "export", "--format", "json", "--output"}, "json"},
    {"export_ndjson", {"local", "export", "--format", "ndjson", "--output"}, "ndjson"},
}};

std::vector<std::string> fenwold_words(const Command& command,
                                       const std::filesystem::path& output) {
  std::vector<std::string> words{FENWOLD_BINARY};
  words.insert(words.end(), command.fenwold_arguments.begin(), command.fenwold_arguments.end());
  words.push_back(output.string());
  return words;
}

std::vector<std::string> peer_words(const Command& command, const std::filesystem::path& home,
                                    const std::filesystem::path& output,
                                    const std::filesystem::path& migrations) {
  std::vector<std::string> words{FENWOLD_BACKUP_PEER, replica_under(home).string(),
                                 output.string(), command.peer_form};
  if (std::string_view(command.peer_form) == "backup") {
    words.push_back(migrations.string());
  }
  return words;
}

// Whether both programs write the same non-empty file.
bool same_output(const std::vector<std::string>& ours, const std::filesystem::path& our_file,
                 const std::vector<std::string>& peers, const std::filesystem::path& peer_file,
                 const std::filesystem::path& home) {
  if (!fenwold_bench::run_process_once(ours, home, "/dev/null", 0) ||
      !fenwold_bench::run_process_once(peers, home, "/dev/null", 0)) {
    return false;
  }
  const std::string text = file_text(our_file);
  return !text.empty() && text == file_text(peer_file);
}

const int registered = [] {
  const std::filesystem::path migrations = migrations_json();
  for (const std::size_t products : {10000, 100000, 1000000}) {
    const std::filesystem::path home = home_with_products(products);
    for (const Command& command : commands) {
      const std::filesystem::path ours = home / ("fenwold-" + std::string(command.name));
      const std::filesystem::path peers = home / ("peer-" + std::string(command.name));
      const auto our_words = fenwold_words(command, ours);
      const auto their_words = peer_words(command, home, peers, migrations);
      const bool checked = same_output(our_words, ours, their_words, peers, home);
      const std::string suffix = std::string(command.name) + "/" + std::to_string(products);
      for (auto* benchmark : {
               benchmark::RegisterBenchmark(("local/fenwold/" + suffix).c_str(),
                                            measure_checked_runs, our_words, home, checked),
               benchmark::RegisterBenchmark(("local/peer/" + suffix).c_str(),
                                            measure_checked_runs, their_words, home, checked),
           }) {
        benchmark->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(
            products < 1000000 ? 7 : 3);
      }
    }
  }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
