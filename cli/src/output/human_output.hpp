#pragma once

#include <concepts>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fenwold/platform/result/try.hpp"
#include "output/alternative_form.hpp"
#include "output/json_output.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"
#include "output/output_text.hpp"
#include "output/post_process.hpp"
#include "error/runtime_error.hpp"
#include "output/output_config.hpp"

namespace fenwold::output {

inline constexpr std::string_view human_not_utf8 = "human render output was not utf8: {}";

// `written` starts `offset` bytes into the text it belongs to; a failure
// names its place in that whole text, through `format`.
std::expected<void, error::RuntimeError> check_utf8(std::string_view written,
                                                    std::string_view format,
                                                    std::size_t offset = 0);

// `written` with its control characters other than line feed escaped.
std::string escaped(std::string_view written);

// The renderer's text cleaned, its control characters escaped, and the
// rows lifted out of it.
struct CleanedBody {
  OutputText body;
  std::vector<FieldRow> lifted;
};

// Cleans one part of the renderer's text onto the body.
void add_cleaned(CleanedBody& cleaned, TextCleaner& cleaner, std::string_view part);

// The body of a text written around a middle cleaned while the view was
// made: `before`, the middle, then `after`, which is empty or starts with
// an empty line.
std::expected<CleanedBody, error::RuntimeError> cleaned_around_middle(std::string_view before,
                                                               const CleanedBlocks& middle,
                                                               std::string_view after);

// Appends the Details block of `rows` (the alternative's own rows, then
// each lifted row whose label is not taken yet); nothing without rows.
void append_details(OutputText& written, std::vector<FieldRow> rows,
                    std::vector<FieldRow> lifted);

// Appends the Trace block: the command name and the result's pretty JSON.
std::expected<void, error::RuntimeError> append_trace(OutputText& written, std::string_view command,
                                               const OutputText& json);

template <class Alternative>
concept HasQuietLine = requires(const typename Alternative::view_type& view) {
  { AlternativeForm<Alternative>::quiet_line(view) } -> std::same_as<std::optional<std::string>>;
};

// A renderer that writes the text before and after a middle that was
// cleaned while the view was made.
template <class Alternative>
concept RendersAroundMiddle = requires(OutputBuffer& buffer,
                                       const typename Alternative::view_type& view) {
  { AlternativeForm<Alternative>::render_around_middle(buffer, buffer, view) }
      -> std::same_as<Rendered>;
  { AlternativeForm<Alternative>::cleaned_middle(view) } -> std::same_as<const CleanedBlocks&>;
};

template <class Alternative>
std::optional<std::string> quiet_line(const Alternative& chosen) {
  if constexpr (HasQuietLine<Alternative>) {
    return AlternativeForm<Alternative>::quiet_line(chosen.view);
  } else {
    return std::nullopt;
  }
}

template <class Alternative>
std::expected<CleanedBody, error::RuntimeError> cleaned_body(const Alternative& chosen) {
  using Form = AlternativeForm<Alternative>;
  if constexpr (RendersAroundMiddle<Alternative>) {
    OutputBuffer before;
    OutputBuffer after;
    FENWOLD_TRY(Form::render_around_middle(before, after, chosen.view));
    return cleaned_around_middle(before.text(), Form::cleaned_middle(chosen.view), after.text());
  } else {
    OutputBuffer buffer;
    FENWOLD_TRY(Form::render(buffer, chosen.view));
    FENWOLD_TRY(check_utf8(buffer.text(), human_not_utf8));
    CleanedBody cleaned;
    TextCleaner cleaner(ControlCharacters::Escape);
    add_cleaned(cleaned, cleaner, buffer.text());
    return cleaned;
  }
}

template <class Alternative>
std::expected<OutputText, error::RuntimeError> full_text(const Alternative& chosen,
                                                  output::Verbosity verbosity,
                                                  std::string_view command) {
  using Form = AlternativeForm<Alternative>;
  auto cleaned = cleaned_body(chosen);
  FENWOLD_TRY(cleaned);
  OutputText written = std::move(cleaned->body);
  if (verbosity == output::Verbosity::Verbose || verbosity == output::Verbosity::Trace) {
    append_details(written, Form::details(chosen.view), std::move(cleaned->lifted));
  }
  if (verbosity == output::Verbosity::Trace) {
    FENWOLD_TRY(append_trace(written, command, pretty_text(chosen)));
  }
  return written;
}

// The complete human text of the chosen alternative at this verbosity,
// ready for one write: the quiet line where the alternative has one at
// quiet verbosity, else the cleaned renderer text, the Details block at
// verbose and trace, and the Trace block (`command`, the name of the
// command that ran, and pretty JSON) at trace. Control characters other
// than line feed and tab are escaped. Fails with "human render output was
// not utf8: {}" or "trace render output was not utf8: {}", or with a
// renderer's error. The pieces may borrow from the view, which must
// outlive them.
template <class Alternative>
std::expected<OutputText, error::RuntimeError> chosen_human_text(const Alternative& chosen,
                                                          output::Verbosity verbosity,
                                                          std::string_view command) {
  if (verbosity == output::Verbosity::Quiet) {
    if (std::optional<std::string> line = quiet_line(chosen)) {
      OutputText written;
      written.append(escaped(*line + "\n"));
      return written;
    }
  }
  return full_text(chosen, verbosity, command);
}

// As chosen_human_text, for `output`'s result.
template <class Output>
std::expected<OutputText, error::RuntimeError> human_output_text(const Output& output,
                                                          output::Verbosity verbosity,
                                                          std::string_view command) {
  return std::visit(
      [&](const auto& chosen) { return chosen_human_text(chosen, verbosity, command); },
      output.result);
}

// The same as one text.
template <class Output>
std::expected<std::string, error::RuntimeError> human_output(const Output& output,
                                                      output::Verbosity verbosity,
                                                      std::string_view command) {
  auto written = human_output_text(output, verbosity, command);
  FENWOLD_TRY(written);
  return written->joined();
}

}  // namespace fenwold::output
