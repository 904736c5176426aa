#include "output/value_texts.hpp"

#include <fmt/format.h>

#include <array>
#include <charconv>

#include "fenwold/platform/text/white_space.hpp"

namespace fenwold::output {
namespace {

namespace text = platform::text;

// Two decimals, then no trailing zeros and no trailing point: the digits
// of fmt's "{:.2f}" and printf's "%.2f" (correctly rounded, exact ties to
// even), without parsing a format for each result a search shows.
void append_short_amount(std::string& out, double amount) {
  // The longest: a sign, the 309 digits of the largest double, ".", 2.
  std::array<char, 320> digits;
  const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), amount,
                                  std::chars_format::fixed, 2)
                        .ptr;
  std::string_view text(digits.data(), static_cast<std::size_t>(end - digits.data()));
  if (text.find('.') != std::string_view::npos) {
    text = text.substr(0, text.find_last_not_of('0') + 1);
    if (text.ends_with('.')) {
      text.remove_suffix(1);
    }
  }
  out += text;
}

}  // namespace

void append_whole_number(std::string& out, std::int64_t number) {
  std::array<char, 20> digits;  // "-9223372036854775808"
  char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  out.append(digits.data(), end);
}

void append_price(std::string& out, const FindPriceView& price) {
  append_short_amount(out, price.amount);
  out += ' ';
  out += price.currency;
  out += '/';
  append_whole_number(out, price.per_amount);
  out += ' ';
  out += price.per_unit;
}

std::string format_price(const FindPriceView& price) {
  std::string text;
  append_price(text, price);
  return text;
}

void append_quantity_offer(std::string& out, const FindQuantityView& quantity) {
  if (quantity.label && !text::is_blank(*quantity.label)) {
    out += text::trim_white_space(*quantity.label);
    return;
  }
  append_whole_number(out, quantity.total_amount);
  out += ' ';
  out += quantity.total_unit;
}

std::string quantity_offer_text(const FindQuantityView& quantity) {
  std::string text;
  append_quantity_offer(text, quantity);
  return text;
}

std::string format_runtime_target(const std::optional<std::string>& target_kind,
                                  const std::optional<std::string>& target) {
  if (!target) {
    return "";
  }
  if (!target_kind) {
    return *target;
  }
  return fmt::format("{} {}", *target_kind, *target);
}

const char* yes_no(bool value) { return value ? "yes" : "no"; }

const char* capitalized_yes_no(bool value) { return value ? "Yes" : "No"; }

std::string capitalize_ascii_word(std::string_view text) {
  std::string written(text);
  if (!written.empty() && written.front() >= 'a' && written.front() <= 'z') {
    written.front() = static_cast<char>(written.front() - 'a' + 'A');
  }
  return written;
}

std::string humanize_machine_label(std::string_view text) {
  std::string written;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('_', start), text.size());
    if (end > start) {
      if (!written.empty()) {
        written += ' ';
      }
      written += capitalize_ascii_word(text.substr(start, end - start));
    }
    start = end + 1;
  }
  return written;
}

std::string humanize_delivery_method(std::string_view text) {
  return humanize_machine_label(text);
}

}  // namespace fenwold::output
