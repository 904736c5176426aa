/*
 * Checks the UTF-8 decoder, encoder, validator and lossy conversion against tables of byte
 * sequences. The valid rows sit at the edges of each sequence length, and the invalid ones just
 * outside them. The later tables build on the decoder's error lengths: the validator must report
 * them with the right offset, and the lossy conversion must turn each broken part into one
 * replacement character.
 */
#include "fenwold/platform/text/utf8.hpp"

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace fenwold::platform::text {
namespace {

using namespace std::string_view_literals;

// Shared by the decoder and encoder tests, which read it in opposite directions. The encoder test
// leaves the length unused.
struct DecodeCase {
  std::string_view bytes;
  char32_t code_point;
  std::size_t length;
};

TEST(DecodeCodePoint, ReadsEachSequenceLengthAtItsBounds) {
  // The sv suffix keeps the NUL byte, since a view made from a plain literal would end before it.
  // The last row has text after the sequence, which the decoder must leave unread.
  const DecodeCase cases[] = {
      {"\x00"sv, 0x0000, 1},
      {"A", 0x0041, 1},
      {"\x7F", 0x007F, 1},
      {"\xC2\x80", 0x0080, 2},
      {"\xDF\xBF", 0x07FF, 2},
      {"\xE0\xA0\x80", 0x0800, 3},
      {"\xED\x9F\xBF", 0xD7FF, 3},
      {"\xEE\x80\x80", 0xE000, 3},
      {"\xEF\xBF\xBF", 0xFFFF, 3},
      {"\xF0\x90\x80\x80", 0x10000, 4},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
      {"\xE2\x82\xAC rest", 0x20AC, 3},
  };
  for (const DecodeCase& c : cases) {
    const auto decoded = decode_code_point(c.bytes);
    // An assertion rather than an expectation, because the lines below read the decoded value.
    ASSERT_TRUE(decoded.has_value()) << testing::PrintToString(c.bytes);
    EXPECT_EQ(decoded->code_point, c.code_point);
    EXPECT_EQ(decoded->length, c.length);
  }
}

// The encoder writes each bound back as the bytes the decoder read it from.
TEST(AppendUtf8, WritesEachSequenceLengthAtItsBounds) {
  const DecodeCase cases[] = {
      {"\x00"sv, 0x0000, 1},        {"\x7F", 0x007F, 1},
      {"\xC2\x80", 0x0080, 2},       {"\xDF\xBF", 0x07FF, 2},
      {"\xE0\xA0\x80", 0x0800, 3},   {"\xEF\xBF\xBF", 0xFFFF, 3},
      {"\xF0\x90\x80\x80", 0x10000, 4}, {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
  };
  for (const DecodeCase& c : cases) {
    // Starting from a non-empty string shows that the encoder appends and does not overwrite.
    std::string out = "x";
    append_utf8(out, c.code_point);
    EXPECT_EQ(out, "x" + std::string(c.bytes)) << static_cast<unsigned>(c.code_point);
  }
}

// The length counts the bytes before the one that broke the sequence, or all the bytes when the
// text ended too early.
struct InvalidCase {
  std::string_view bytes;
  std::size_t length;
  bool incomplete;
};

TEST(DecodeCodePoint, ReportsTheMaximalSubpartOfInvalidSequences) {
  // Overlong forms, surrogates and values that are too large fail at the second byte, so their
  // length is 1. F0 9F 98 followed by "A" fails at the fourth, so its length is 3. The same three
  // bytes alone are incomplete instead.
  const InvalidCase cases[] = {
      {"", 0, true},
      {"\x80", 1, false},              // lone continuation byte
      {"\xBF", 1, false},
      {"\xC0\x80", 1, false},          // overlong NUL
      {"\xC1\xBF", 1, false},
      {"\xE0\x80\x80", 1, false},      // overlong three-byte form
      {"\xE0\x9F\xBF", 1, false},
      {"\xED\xA0\x80", 1, false},      // surrogate U+D800
      {"\xED\xBF\xBF", 1, false},      // surrogate U+DFFF
      {"\xF0\x80\x80\x80", 1, false},  // overlong four-byte form
      {"\xF4\x90\x80\x80", 1, false},  // above U+10FFFF
      {"\xF5\x80\x80\x80", 1, false},
      {"\xFF", 1, false},
      {"\xC2" "A", 1, false},
      {"\xE2\x82" "A", 2, false},
      {"\xF0\x9F\x98" "A", 3, false},
      {"\xC2", 1, true},
      {"\xE2\x82", 2, true},
      {"\xF0\x9F\x98", 3, true},
  };
  for (const InvalidCase& c : cases) {
    const auto decoded = decode_code_point(c.bytes);
    ASSERT_FALSE(decoded.has_value()) << testing::PrintToString(c.bytes);
    EXPECT_EQ(decoded.error().length, c.length)
        << testing::PrintToString(c.bytes);
    EXPECT_EQ(decoded.error().incomplete, c.incomplete)
        << testing::PrintToString(c.bytes);
  }
}

TEST(ValidateUtf8, AcceptsWellFormedText) {
  // The sv suffix keeps the text after the inner NUL in the test. The last text places a two-byte
  // character between long ASCII runs, so skipping has to stop and resume.
  for (const std::string_view text :
       {""sv, "plain ascii"sv, "caf\xC3\xA9"sv, "\xE2\x82\xAC 5"sv,
        "\xF0\x9F\xA5\x95 carrots"sv, "nul \x00 inside"sv,
        "a run of ascii longer than two words, then caf\xC3\xA9 and more ascii"sv}) {
    EXPECT_TRUE(validate_utf8(text).has_value())
        << testing::PrintToString(text);
    EXPECT_TRUE(is_valid_utf8(text));
  }
}

// An empty error_len stands for a sequence cut off by the end of the text, which also selects the
// other message.
struct ValidationCase {
  std::string_view bytes;
  std::size_t valid_up_to;
  std::optional<std::size_t> error_len;
  std::string_view message;
};

TEST(ValidateUtf8, ReportsTheFirstInvalidSequence) {
  // Offsets count bytes, not characters: in the third row é takes two, so the error is at 5. In
  // the last row it is at 7 + 2 + 18 = 27.
  const ValidationCase cases[] = {
      {"\xFF", 0, 1, "invalid utf-8 sequence of 1 bytes from index 0"},
      {"ab\xC0\x80", 2, 1, "invalid utf-8 sequence of 1 bytes from index 2"},
      {"caf\xC3\xA9\xED\xA0\x80", 5, 1,
       "invalid utf-8 sequence of 1 bytes from index 5"},
      {"x\xE2\x82y", 1, 2, "invalid utf-8 sequence of 2 bytes from index 1"},
      {"x\xF0\x9F\x98y", 1, 3,
       "invalid utf-8 sequence of 3 bytes from index 1"},
      {"ok\xE2\x82", 2, std::nullopt,
       "incomplete utf-8 byte sequence from index 2"},
      {"\xF0", 0, std::nullopt, "incomplete utf-8 byte sequence from index 0"},
      {"a\x80\xFF", 1, 1, "invalid utf-8 sequence of 1 bytes from index 1"},
      // After ASCII runs that end before, at and after a word of eight bytes.
      {"0123456\xFF", 7, 1, "invalid utf-8 sequence of 1 bytes from index 7"},
      {"01234567\x80", 8, 1, "invalid utf-8 sequence of 1 bytes from index 8"},
      {"0123456789abcdefg\xC3", 17, std::nullopt,
       "incomplete utf-8 byte sequence from index 17"},
      {"0123456\xC3\xA9 then a longer run\xED\xA0\x80", 27, 1,
       "invalid utf-8 sequence of 1 bytes from index 27"},
  };
  for (const ValidationCase& c : cases) {
    const auto result = validate_utf8(c.bytes);
    ASSERT_FALSE(result.has_value()) << testing::PrintToString(c.bytes);
    // Compares the error's fields as well as its message, so a fault in the wording and one in the
    // numbers show up separately.
    EXPECT_EQ(result.error(), Utf8Error(c.valid_up_to, c.error_len))
        << testing::PrintToString(c.bytes);
    EXPECT_EQ(result.error().message(), c.message);
    EXPECT_FALSE(is_valid_utf8(c.bytes));
  }
}

// The expected text is an owned string because most rows join it from pieces at run time.
struct LossyCase {
  std::string_view bytes;
  std::string lossy;
};

TEST(ToLossyUtf8, ReplacesEachMaximalInvalidSubpartWithOneReplacement) {
  constexpr std::string_view fffd = "\xEF\xBF\xBD";
  const std::string f1(fffd);
  const std::string f2 = f1 + f1;
  const std::string f3 = f2 + f1;
  const std::string f4 = f3 + f1;
  // The last row breaks into F1 80 80, E1 80 and C2, each a truncated prefix, which gives three
  // replacements before "b". The lone 80 gives one, and 80 BF gives two because neither byte can
  // start a sequence.
  const LossyCase cases[] = {
      {"", ""},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xEF\xBF\xBD", f1},                    // a real U+FFFD is kept
      {"a\xFF" "b", "a" + f1 + "b"},
      {"\xC0\x80", f2},                          // overlong: every byte
      {"\xE0\x80\x80", f3},
      {"\xED\xA0\x80", f3},                      // surrogate: every byte
      {"\xF4\x90\x80\x80", f4},                  // above U+10FFFF
      {"\xF5\x80", f2},
      {"\xE2\x82" "A", f1 + "A"},                // truncated prefix: once
      {"\xF0\x9F\x98" "A", f1 + "A"},
      {"\xF0\x9F\x98", f1},                      // truncated at the end
      {"\xE2\x82\xE2\x82\xAC", f1 + "\xE2\x82\xAC"},
      {"\x80\x80\x80", f3},                      // each stray continuation
      {"Hello \xF0\x90\x80World", "Hello " + f1 + "World"},
      {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       "a" + f3 + "b" + f1 + "c" + f2 + "d"},
  };
  for (const LossyCase& c : cases) {
    EXPECT_EQ(to_lossy_utf8(c.bytes), c.lossy)
        << testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace fenwold::platform::text
