#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace fenwold::platform::text::byte_words {

// Texts are scanned eight bytes at a time as one word, where most of their
// bytes need nothing. A test below answers with the high bit of each byte
// that passes it; only the lowest bit set is sure to mark such a byte (a
// borrow or carry from it may set those above), and it marks the first
// in the text, the first byte being the word's lowest.
static_assert(std::endian::native == std::endian::little);

inline constexpr std::uint64_t ones = 0x0101010101010101;
inline constexpr std::uint64_t high_bits = 0x8080808080808080;

// The eight bytes of `text` from `at`, which must all be there.
inline std::uint64_t word_at(std::string_view text, std::size_t at) {
  std::uint64_t word = 0;
  std::memcpy(&word, text.data() + at, sizeof word);
  return word;
}

// Bytes above ASCII.
constexpr std::uint64_t above_ascii(std::uint64_t word) { return word & high_bits; }

// Bytes below `limit`, which is at most 0x80.
constexpr std::uint64_t below(std::uint64_t word, std::uint8_t limit) {
  return (word - ones * limit) & ~word & high_bits;
}

// Bytes equal to `byte`.
constexpr std::uint64_t equal_to(std::uint64_t word, std::uint8_t byte) {
  return below(word ^ (ones * byte), 1);
}

// DEL and the bytes above ASCII.
constexpr std::uint64_t del_or_above_ascii(std::uint64_t word) {
  return (word | (word + ones)) & high_bits;
}

// Where in the word the first marked byte is; `marked` is not zero.
constexpr std::size_t first_marked(std::uint64_t marked) {
  return static_cast<std::size_t>(std::countr_zero(marked)) / 8;
}

// Where the run of bytes of `text` from `at` that `marks` (a test above)
// passes over ends. The last few bytes are tested one at a time, each as
// the lowest byte of a word, whose mark is always exact.
template <class Marks>
std::size_t end_of_run(std::string_view text, std::size_t at, Marks marks) {
  for (; at + sizeof(std::uint64_t) <= text.size(); at += sizeof(std::uint64_t)) {
    if (const std::uint64_t marked = marks(word_at(text, at)); marked != 0) {
      return at + first_marked(marked);
    }
  }
  while (at < text.size() &&
         (marks(std::uint64_t{static_cast<unsigned char>(text[at])}) & 0x80) == 0) {
    ++at;
  }
  return at;
}

}  // namespace fenwold::platform::text::byte_words
