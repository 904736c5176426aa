// A fuzz target's entry point run once on every file of the folders (or on
// the files) named on the command line, in name order, so that the g++
// test build replays the committed corpora under its sanitizers. Each input
// is named on standard error before it runs: the last name shown is the
// input a crash came from. A folder without files fails, as a corpus that
// went missing would otherwise pass.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "fenwold/platform/fs/read.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// The files to replay for one argument: the file itself, or the regular
// files directly inside the folder, sorted. Empty when there are none.
std::vector<fs::path> inputs_of(const fs::path& argument, std::error_code& failure) {
  if (!fs::is_directory(argument, failure)) {
    return failure ? std::vector<fs::path>{} : std::vector<fs::path>{argument};
  }
  std::vector<fs::path> inputs;
  for (fs::directory_iterator entry(argument, failure), end; !failure && entry != end;
       entry.increment(failure)) {
    if (entry->is_regular_file(failure)) {
      inputs.push_back(entry->path());
    }
  }
  std::ranges::sort(inputs);
  return inputs;
}

// The input in a buffer of exactly its size, as libFuzzer passes it, so
// that a read past its end is caught.
void replay(const std::string& bytes) {
  auto copy = std::make_unique<std::uint8_t[]>(bytes.size());
  std::memcpy(copy.get(), bytes.data(), bytes.size());
  (void)LLVMFuzzerTestOneInput(copy.get(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <corpus folder or input>...\n", argv[0]);
    return 2;
  }
  std::size_t replayed = 0;
  for (int index = 1; index < argc; ++index) {
    std::error_code failure;
    const std::vector<fs::path> inputs = inputs_of(argv[index], failure);
    if (failure || inputs.empty()) {
      std::fprintf(stderr, "replay: %s: %s\n", argv[index],
                   failure ? failure.message().c_str() : "no inputs");
      return 1;
    }
    for (const fs::path& input : inputs) {
      std::fprintf(stderr, "replay: %s\n", input.c_str());
      auto bytes = fenwold::platform::fs::read_file(input);
      if (!bytes) {
        std::fprintf(stderr, "replay: %s\n", bytes.error().message().c_str());
        return 1;
      }
      replay(*bytes);
      ++replayed;
    }
  }
  std::fprintf(stderr, "replay: %zu inputs, no crash\n", replayed);
  return 0;
}
