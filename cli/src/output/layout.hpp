#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output/output_buffer.hpp"

// The blocks every human renderer builds its text from. Aligned blocks
// pad each label with spaces to the byte length of the block's longest
// label, so all values of a block start in the same column. Values, items,
// cells, paragraphs and reasons may hold outside text: a line feed inside
// one is written "\u{a}", so it cannot start a line of its own and pass for
// a headline, a row or a next step; only the blocks make lines.
namespace fenwold::output {

struct PairRow {
  std::string_view label;
  std::string_view value;
};

struct OwnedPairRow {
  std::string_view label;
  std::string value;
};

struct FieldRow {
  std::string label;
  std::string value;

  friend bool operator==(const FieldRow&, const FieldRow&) = default;
};

struct Table {
  std::vector<std::string> headers{};
  std::vector<std::vector<std::string>> rows{};  // at most one cell a header
};

// "{title}\n", then "  {label padded}  {value}\n" per row, then "\n".
Rendered render_pairs(OutputBuffer& buffer, std::string_view title,
                      std::span<const PairRow> rows);
Rendered render_owned_pairs(OutputBuffer& buffer, std::string_view title,
                            std::span<const OwnedPairRow> rows);

// The aligned rows and one empty line ("\n" alone without rows).
Rendered render_field_rows(OutputBuffer& buffer, std::span<const FieldRow> rows);

// As render_field_rows with each value a message (output::message_lines),
// so a file reader's report keeps its lines under its row.
Rendered render_message_rows(OutputBuffer& buffer, std::span<const FieldRow> rows);

// The aligned rows as a text, without the empty line.
std::string render_field_rows_string(std::span<const FieldRow> rows);

// "{title}\n", then "  {item}\n" per item; no empty line after.
Rendered render_item_section(OutputBuffer& buffer, std::string_view title,
                             std::span<const std::string> items);

// Nothing for no items; else an empty line and the item section.
Rendered render_spaced_section(OutputBuffer& buffer, std::string_view title,
                               std::span<const std::string> items);

// Nothing for no actions; else "Next\n" and "  {action}\n" each, with no
// empty line before.
Rendered render_next_lines(OutputBuffer& buffer, std::span<const std::string> actions);

// Nothing for no actions; else "\n" and the next lines.
Rendered render_actions(OutputBuffer& buffer, std::span<const std::string> actions);

// An empty line, then the message `text` on a line of its own
// (output::message_lines).
Rendered render_paragraph(OutputBuffer& buffer, std::string_view text);

// "reason: {reason}\n" when there is one, "source: {source}\n", then the
// actions: the closing lines of a view in the plain key-and-value style.
Rendered render_reason_source_actions(OutputBuffer& buffer,
                                      const std::optional<std::string>& reason,
                                      std::string_view source,
                                      std::span<const std::string> actions);

// "{headline}\n", the reason as a paragraph when there is one, then the
// actions: the whole of a view that stopped short of its work.
Rendered render_notice(OutputBuffer& buffer, std::string_view headline,
                       const std::optional<std::string>& reason,
                       std::span<const std::string> actions);

// "{title}\n"; when any list has items, an empty line and the sections
// "Ready", "Needs attention" and "Next" of the lists that have items,
// separated by empty lines.
Rendered render_checklist_summary(OutputBuffer& buffer, std::string_view title,
                                  std::span<const std::string> ready,
                                  std::span<const std::string> needs_attention,
                                  std::span<const std::string> next);

// The header line and one line per row, every cell padded to its column
// (the widest of header and cells) and cells joined by two spaces. No
// title and no empty line around it.
Rendered render_table(OutputBuffer& buffer, const Table& table);

}  // namespace fenwold::output
