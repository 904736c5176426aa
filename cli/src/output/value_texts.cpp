#include "output/value_texts.hpp"

#include <fmt/format.h>

#include "fenwold/platform/text/white_space.hpp"

namespace fenwold::output {
namespace {

namespace text = platform::text;

// Two decimals, then no trailing zeros and no trailing point.
std::string short_amount(double amount) {
  std::string written = fmt::format("{:.2f}", amount);
  if (written.find('.') == std::string::npos) {
    return written;
  }
  while (written.ends_with('0')) {
    written.pop_back();
  }
  if (written.ends_with('.')) {
    written.pop_back();
  }
  return written;
}

}  // namespace

std::string format_price(const FindPriceView& price) {
  return fmt::format("{} {}/{} {}", short_amount(price.amount), price.currency,
                     price.per_amount, price.per_unit);
}

std::string quantity_offer_text(const FindQuantityView& quantity) {
  if (quantity.label && !text::is_blank(*quantity.label)) {
    return std::string(text::trim_white_space(*quantity.label));
  }
  return fmt::format("{} {}", quantity.total_amount, quantity.total_unit);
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
