/*
 * Composes blocks of human output from small appends to one buffer, where every append returns
 * success or an error. Functions chain their steps with `if (step)`, so the first failure skips
 * the remaining steps and travels up to the caller. Rows with labels share append_aligned_rows,
 * lists share render_item_section, and tables share append_table_line; aligned rows and tables are
 * measured in full before their first line is written.
 */
#include "output/layout.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "output/terminal_text.hpp"

namespace fenwold::output {
namespace {

// Widths are bytes while padding counts characters, so a label with
// non-ASCII letters ends up wider than its column; labels are ASCII.
std::size_t character_count(std::string_view text) {
  // In UTF-8 the bytes after the first of a character have the form 10xxxxxx; counting the others
  // counts characters, so "é" is two bytes but counts once.
  return static_cast<std::size_t>(std::ranges::count_if(
      text, [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }));
}

Rendered append_padded(OutputBuffer& buffer, std::string_view text, std::size_t width) {
  if (auto appended = buffer.append(text); !appended) {
    return appended;
  }
  const std::size_t characters = character_count(text);
  // Comparing first keeps the unsigned subtraction from wrapping: "abc" in width 6 gets three
  // blanks, while a text longer than its width gets none and is never cut.
  return buffer.append_repeated(' ', characters < width ? width - characters : 0);
}

// The conversion to string_view lets one template serve rows with borrowed and with owned labels.
// Without rows the width is 0.
template <class Row>
std::size_t label_width(std::span<const Row> rows) {
  std::size_t width = 0;
  for (const Row& row : rows) {
    width = std::max(width, std::string_view(row.label).size());
  }
  return width;
}

// How a row's value is written: one value on its line, or a message.
using ValueForm = Rendered (*)(OutputBuffer&, std::string_view);

// A free function around the member call, so that it fits the ValueForm pointer.
Rendered append_one_line_value(OutputBuffer& buffer, std::string_view value) {
  return buffer.append_one_line(value);
}

// Uses the plain append because message_lines has already shaped the text; append_one_line would
// escape the line feeds that a message may keep.
Rendered append_message(OutputBuffer& buffer, std::string_view message) {
  return buffer.append(message_lines(message));
}

// Labels are written as given; only the value passes through `form`. With the labels "id" and
// "status" the width is 6, so both values start after 2 + 6 + 2 = 10 characters.
template <class Row>
Rendered append_aligned_rows(OutputBuffer& buffer, std::span<const Row> rows,
                             ValueForm form = append_one_line_value) {
  const std::size_t width = label_width(rows);
  for (const Row& row : rows) {
    Rendered step = buffer.append("  ");
    if (step) step = append_padded(buffer, row.label, width);
    if (step) step = buffer.append("  ");
    if (step) step = form(buffer, row.value);
    if (step) step = buffer.append("\n");
    // Stops at the first failed step; the part of the row already appended stays in the buffer.
    if (!step) {
      return step;
    }
  }
  return {};
}

template <class Row>
Rendered append_titled_rows(OutputBuffer& buffer, std::string_view title,
                            std::span<const Row> rows) {
  Rendered step = buffer.append(title);
  if (step) step = buffer.append("\n");
  if (step) step = append_aligned_rows(buffer, rows);
  if (step) step = buffer.append("\n");
  return step;
}

Rendered append_lines(OutputBuffer& buffer, std::span<const std::string> items) {
  for (const std::string& item : items) {
    Rendered step = buffer.append("  ");
    if (step) step = buffer.append_one_line(item);
    if (step) step = buffer.append("\n");
    if (!step) {
      return step;
    }
  }
  return {};
}

// Columns exist only where there is a header: a short row leaves the later widths alone, and cells
// past the last header are not measured. A header "Name" over a cell "Widget" gives width 6.
std::vector<std::size_t> column_widths(const Table& table) {
  std::vector<std::size_t> widths;
  widths.reserve(table.headers.size());
  for (const std::string& header : table.headers) {
    widths.push_back(header.size());
  }
  for (const auto& row : table.rows) {
    for (std::size_t column = 0; column < std::min(row.size(), widths.size()); ++column) {
      widths[column] = std::max(widths[column], row[column].size());
    }
  }
  return widths;
}

// The last cell is padded like the others, so a line can end in blanks. A cell beyond the known
// widths gets width 0 and is written without padding.
Rendered append_table_line(OutputBuffer& buffer, std::span<const std::string> cells,
                           std::span<const std::size_t> widths) {
  for (std::size_t column = 0; column < cells.size(); ++column) {
    Rendered step = column == 0 ? Rendered{} : buffer.append("  ");
    if (step) {
      step = append_padded(buffer, one_line_value(cells[column]),
                           column < widths.size() ? widths[column] : 0);
    }
    if (!step) {
      return step;
    }
  }
  return buffer.append("\n");
}

}  // namespace

Rendered render_pairs(OutputBuffer& buffer, std::string_view title,
                      std::span<const PairRow> rows) {
  return append_titled_rows(buffer, title, rows);
}

Rendered render_owned_pairs(OutputBuffer& buffer, std::string_view title,
                            std::span<const OwnedPairRow> rows) {
  return append_titled_rows(buffer, title, rows);
}

Rendered render_field_rows(OutputBuffer& buffer, std::span<const FieldRow> rows) {
  Rendered step = append_aligned_rows(buffer, rows);
  if (step) step = buffer.append("\n");
  return step;
}

Rendered render_message_rows(OutputBuffer& buffer, std::span<const FieldRow> rows) {
  Rendered step = append_aligned_rows(buffer, rows, append_message);
  if (step) step = buffer.append("\n");
  return step;
}

// Appending fails only when memory runs out, and a plain string has no place for that error, so it
// is dropped and the text ends where appending stopped.
std::string render_field_rows_string(std::span<const FieldRow> rows) {
  OutputBuffer buffer;
  (void)append_aligned_rows(buffer, rows);
  return buffer.take();
}

Rendered render_item_section(OutputBuffer& buffer, std::string_view title,
                             std::span<const std::string> items) {
  Rendered step = buffer.append(title);
  if (step) step = buffer.append("\n");
  if (step) step = append_lines(buffer, items);
  return step;
}

Rendered render_spaced_section(OutputBuffer& buffer, std::string_view title,
                               std::span<const std::string> items) {
  // Returning before the line feed keeps an empty list from leaving a stray empty line behind.
  if (items.empty()) {
    return {};
  }
  Rendered step = buffer.append("\n");
  if (step) step = render_item_section(buffer, title, items);
  return step;
}

Rendered render_next_lines(OutputBuffer& buffer, std::span<const std::string> actions) {
  // render_item_section writes its title even without items, so the empty case has to be caught
  // here.
  if (actions.empty()) {
    return {};
  }
  return render_item_section(buffer, "Next", actions);
}

Rendered render_actions(OutputBuffer& buffer, std::span<const std::string> actions) {
  return render_spaced_section(buffer, "Next", actions);
}

// The paragraph is formatted first and appended in a single step, so it enters the buffer whole or
// not at all.
Rendered render_paragraph(OutputBuffer& buffer, std::string_view text) {
  return buffer.append(fmt::format("\n{}\n", message_lines(text)));
}

Rendered render_reason_source_actions(OutputBuffer& buffer,
                                      const std::optional<std::string>& reason,
                                      std::string_view source,
                                      std::span<const std::string> actions) {
  // Without a reason the chain starts from a success, so the source line is written either way.
  Rendered step =
      reason ? buffer.append(fmt::format("reason: {}\n", message_lines(*reason))) : Rendered{};
  if (step) step = buffer.append(fmt::format("source: {}\n", source));
  if (step) step = render_actions(buffer, actions);
  return step;
}

Rendered render_notice(OutputBuffer& buffer, std::string_view headline,
                       const std::optional<std::string>& reason,
                       std::span<const std::string> actions) {
  Rendered step = buffer.append(fmt::format("{}\n", headline));
  // The paragraph and the actions each bring their own leading empty line, so none is added
  // between the parts here.
  if (step && reason) step = render_paragraph(buffer, *reason);
  if (step) step = render_actions(buffer, actions);
  return step;
}

Rendered render_checklist_summary(OutputBuffer& buffer, std::string_view title,
                                  std::span<const std::string> ready,
                                  std::span<const std::string> needs_attention,
                                  std::span<const std::string> next) {
  struct Section {
    std::string_view title;
    std::span<const std::string> items;
  };
  // The array's order is the order of the output. The spans only point at the caller's lists, so
  // no item is copied.
  const Section sections[] = {
      {"Ready", ready}, {"Needs attention", needs_attention}, {"Next", next}};
  Rendered step = buffer.append(title);
  if (step) step = buffer.append("\n");
  // The empty line after the title, then one between two sections.
  for (const Section& section : sections) {
    // Empty lists add neither title nor line: with only `next` filled, the output is the title, an
    // empty line, "Next" and its items. After a failure the loop runs on but writes nothing.
    if (step) step = render_spaced_section(buffer, section.title, section.items);
  }
  return step;
}

Rendered render_table(OutputBuffer& buffer, const Table& table) {
  // A wide cell in the last row widens even the header line, so all rows are measured before
  // anything is written.
  const std::vector<std::size_t> widths = column_widths(table);
  Rendered step = append_table_line(buffer, table.headers, widths);
  for (const auto& row : table.rows) {
    // Tested at the top so that a failed header line also ends the loop; the result of the last
    // row leaves through the final return.
    if (!step) {
      return step;
    }
    step = append_table_line(buffer, row, widths);
  }
  return step;
}

}  // namespace fenwold::output
