#include "fenwold/platform/toml/reader.hpp"

#include <algorithm>
#include <exception>
#include <sstream>

#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "source_lines.hpp"
#include "spread_text.hpp"
#include "structure_scan.hpp"
#include "syntax_report.hpp"
#include "toml11_value.hpp"
#include "value_tree.hpp"

namespace fenwold::platform::toml {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// A report of `reason` at byte `offset` of the text split into `lines`,
// which start at `starts`.
ReadError error_at_offset(std::string_view reason, const std::vector<std::string>& lines,
                          const std::vector<std::size_t>& starts, std::size_t offset) {
  const LinePlace place = place_of(starts, offset);
  return error_on_line(std::string(reason), lines, place.line, place.byte_offset, 1);
}

// The lines as toml11 counts them: it ends the text with a line end when
// it has none, so a report can name the line after the last.
std::vector<std::size_t> toml11_line_starts(std::string_view text) {
  return line_starts(text.ends_with('\n') ? std::string(text) : std::string(text) + "\n");
}

// toml11's report on `spread`, placed on `text`, which is split into `lines`.
ReadError syntax_error(const ::toml::exception& error, const SpreadText& spread,
                       std::string_view text, const std::vector<std::string>& lines) {
  SyntaxReport report = read_syntax_report(error.what());
  if (report.line == 0) {
    const ::toml::source_location& location = error.location();
    report.line = static_cast<std::uint32_t>(location.line());
    report.byte_offset = location.column() - 1;
  }
  const std::vector<std::size_t> spread_starts = toml11_line_starts(spread.text());
  const std::size_t line_index =
      std::min<std::size_t>(std::max<std::uint32_t>(report.line, 1), spread_starts.size()) - 1;
  const LinePlace place = place_of(
      toml11_line_starts(text),
      spread.original_offset(spread_starts[line_index] + report.byte_offset));
  return error_on_line(std::move(report.reason), lines, place.line, place.byte_offset,
                       report.length);
}

}  // namespace

ReadError Document::error_at(const json::DecodeError& error) const {
  const json::Position position = error.position();
  const auto highlight = highlights_.find(position_key(position));
  return ReadError(error.message(), position,
                   std::string(line_at(lines_, position.line)),
                   highlight == highlights_.end() ? 1 : highlight->second);
}

std::expected<Document, ReadError> parse(std::string_view text) {
  // toml11 trusts its input to be UTF-8 and reads past the end of a
  // truncated sequence.
  if (const auto valid = text::validate_utf8(text); !valid) {
    return std::unexpected(ReadError(valid.error().message(), {}, {}, 0));
  }
  // A byte order mark is no part of the document; left in, it would shift
  // the columns of the first line.
  if (text.starts_with(byte_order_mark)) {
    text.remove_prefix(byte_order_mark.size());
  }
  std::vector<std::string> lines = split_lines(text);
  const std::vector<std::size_t> starts = line_starts(text);
  TextStructure structure = scan_structure(text, nesting_limit);
  if (structure.excess_nesting) {
    return std::unexpected(
        error_at_offset(recursion_reason, lines, starts, *structure.excess_nesting));
  }
  const SpreadText spread(text, std::move(structure.element_breaks));
  Toml11Value document;
  try {
    std::istringstream input{spread.text()};
    document = ::toml::parse<::toml::discard_comments, tsl::ordered_map,
                             std::vector>(input, "document");
  } catch (const ::toml::exception& error) {
    return std::unexpected(syntax_error(error, spread, text, lines));
  } catch (const std::exception& error) {
    return std::unexpected(ReadError(error.what(), {}, {}, 0));
  }
  auto tree = build_value_tree(document, lines, starts, spread);
  FENWOLD_TRY(tree);
  return Document(std::move(tree->root), std::move(lines),
                  std::move(tree->highlights));
}

}  // namespace fenwold::platform::toml
