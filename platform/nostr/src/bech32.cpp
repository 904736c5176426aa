/*
 * Converts between bytes and bech32 text: a prefix, the separator '1', then five-bit groups ending
 * in a six-group checksum. Encoding regroups the bytes by fives, computes the checksum over prefix
 * and groups, and spells each group through the charset. Decoding runs the other way and regroups
 * only after the checksum has matched, so a padding error is reported only for text whose checksum
 * is right.
 */
#include "fenwold/platform/nostr/bech32.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "fenwold/platform/text/ascii_case.hpp"

namespace fenwold::platform::nostr {
namespace {

// A character's position is its five-bit value: 'q' is 0 and 'l' is 31. The digit '1' is absent,
// so it can mark where the data part begins.
constexpr std::string_view charset = "qpzry9x8gf2tvdw0s3jn54khce6mua7l";
constexpr std::size_t checksum_length = 6;
constexpr std::array<std::uint32_t, 5> generator{
    0x3b6a57b2, 0x26508e6d, 0x1ea119fa, 0x3d4233dd, 0x2a1462b3};

struct KindMessage {
  Bech32Error::Kind kind;
  std::string_view text;
};

constexpr std::array<KindMessage, 7> messages{{
    {Bech32Error::Kind::MixedCase, "bech32 text mixes upper and lower case"},
    {Bech32Error::Kind::InvalidCharacter,
     "bech32 text holds an invalid character"},
    {Bech32Error::Kind::MissingSeparator, "bech32 text has no separator"},
    {Bech32Error::Kind::EmptyPrefix,
     "bech32 text has an empty human-readable part"},
    {Bech32Error::Kind::TooShort,
     "bech32 data part is shorter than its checksum"},
    {Bech32Error::Kind::InvalidChecksum, "invalid bech32 checksum"},
    {Bech32Error::Kind::InvalidPadding, "invalid bech32 padding"},
}};

// Five-bit groups, wiped when released: they are the secret key of an nsec.
class Groups {
 public:
  std::vector<std::uint8_t>& values() { return values_; }
  const std::vector<std::uint8_t>& values() const { return values_; }
  ~Groups() { secret::wipe(values_); }

 private:
  std::vector<std::uint8_t> values_;
};

// Keeps a 30-bit remainder: the top five bits are taken out, the other 25 move up to make room for
// `value`, and each bit set in `top` folds in its own generator constant. `value` must be below
// 32.
std::uint32_t polymod_step(std::uint32_t checksum, std::uint8_t value) {
  const std::uint32_t top = checksum >> 25;
  checksum = ((checksum & 0x1ffffff) << 5) ^ value;
  for (std::size_t i = 0; i < generator.size(); ++i) {
    if ((top >> i) & 1) {
      checksum ^= generator[i];
    }
  }
  return checksum;
}

// Feeds in the high bits of every character, a zero, then the low five bits: 'n' (110) gives 3 and
// later 14. Letter case changes the result, so the prefix must already be lower case.
std::uint32_t prefix_polymod(std::string_view prefix) {
  std::uint32_t checksum = 1;
  for (const char c : prefix) {
    checksum = polymod_step(checksum, static_cast<std::uint8_t>(c) >> 5);
  }
  checksum = polymod_step(checksum, 0);
  for (const char c : prefix) {
    checksum = polymod_step(checksum, static_cast<std::uint8_t>(c) & 31);
  }
  return checksum;
}

std::uint32_t polymod(std::string_view prefix,
                      const std::vector<std::uint8_t>& groups) {
  std::uint32_t checksum = prefix_polymod(prefix);
  for (const std::uint8_t group : groups) {
    checksum = polymod_step(checksum, group);
  }
  return checksum;
}

void bytes_to_groups(std::span<const std::uint8_t> bytes,
                     std::vector<std::uint8_t>& groups) {
  std::uint32_t accumulator = 0;
  int bits = 0;
  for (const std::uint8_t byte : bytes) {
    // At most four bits wait from the previous byte, so twelve bits hold all that is still needed.
    accumulator = ((accumulator << 8) | byte) & 0xfff;
    bits += 8;
    while (bits >= 5) {
      bits -= 5;
      groups.push_back(static_cast<std::uint8_t>((accumulator >> bits) & 31));
    }
  }
  // The last bits are filled up with zeros on the right: the single byte 0xFF gives 31, then its
  // remaining three bits give 28.
  if (bits > 0) {
    groups.push_back(
        static_cast<std::uint8_t>((accumulator << (5 - bits)) & 31));
  }
}

// Regroups into bytes; the leftover bits must be fewer than five and zero.
std::optional<secret::SecretBytes> groups_to_bytes(
    std::span<const std::uint8_t> groups) {
  // Rounds down to the whole bytes the loop will write: 52 groups are 260 bits, so 32 bytes with
  // four bits left over.
  secret::SecretBytes bytes(groups.size() * 5 / 8);
  std::uint32_t accumulator = 0;
  int bits = 0;
  std::size_t written = 0;
  for (const std::uint8_t group : groups) {
    accumulator = ((accumulator << 5) | group) & 0x1fff;
    bits += 5;
    // One test is enough, since at most seven waiting bits plus five new ones never make two
    // bytes.
    if (bits >= 8) {
      bits -= 8;
      bytes.data()[written++] =
          static_cast<std::uint8_t>((accumulator >> bits) & 0xff);
    }
  }
  const bool padding_is_zero = (accumulator & ((1u << bits) - 1)) == 0;
  // Five or more bits left mean a surplus group, and nonzero ones mean a second spelling of the
  // same bytes; both are refused.
  if (bits >= 5 || !padding_is_zero) {
    return std::nullopt;
  }
  return bytes;
}

std::optional<Bech32Error::Kind> check_characters(std::string_view text) {
  bool has_lower = false;
  bool has_upper = false;
  for (const char c : text) {
    // Bytes above 126 fail whether char is signed or not, as they are then either negative or too
    // large. This returns at once, so a bad character is reported ahead of mixed case.
    if (c < 33 || c > 126) {
      return Bech32Error::Kind::InvalidCharacter;
    }
    has_lower = has_lower || (c >= 'a' && c <= 'z');
    has_upper = has_upper || (c >= 'A' && c <= 'Z');
  }
  if (has_lower && has_upper) {
    return Bech32Error::Kind::MixedCase;
  }
  return std::nullopt;
}

}  // namespace

std::string Bech32Error::message() const {
  for (const KindMessage& row : messages) {
    if (row.kind == kind_) {
      return std::string(row.text);
    }
  }
  // Reached only for a kind without a row in `messages`, so a new kind needs a row there too.
  return {};
}

std::string encode_bech32(std::string_view prefix,
                          std::span<const std::uint8_t> data) {
  Groups groups;
  bytes_to_groups(data, groups.values());
  const std::size_t data_length = groups.values().size();
  // Six zero groups hold the checksum's place while it is computed. The XOR with 1 below makes the
  // finished text come out as exactly 1, the value decoding tests for.
  groups.values().resize(data_length + checksum_length, 0);
  const std::uint32_t checksum = polymod(prefix, groups.values()) ^ 1;
  for (std::size_t i = 0; i < checksum_length; ++i) {
    // The highest five bits come first: i = 0 shifts by 25, i = 5 by 0.
    groups.values()[data_length + i] =
        static_cast<std::uint8_t>((checksum >> (5 * (5 - i))) & 31);
  }
  std::string text(prefix);
  text.push_back('1');
  for (const std::uint8_t group : groups.values()) {
    text.push_back(charset[group]);
  }
  return text;
}

std::expected<Bech32Decoded, Bech32Error> decode_bech32(std::string_view text) {
  if (const auto problem = check_characters(text)) {
    return std::unexpected(Bech32Error(*problem));
  }
  // The last '1' is the separator because a prefix may contain '1' itself: in "x1y1..." the prefix
  // is "x1y".
  const std::size_t separator = text.rfind('1');
  if (separator == std::string_view::npos) {
    return std::unexpected(Bech32Error(Bech32Error::Kind::MissingSeparator));
  }
  if (separator == 0) {
    return std::unexpected(Bech32Error(Bech32Error::Kind::EmptyPrefix));
  }
  const std::string_view data_part = text.substr(separator + 1);
  if (data_part.size() < checksum_length) {
    return std::unexpected(Bech32Error(Bech32Error::Kind::TooShort));
  }
  std::string prefix;
  for (const char c : text.substr(0, separator)) {
    prefix.push_back(text::ascii_lower(c));
  }
  Groups groups;
  for (const char c : data_part) {
    const std::size_t value = charset.find(text::ascii_lower(c));
    // Printable characters outside the charset, such as 'b' or 'i', pass check_characters and are
    // caught here.
    if (value == std::string_view::npos) {
      return std::unexpected(Bech32Error(Bech32Error::Kind::InvalidCharacter));
    }
    groups.values().push_back(static_cast<std::uint8_t>(value));
  }
  if (polymod(prefix, groups.values()) != 1) {
    return std::unexpected(Bech32Error(Bech32Error::Kind::InvalidChecksum));
  }
  // Leaves out the checksum groups; the length test above keeps this subtraction from wrapping. A
  // data part of only a checksum gives empty data.
  auto data = groups_to_bytes(std::span(groups.values())
                                  .first(groups.values().size() -
                                         checksum_length));
  if (!data) {
    return std::unexpected(Bech32Error(Bech32Error::Kind::InvalidPadding));
  }
  return Bech32Decoded{std::move(prefix), std::move(*data)};
}

}  // namespace fenwold::platform::nostr
