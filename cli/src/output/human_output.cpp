#include "output/human_output.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <variant>

#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/control_escape.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "output/alternative_forms.hpp"
#include "output/json_output.hpp"
#include "output/post_process.hpp"

namespace fenwold::render {
namespace {

namespace text = platform::text;
using domain::RuntimeError;
using runtime::Verbosity;
using HumanText = std::expected<std::string, RuntimeError>;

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

std::expected<void, RuntimeError> check_utf8(std::string_view written,
                                             std::string_view format) {
  if (auto valid = text::validate_utf8(written); !valid) {
    return std::unexpected(
        RuntimeError::message(fmt::format(fmt::runtime(format), valid.error().message())));
  }
  return {};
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

void append_details(std::string& written, const std::vector<FieldRow>& rows) {
  if (rows.empty()) {
    return;
  }
  if (!written.empty()) {
    written += '\n';
  }
  written += "Details\n";
  written += render_field_rows_string(rows);
}

std::expected<void, RuntimeError> append_trace(std::string& written,
                                               const domain::CommandOutput& output) {
  TextWriter json_text;
  if (auto rendered = render_json_to(json_text, output); !rendered) {
    return rendered;
  }
  if (auto valid = check_utf8(json_text.text(), "trace render output was not utf8: {}");
      !valid) {
    return valid;
  }
  std::string_view json_lines = text::trim_end_white_space(json_text.text());
  if (!written.empty()) {
    written += '\n';
  }
  written += "Trace\n";
  const FieldRow command[] = {{"Command", std::string(human_command_name(output))}};
  written += render_field_rows_string(command);
  while (!json_lines.empty()) {
    const std::size_t end = std::min(json_lines.find('\n'), json_lines.size());
    written += "  ";
    written.append(json_lines.substr(0, end));
    written += '\n';
    json_lines.remove_prefix(std::min(end + 1, json_lines.size()));
  }
  return {};
}

template <class Alternative>
HumanText full_text(const domain::CommandOutput& output, const Alternative& chosen,
                    Verbosity verbosity) {
  using Form = AlternativeForm<Alternative>;
  OutputBuffer buffer;
  FENWOLD_TRY(Form::render(buffer, chosen.view));
  FENWOLD_TRY(check_utf8(buffer.text(), "human render output was not utf8: {}"));
  CleanedText cleaned = post_process(buffer.text());
  std::string written = std::move(cleaned.body);
  if (verbosity == Verbosity::Verbose || verbosity == Verbosity::Trace) {
    append_details(written, details_rows(Form::details(chosen.view), std::move(cleaned.lifted)));
  }
  if (verbosity == Verbosity::Trace) {
    FENWOLD_TRY(append_trace(written, output));
  }
  return written;
}

}  // namespace

HumanText human_output(const domain::CommandOutput& output, Verbosity verbosity) {
  HumanText written = std::visit(
      [&](const auto& chosen) -> HumanText {
        if (verbosity == Verbosity::Quiet) {
          if (std::optional<std::string> line = quiet_line(chosen)) {
            return *line + "\n";
          }
        }
        return full_text(output, chosen, verbosity);
      },
      output.result);
  if (!written) {
    return written;
  }
  return text::escape_control_characters(*written, text::LineFeeds::Keep);
}

}  // namespace fenwold::render
