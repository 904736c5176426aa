/*
 * Renders the results of `listing new`, `listing validate` and the three mutations as text. Each
 * render gathers label and value rows first, then writes a title, the rows and the closing lines
 * in that order. The result of the latest write is kept in `step` and guards the next one, so the
 * first failure stops the output and is what the caller receives. The helpers before them choose
 * the title word for a mutation and lay out the JSON previews.
 */
#include "commands/listing/listing_family.hpp"

#include <fmt/format.h>

#include <array>
#include <string_view>
#include <utility>

#include "fenwold/platform/json/codec.hpp"
#include "fenwold/platform/json/writer.hpp"
#include "output/value_texts.hpp"

namespace fenwold::commands::listing {

namespace {

// The daemon's job statuses that read otherwise in a title; every other
// status reads as it came.
std::string_view job_status_title_word(std::string_view status) {
  // A reported "published" ends the title with "completed", while the "status" row still shows the
  // job status as the view holds it. An unlisted word is returned as a view of the caller's text,
  // which therefore has to outlive the result.
  constexpr std::array<std::pair<std::string_view, std::string_view>, 2> words{{
      {"published", "completed"},
      {"failed", "unavailable"},
  }};
  for (const auto& [job_status, word] : words) {
    if (job_status == status) return word;
  }
  return status;
}

// The word after the operation in the title of a mutation.
std::string_view mutation_word(const services::listing::ListingMutationStatus& state) {
  using State = services::listing::ListingMutationState;
  // `own` is empty when the state came from the daemon, so this return has to come before `own` is
  // dereferenced.
  if (!state.own) return job_status_title_word(state.reported_word);
  switch (*state.own) {
    case State::dry_run:
      return "dry run";
    case State::deduplicated:
    case State::unavailable:
    case State::unconfigured:
    case State::error:
      // These four reuse their JSON word, so changing that word changes the title too; dry_run has
      // wording of its own.
      return platform::json::word_of(*state.own);
  }
  std::unreachable();
}

// "\n{title}\n", then the record's pretty JSON, each line indented by two.
template <class Record>
output::Rendered render_preview(output::OutputBuffer& buffer, std::string_view title,
                                const Record& record) {
  const std::string json = platform::json::write_pretty(platform::json::encode(record));
  std::string indented = fmt::format("\n{}\n", title);
  // A view into `json`, which must stay alive and unchanged until the loop ends.
  std::string_view rest = json;
  while (!rest.empty()) {
    // On the last line find gives npos, so substr takes all that is left and `rest` becomes empty,
    // ending the loop. The two lines "{" and "}" come out as "  {" and "  }", and a final newline
    // in the JSON adds no blank line.
    const std::size_t end = rest.find('\n');
    indented += "  ";
    indented += rest.substr(0, end);
    indented += '\n';
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }
  return buffer.append(indented);
}

}  // namespace

}  // namespace fenwold::commands::listing

namespace fenwold::output {

Rendered AlternativeForm<commands::listing::ListingNew>::render(
    OutputBuffer& buffer, const commands::listing::ListingNewView& view) {
  // The file row is unconditional, so the "draft" section has at least one row even when the
  // optional values are absent.
  std::vector<PairRow> rows{{"file", view.file}};
  push_present(rows, "listing id", view.listing_id);
  push_present(rows, "account id", view.selected_account_id);
  push_present(rows, "seller", view.seller_pubkey);
  push_present(rows, "farm d_tag", view.farm_d_tag);
  push_present(rows, "delivery", view.delivery_method);
  push_present(rows, "location", view.location_primary);
  Rendered step = buffer.append("listing · draft created\n\n");
  if (step) step = render_pairs(buffer, "draft", rows);
  if (step) step = render_reason_source_actions(buffer, view.reason, view.source, view.actions);
  return step;
}

Rendered AlternativeForm<commands::listing::ListingValidate>::render(
    OutputBuffer& buffer, const services::listing::ListingValidateView& view) {
  std::vector<PairRow> rows{{"file", view.file},
                            {"status", view.valid ? "ready to publish" : "needs edits"}};
  push_present(rows, "listing id", view.listing_id);
  push_present(rows, "seller", view.seller_pubkey);
  push_present(rows, "farm d_tag", view.farm_d_tag);
  // The title follows `state` while the status row follows `valid`, so code that fills the view
  // has to keep the two in agreement.
  Rendered step = buffer.append(view.state == services::listing::ListingValidateState::valid
                                    ? "listing · valid\n\n"
                                    : "listing · invalid\n\n");
  if (step) step = render_pairs(buffer, "validation", rows);
  if (step && !view.issues.empty()) {
    std::string issues = "issues\n";
    for (const services::listing::ListingValidationIssueView& issue : view.issues) {
      issues += fmt::format("  {}  {}", issue.field, issue.message);
      if (issue.line) issues += fmt::format(" (line {})", *issue.line);
      issues += '\n';
    }
    // The issues go out in a single append, and the extra newline leaves a blank line before the
    // source.
    step = buffer.append(issues + "\n");
  }
  if (step) step = buffer.append(fmt::format("source: {}\n", view.source));
  if (step) step = render_actions(buffer, view.actions);
  return step;
}

Rendered AlternativeForm<commands::listing::ListingMutation>::render(
    OutputBuffer& buffer, const services::listing::ListingMutationView& view) {
  std::vector<PairRow> rows{{"file", view.file},
                            {"listing id", view.listing_id},
                            {"event addr", view.listing_addr}};
  push_present(rows, "job id", view.job_id);
  push_present(rows, "status", view.job_status);
  push_present(rows, "event id", view.event_id);
  push_present(rows, "signer mode", view.signer_mode);
  push_present(rows, "signer session", view.signer_session_id);
  push_present(rows, "requested signer session", view.requested_signer_session_id);
  Rendered step = buffer.append(fmt::format("listing · {} {}\n\n", view.operation,
                                            commands::listing::mutation_word(view.state)));
  if (step) step = render_pairs(buffer, "listing", rows);
  // The actions are passed as empty here and written at the end, so they follow the previews
  // instead of standing between the source and the previews.
  if (step) step = render_reason_source_actions(buffer, view.reason, view.source, {});
  // The job and event previews are independent: either, both or neither may be present, and the
  // job comes first.
  if (step && view.job) step = commands::listing::render_preview(buffer, "job preview", *view.job);
  if (step && view.event)
    step = commands::listing::render_preview(buffer, "event preview", *view.event);
  if (step) step = render_actions(buffer, view.actions);
  return step;
}

}  // namespace fenwold::output
