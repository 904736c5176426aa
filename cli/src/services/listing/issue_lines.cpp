/*
 * Finds the line of a draft file that a problem should point at. Field problems are located by
 * plain text search: a table maps each field path to key texts, and the first line containing one
 * gives the number. TOML reading errors bring their own line, which is only fitted to the text's
 * range. Both routes count lines through draft_lines, so their numbers agree.
 */
#include "services/listing/issue_lines.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace fenwold::services::listing {

namespace {

// One row of the search table; a field path without a row yields no line number.
struct FieldNeedles {
  std::string_view field_path;
  std::array<std::string_view, 2> needles;  // tried in order; "" ends the list
};

// The needles assume the written layout: one key per line, " =" after the
// key, `d_tag` before `farm_d_tag`, the top-level `kind` before the
// availability table.
constexpr std::array<FieldNeedles, 20> field_needles{{
    {"version", {"version =", ""}},
    {"kind", {"kind =", ""}},
    {"listing.d_tag", {"d_tag =", ""}},
    {"listing.farm_d_tag", {"farm_d_tag =", ""}},
    {"listing.seller_pubkey", {"seller_pubkey =", ""}},
    {"product.title", {"title =", ""}},
    {"product.category", {"category =", ""}},
    {"product.summary", {"summary =", ""}},
    {"primary_bin.bin_id", {"bin_id =", ""}},
    {"primary_bin.quantity_amount", {"quantity_amount =", ""}},
    {"primary_bin.quantity_unit", {"quantity_unit =", ""}},
    {"primary_bin.price_amount", {"price_amount =", ""}},
    {"primary_bin.price_currency", {"price_currency =", ""}},
    {"primary_bin.price_per_amount", {"price_per_amount =", ""}},
    {"primary_bin.price_per_unit", {"price_per_unit =", ""}},
    {"inventory.available", {"available =", ""}},
    {"availability.kind", {"[availability]", "kind ="}},
    {"availability.status", {"status =", ""}},
    {"delivery.method", {"method =", ""}},
    {"location.primary", {"primary =", ""}},
}};

}  // namespace

// The returned views point into `text`, which must outlive them. For example, "a\r\nb\n" gives "a"
// and "b" with no empty line after the final feed, while "a\n\n" gives "a" and an empty line.
std::vector<std::string_view> draft_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    std::string_view line = text.substr(0, feed);
    // A carriage return at the end of an unterminated last line is kept, since no line feed
    // follows it.
    if (feed != std::string_view::npos && line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    lines.push_back(line);
    text = feed == std::string_view::npos ? std::string_view{} : text.substr(feed + 1);
  }
  return lines;
}

std::optional<std::uint64_t> line_for_field(std::string_view text, std::string_view field_path) {
  const auto row = std::find_if(field_needles.begin(), field_needles.end(),
                                [&](const FieldNeedles& entry) {
                                  return entry.field_path == field_path;
                                });
  // `product.key` and `location.city`, for instance, have no row, so their issues are reported
  // without a line.
  if (row == field_needles.end()) {
    return std::nullopt;
  }
  const std::vector<std::string_view> lines = draft_lines(text);
  // The whole text is searched for the first needle before the second is tried, so the second
  // counts only when no line holds the first.
  for (std::string_view needle : row->needles) {
    if (needle.empty()) {
      break;
    }
    for (std::size_t at = 0; at < lines.size(); ++at) {
      // This is a substring match and the first hit wins: "d_tag =" is also contained in
      // "farm_d_tag =", which is why the order of keys in the file matters.
      if (lines[at].find(needle) != std::string_view::npos) {
        return at + 1;
      }
    }
  }
  return std::nullopt;
}

ListingValidationIssueView issue_for_field(std::string_view text, std::string_view field_path,
                                           std::string message) {
  return {.field = std::string(field_path),
          .message = std::move(message),
          .line = line_for_field(text, field_path)};
}

std::optional<std::uint64_t> toml_error_line(std::string_view text,
                                             const platform::toml::ReadError& error) {
  const std::uint32_t line = error.position().line;
  if (line == 0) {
    return std::nullopt;
  }
  const std::uint64_t last = std::max<std::uint64_t>(draft_lines(text).size(), 1);
  return std::min<std::uint64_t>(line, last);
}

}  // namespace fenwold::services::listing
