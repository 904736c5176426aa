/*
 * Lower-cases UTF-8 text by decoding, mapping and re-encoding one code point at a time. Two
 * capitals bypass the one-to-one C library mapping: U+0130 becomes two code points, and sigma
 * depends on the letters around it. Bytes that do not decode are copied unchanged.
 */
#include "fenwold/platform/text/lower_case.hpp"

#include <locale.h>
#include <wctype.h>

#include "fenwold/platform/text/utf8.hpp"

namespace fenwold::platform::text {
namespace {

constexpr char32_t capital_dotted_i = U'\u0130';
constexpr char32_t capital_sigma = U'\u03A3';

// The C library's Unicode tables through a locale of our own, so the
// caller's locale settings never change the mapping.
locale_t unicode_locale() {
  // Created once and kept for the life of the process. If creation fails it stays null:
  // simple_lower then changes ASCII alone, and is_letter answers false.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  return locale;
}

bool is_letter(char32_t code_point) {
  const locale_t locale = unicode_locale();
  return locale != nullptr && iswalpha_l(static_cast<wint_t>(code_point), locale) != 0;
}

char32_t simple_lower(char32_t code_point) {
  if (code_point < 0x80) {
    return code_point >= 'A' && code_point <= 'Z' ? code_point + 32 : code_point;
  }
  const locale_t locale = unicode_locale();
  if (locale == nullptr) {
    return code_point;
  }
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(code_point), locale));
}

// The letter after `rest`'s front code point, if there is one.
bool letter_follows(std::string_view rest) {
  auto next = decode_code_point(rest);
  return next && is_letter(next->code_point);
}

}  // namespace

std::string to_lower_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool after_letter = false;
  while (!text.empty()) {
    auto decoded = decode_code_point(text);
    if (!decoded) {
      // At least one byte is consumed, so the loop moves forward.
      const std::size_t length = decoded.error().length == 0 ? 1 : decoded.error().length;
      out.append(text.substr(0, length));
      text.remove_prefix(length);
      after_letter = false;
      continue;
    }
    const char32_t code_point = decoded->code_point;
    text.remove_prefix(decoded->length);
    if (code_point == capital_dotted_i) {
      out += "i\u0307";
    } else if (code_point == capital_sigma) {
      // The text has already moved past the sigma, so letter_follows sees its successor. In "ΟΔΟΣ
      // Σ" the first sigma ends a word and becomes ς; the second follows a space and becomes σ.
      append_utf8(out, after_letter && !letter_follows(text) ? U'\u03C2' : U'\u03C3');
    } else {
      append_utf8(out, simple_lower(code_point));
    }
    after_letter = is_letter(code_point);
  }
  return out;
}

}  // namespace fenwold::platform::text
