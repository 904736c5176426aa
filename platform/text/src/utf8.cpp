/*
 * Decodes, encodes, validates and repairs UTF-8. Everything that reads text goes through
 * decode_code_point, which takes one sequence from the front and reports either its value and
 * length or how many bytes form the broken part. validate_utf8 stops at the first such error,
 * while to_lossy_utf8 replaces the broken part and carries on after it. Both rely on the reported
 * length to find the next sequence.
 */
#include "fenwold/platform/text/utf8.hpp"

#include <fmt/format.h>

#include <array>
#include <cstdint>

#include "fenwold/platform/text/byte_words.hpp"

namespace fenwold::platform::text {
namespace {

// The well-formed sequences, keyed by their lead byte. The second byte has
// its own range so overlong forms, surrogates and values above U+10FFFF are
// refused as soon as it is read; later bytes are always 0x80-0xBF.
struct LeadByteRow {
  std::uint8_t first;
  std::uint8_t last;
  std::size_t length;
  std::uint8_t second_min;
  std::uint8_t second_max;
  std::uint8_t payload_mask;  // Bits of the lead byte that carry the value
};

// Lead bytes without a row cannot start a sequence: 0x80-0xBF are continuation bytes, 0xC0 and
// 0xC1 would be overlong, and 0xF5 upwards would exceed U+10FFFF.
constexpr std::array<LeadByteRow, 9> lead_byte_rows{{
    {0x00, 0x7F, 1, 0x00, 0x00, 0x7F},
    {0xC2, 0xDF, 2, 0x80, 0xBF, 0x1F},
    {0xE0, 0xE0, 3, 0xA0, 0xBF, 0x0F},
    {0xE1, 0xEC, 3, 0x80, 0xBF, 0x0F},
    {0xED, 0xED, 3, 0x80, 0x9F, 0x0F},
    {0xEE, 0xEF, 3, 0x80, 0xBF, 0x0F},
    {0xF0, 0xF0, 4, 0x90, 0xBF, 0x07},
    {0xF1, 0xF3, 4, 0x80, 0xBF, 0x07},
    {0xF4, 0xF4, 4, 0x80, 0x8F, 0x07},
}};

constexpr std::uint8_t continuation_min = 0x80;
constexpr std::uint8_t continuation_max = 0xBF;
constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

const LeadByteRow* find_lead_byte_row(std::uint8_t lead) {
  for (const LeadByteRow& row : lead_byte_rows) {
    if (lead >= row.first && lead <= row.last) {
      return &row;
    }
  }
  return nullptr;
}

// Where the run of ASCII bytes from `offset` ends: such bytes need no
// decoding, and most text is made of them.
std::size_t end_of_ascii(std::string_view text, std::size_t offset) {
  return byte_words::end_of_run(text, offset, byte_words::above_ascii);
}

}  // namespace

std::expected<DecodedCodePoint, InvalidSequence> decode_code_point(
    std::string_view text) {
  if (text.empty()) {
    // The length is 0 here, so a caller that advances by it must handle empty text itself.
    return std::unexpected(InvalidSequence{.length = 0, .incomplete = true});
  }
  const auto lead = static_cast<std::uint8_t>(text[0]);
  const LeadByteRow* row = find_lead_byte_row(lead);
  if (row == nullptr) {
    return std::unexpected(InvalidSequence{.length = 1, .incomplete = false});
  }
  // The mask drops the lead's length bits, and each later byte adds six. For E2 82 AC the value
  // goes 0x2, 0x82, 0x20AC.
  char32_t value = lead & row->payload_mask;
  for (std::size_t index = 1; index < row->length; ++index) {
    // The bytes so far are a valid prefix, so more input could still complete the sequence.
    if (index >= text.size()) {
      return std::unexpected(
          InvalidSequence{.length = index, .incomplete = true});
    }
    const auto byte = static_cast<std::uint8_t>(text[index]);
    const std::uint8_t min = index == 1 ? row->second_min : continuation_min;
    const std::uint8_t max = index == 1 ? row->second_max : continuation_max;
    // The offending byte is left out of the length because it may start a sequence of its own. E2
    // 82 41 reports 2, and the "A" is read next.
    if (byte < min || byte > max) {
      return std::unexpected(
          InvalidSequence{.length = index, .incomplete = false});
    }
    value = (value << 6) | (byte & 0x3F);
  }
  return DecodedCodePoint{.code_point = value, .length = row->length};
}

// The value is not checked: the result is well-formed for values up to U+10FFFF other than
// surrogates.
void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

std::string Utf8Error::message() const {
  // No length means that the text ended inside a sequence.
  if (error_len_) {
    return fmt::format("invalid utf-8 sequence of {} bytes from index {}",
                       *error_len_, valid_up_to_);
  }
  return fmt::format("incomplete utf-8 byte sequence from index {}",
                     valid_up_to_);
}

std::expected<void, Utf8Error> validate_utf8(std::string_view text) {
  std::size_t offset = 0;
  // Each round skips ASCII and then decodes one sequence, so the offset stays on a sequence
  // boundary and, on failure, equals the number of valid bytes before the error.
  while ((offset = end_of_ascii(text, offset)) < text.size()) {
    const auto decoded = decode_code_point(text.substr(offset));
    if (!decoded) {
      const InvalidSequence& invalid = decoded.error();
      return std::unexpected(
          Utf8Error(offset, invalid.incomplete
                                ? std::nullopt
                                : std::optional<std::size_t>(invalid.length)));
    }
    offset += decoded->length;
  }
  return {};
}

bool is_valid_utf8(std::string_view text) {
  return validate_utf8(text).has_value();
}

std::string to_lossy_utf8(std::string_view text) {
  std::string lossy;
  lossy.reserve(text.size());
  std::size_t offset = 0;
  while (offset < text.size()) {
    const std::string_view rest = text.substr(offset);
    const auto decoded = decode_code_point(rest);
    if (decoded) {
      lossy.append(rest.substr(0, decoded->length));
      offset += decoded->length;
    } else {
      lossy.append(replacement_character);
      // The rest is not empty here, so the length is at least 1 and the loop ends. ED A0 80 gives
      // three replacements: ED fails alone, then each continuation byte is stray.
      offset += decoded.error().length;
    }
  }
  return lossy;
}

}  // namespace fenwold::platform::text
