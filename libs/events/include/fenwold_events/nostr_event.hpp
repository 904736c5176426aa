#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fenwold_events {

// A received Nostr event in the program's own form: owned plain data, the
// input of the listing and trade rules.
struct FenwoldNostrEvent {
  std::string id;              // 64 lower-case hexadecimal digits
  std::string author;          // x-only public key, 64 lower-case hex digits
  std::uint32_t created_at = 0;  // Unix seconds, clamped to 4294967295
  std::uint32_t kind = 0;      // always below 65536
  std::vector<std::vector<std::string>> tags;  // name first, in event order
  std::string content;
  std::string sig;             // 128 lower-case hexadecimal digits

  friend bool operator==(const FenwoldNostrEvent&, const FenwoldNostrEvent&) = default;
};

}  // namespace fenwold_events
