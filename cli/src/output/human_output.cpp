#include "output/human_output.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <variant>

#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/control_escape.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "output/alternative_forms.hpp"
#include "output/json_output.hpp"
#include "output/post_process.hpp"

namespace fenwold::output {
namespace {

namespace text = platform::text;
using config::Verbosity;
using HumanText = std::expected<OutputText, RuntimeError>;

constexpr std::string_view human_not_utf8 = "human render output was not utf8: {}";

template <class Alternative>
concept HasQuietLine = requires(const typename Alternative::view_type& view) {
  { AlternativeForm<Alternative>::quiet_line(view) } -> std::same_as<std::optional<std::string>>;
};

template <class Alternative>
std::optional<std::string> quiet_line(const Alternative& chosen) {
  if constexpr (HasQuietLine<Alternative>) {
    return AlternativeForm<Alternative>::quiet_line(chosen.view);
  } else {
    return std::nullopt;
  }
}

// `written` starts `offset` bytes into the text it belongs to; a failure
// names its place in that whole text.
std::expected<void, RuntimeError> check_utf8(std::string_view written, std::string_view format,
                                             std::size_t offset = 0) {
  if (auto valid = text::validate_utf8(written); !valid) {
    const text::Utf8Error whole(offset + valid.error().valid_up_to(), valid.error().error_len());
    return std::unexpected(
        RuntimeError::message(fmt::format(fmt::runtime(format), whole.message())));
  }
  return {};
}

std::string escaped(std::string_view written) {
  return text::escape_control_characters(written, text::LineFeeds::Keep);
}

// The renderer's text cleaned, its control characters escaped, and the
// rows lifted out of it.
struct CleanedBody {
  OutputText body;
  std::vector<FieldRow> lifted;
};

// Cleans one part of the renderer's text onto the body.
void add_cleaned(CleanedBody& cleaned, TextCleaner& cleaner, std::string_view part) {
  cleaner.add(part);
  CleanedText text = cleaner.take();
  cleaned.body.append(std::move(text.body));
  std::ranges::move(text.lifted, std::back_inserter(cleaned.lifted));
}

// A renderer that writes the text before and after a middle that was
// cleaned while the view was made; the middle follows an empty line, and
// the text after it is empty or starts with one.
template <class Alternative>
concept RendersAroundMiddle = requires(OutputBuffer& buffer,
                                       const typename Alternative::view_type& view) {
  { AlternativeForm<Alternative>::render_around_middle(buffer, buffer, view) }
      -> std::same_as<Rendered>;
  { AlternativeForm<Alternative>::cleaned_middle(view) } -> std::same_as<const CleanedText&>;
};

template <class Alternative>
std::expected<CleanedBody, RuntimeError> cleaned_body(const Alternative& chosen) {
  using Form = AlternativeForm<Alternative>;
  CleanedBody cleaned;
  TextCleaner head(ControlCharacters::Escape);
  if constexpr (RendersAroundMiddle<Alternative>) {
    OutputBuffer before;
    OutputBuffer after;
    FENWOLD_TRY(Form::render_around_middle(before, after, chosen.view));
    const CleanedText& middle = Form::cleaned_middle(chosen.view);
    FENWOLD_TRY(check_utf8(before.text(), human_not_utf8));
    FENWOLD_TRY(check_utf8(after.text(), human_not_utf8,
                           before.text().size() + middle.source_size));
    add_cleaned(cleaned, head, before.text());
    // The middle is written where the view holds it, not copied.
    cleaned.body.borrow(middle.body);
    cleaned.lifted.insert(cleaned.lifted.end(), middle.lifted.begin(), middle.lifted.end());
    TextCleaner tail(ControlCharacters::Escape, TextCleaner::Start::AfterEmptyLine);
    add_cleaned(cleaned, tail, after.text());
  } else {
    OutputBuffer buffer;
    FENWOLD_TRY(Form::render(buffer, chosen.view));
    FENWOLD_TRY(check_utf8(buffer.text(), human_not_utf8));
    add_cleaned(cleaned, head, buffer.text());
  }
  return cleaned;
}

// The alternative's own rows, then each lifted row whose label is not
// taken yet.
std::vector<FieldRow> details_rows(std::vector<FieldRow> rows,
                                   std::vector<FieldRow> lifted) {
  for (FieldRow& row : lifted) {
    const bool taken = std::ranges::any_of(
        rows, [&](const FieldRow& existing) { return existing.label == row.label; });
    if (!taken) {
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

void append_details(OutputText& written, const std::vector<FieldRow>& rows) {
  if (rows.empty()) {
    return;
  }
  std::string details = written.empty() ? "" : "\n";
  details += "Details\n";
  details += render_field_rows_string(rows);
  written.append(escaped(details));
}

std::expected<void, RuntimeError> append_trace(OutputText& written, const CommandOutput& output) {
  TextWriter json_text;
  if (auto rendered = render_json_to(json_text, output); !rendered) {
    return rendered;
  }
  if (auto valid = check_utf8(json_text.text(), "trace render output was not utf8: {}");
      !valid) {
    return valid;
  }
  std::string_view json_lines = text::trim_end_white_space(json_text.text());
  std::string trace = written.empty() ? "" : "\n";
  trace += "Trace\n";
  const FieldRow command[] = {{"Command", std::string(human_command_name(output))}};
  trace += render_field_rows_string(command);
  while (!json_lines.empty()) {
    const std::size_t end = std::min(json_lines.find('\n'), json_lines.size());
    trace += "  ";
    trace.append(json_lines.substr(0, end));
    trace += '\n';
    json_lines.remove_prefix(std::min(end + 1, json_lines.size()));
  }
  written.append(escaped(trace));
  return {};
}

template <class Alternative>
HumanText full_text(const CommandOutput& output, const Alternative& chosen,
                    config::Verbosity verbosity) {
  using Form = AlternativeForm<Alternative>;
  auto cleaned = cleaned_body(chosen);
  FENWOLD_TRY(cleaned);
  OutputText written = std::move(cleaned->body);
  if (verbosity == config::Verbosity::Verbose || verbosity == config::Verbosity::Trace) {
    append_details(written, details_rows(Form::details(chosen.view), std::move(cleaned->lifted)));
  }
  if (verbosity == config::Verbosity::Trace) {
    FENWOLD_TRY(append_trace(written, output));
  }
  return written;
}

}  // namespace

HumanText human_output_text(const CommandOutput& output, config::Verbosity verbosity) {
  return std::visit(
      [&](const auto& chosen) -> HumanText {
        if (verbosity == config::Verbosity::Quiet) {
          if (std::optional<std::string> line = quiet_line(chosen)) {
            OutputText written;
            written.append(escaped(*line + "\n"));
            return written;
          }
        }
        return full_text(output, chosen, verbosity);
      },
      output.result);
}

std::expected<std::string, RuntimeError> human_output(const CommandOutput& output,
                                                      config::Verbosity verbosity) {
  auto written = human_output_text(output, verbosity);
  FENWOLD_TRY(written);
  return written->joined();
}

}  // namespace fenwold::output
