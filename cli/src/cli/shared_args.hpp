#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The argument records that commands of several families share.
namespace fenwold::cli {

using Path = std::filesystem::path;

struct RecordKeyArgs {
  std::string key{};
};

struct FindArgs {
  std::vector<std::string> query{};  // empty when no words were given
};

// `order watch` and `job watch`: the record to follow and how.
struct WatchArgs {
  std::string key{};
  std::optional<std::size_t> frames{};
  std::uint64_t interval_ms = 0;
};

struct ListingFileArgs {
  Path file{};
};

struct ListingMutationArgs {
  Path file{};
  std::optional<std::string> idempotency_key{};
  std::optional<std::string> signer_session_id{};
  bool print_job = false;
  bool print_event = false;
};

}  // namespace fenwold::cli
