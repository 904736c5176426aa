#include "fenwold/platform/toml/reader.hpp"

#include <algorithm>
#include <exception>
#include <sstream>

#include "nesting_scan.hpp"
#include "source_lines.hpp"
#include "syntax_report.hpp"
#include "toml11_value.hpp"
#include "value_tree.hpp"

namespace fenwold::platform::toml {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// A report of `reason` at byte `offset` of `text`, split into `lines`.
ReadError error_at_offset(std::string_view reason, std::string_view text,
                          const std::vector<std::string>& lines,
                          std::size_t offset) {
  const std::string_view before = text.substr(0, offset);
  const std::size_t line_start = before.rfind('\n');
  const auto line = static_cast<std::uint32_t>(
      std::count(before.begin(), before.end(), '\n') + 1);
  const std::size_t column_offset =
      line_start == std::string_view::npos ? offset : offset - line_start - 1;
  return error_on_line(std::string(reason), lines, line, column_offset, 1);
}

ReadError syntax_error(const ::toml::exception& error,
                       const std::vector<std::string>& lines) {
  SyntaxReport report = read_syntax_report(error.what());
  if (report.line == 0) {
    const ::toml::source_location& location = error.location();
    report.line = static_cast<std::uint32_t>(location.line());
    report.byte_offset = location.column() - 1;
  }
  return error_on_line(std::move(report.reason), lines, report.line,
                       report.byte_offset, report.length);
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
  // A byte order mark is no part of the document; left in, it would shift
  // the columns of the first line.
  if (text.starts_with(byte_order_mark)) {
    text.remove_prefix(byte_order_mark.size());
  }
  std::vector<std::string> lines = split_lines(text);
  if (const auto deep = find_excess_nesting(text, nesting_limit)) {
    return std::unexpected(error_at_offset(recursion_reason, text, lines, *deep));
  }
  Toml11Value document;
  try {
    std::istringstream input{std::string(text)};
    document = ::toml::parse<::toml::discard_comments, tsl::ordered_map,
                             std::vector>(input, "document");
  } catch (const ::toml::exception& error) {
    return std::unexpected(syntax_error(error, lines));
  } catch (const std::exception& error) {
    return std::unexpected(ReadError(error.what(), {}, {}, 0));
  }
  auto tree = build_value_tree(document, lines);
  if (!tree) {
    return std::unexpected(std::move(tree).error());
  }
  return Document(std::move(tree->root), std::move(lines),
                  std::move(tree->highlights));
}

}  // namespace fenwold::platform::toml
