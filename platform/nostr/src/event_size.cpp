/*
 * Estimates the memory an event takes from structure sizes and string lengths, leaving out spare
 * capacity and allocator overhead.
 */
#include "fenwold/platform/nostr/event.hpp"

namespace fenwold::platform::nostr {

std::size_t approximate_size(const Event& event) {
  std::size_t size = sizeof(Event) + event.content.size();
  for (const Tag& tag : event.tags) {
    size += sizeof(Tag);
    for (const std::string& entry : tag) {
      size += sizeof(std::string) + entry.size();
    }
  }
  return size;
}

}  // namespace fenwold::platform::nostr
