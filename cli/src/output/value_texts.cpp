#include "output/value_texts.hpp"

#include <fmt/format.h>

#include <iterator>

#include "fenwold/platform/text/white_space.hpp"

namespace fenwold::output {
namespace {

namespace text = platform::text;

// Two decimals, then no trailing zeros and no trailing point.
void append_short_amount(std::string& out, double amount) {
  const std::size_t start = out.size();
  fmt::format_to(std::back_inserter(out), "{:.2f}", amount);
  if (out.find('.', start) == std::string::npos) {
    return;
  }
  while (out.ends_with('0')) {
    out.pop_back();
  }
  if (out.ends_with('.')) {
    out.pop_back();
  }
}

}  // namespace

void append_price(std::string& out, const FindPriceView& price) {
  append_short_amount(out, price.amount);
  fmt::format_to(std::back_inserter(out), " {}/{} {}", price.currency, price.per_amount,
                 price.per_unit);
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
  fmt::format_to(std::back_inserter(out), "{} {}", quantity.total_amount, quantity.total_unit);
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
