/*
 * Turns the views of the farm commands into the text a person reads. A renderer first looks at the
 * view's state and handles the unconfigured or unready case with a short message and the next
 * actions, or else writes a title followed by blocks of labelled rows. Output goes to the buffer
 * step by step: `step` holds the latest result, later steps run only while it is good, and the
 * first failure is what the caller gets back. The small helpers at the top choose between stored
 * values and build the row blocks.
 */
#include "commands/farm/farm_family.hpp"

#include <fmt/format.h>

#include "fenwold/platform/text/white_space.hpp"
#include "output/value_texts.hpp"

namespace fenwold::commands::farm {

namespace {

using platform::text::trim_white_space;

// The trimmed text, absent when blank.
std::optional<std::string> trimmed(const std::optional<std::string>& text) {
  // An absent input and a blank one both come out as absent, so callers need a single test.
  return text ? platform::text::non_empty(*text) : std::nullopt;
}

// The preferred text wins unless it is blank. A preferred value of two spaces with the fallback
// "Barn" gives "Barn"; two blank values give an absent one.
std::optional<std::string> first_of(const std::optional<std::string>& preferred,
                                    const std::optional<std::string>& fallback) {
  auto chosen = trimmed(preferred);
  return chosen ? chosen : trimmed(fallback);
}

// The rows outlive the pairs built from them, as the caller's vector stays alive until rendering
// ends.
output::Rendered render_rows(output::OutputBuffer& buffer, std::string_view title,
                             const std::vector<output::FieldRow>& rows) {
  std::vector<output::PairRow> pairs;
  for (const output::FieldRow& row : rows) {
    pairs.push_back({row.label, row.value});
  }
  return output::render_pairs(buffer, title, pairs);
}

// The member pointer lets one function serve primary, city, region and country, and a farm record
// without a location yields an absent text instead of a bad dereference.
std::optional<std::string> farm_location_text(
    const fenwold_events::farm::FenwoldFarm& farm,
    std::optional<std::string> fenwold_events::farm::FenwoldFarmLocation::*field) {
  return farm.location ? (*farm.location).*field : std::nullopt;
}

// The "Farm" block of a draft summary: Name, Scope, Place, Delivery.
output::Rendered render_farm_summary(output::OutputBuffer& buffer,
                                     const FarmConfigSummaryView& summary) {
  std::vector<output::FieldRow> rows;
  output::push_row(rows, "Name", trimmed(summary.name));
  // Scope is added without a blank test, unlike the name and place beside it.
  rows.push_back({"Scope", summary.scope});
  output::push_row(rows, "Place", trimmed(summary.location_primary));
  // Trimming comes before the test so that a method of white space alone adds no row, and the
  // humanizer receives the bare word.
  const std::string delivery(trim_white_space(summary.delivery_method));
  if (!delivery.empty()) {
    rows.push_back({"Delivery", output::humanize_delivery_method(delivery)});
  }
  return render_rows(buffer, "Farm", rows);
}

// One publish component as a block titled `title`.
output::Rendered render_farm_publish_component(output::OutputBuffer& buffer, std::string_view title,
                                               const FarmPublishComponentView& component) {
  // State, method and event kind are present for any component; the rows after them depend on how
  // far the publication got and are passed as they stand.
  std::vector<output::FieldRow> rows{{"state", std::string(output::word_of(component.state))},
                                     {"rpc method", component.rpc_method},
                                     {"event kind", std::to_string(component.event_kind)}};
  output::push_present(rows, "job id", component.job_id);
  output::push_present(rows, "job status", component.job_status);
  output::push_present(rows, "event id", component.event_id);
  output::push_present(rows, "event addr", component.event_addr);
  output::push_present(rows, "reason", component.reason);
  return render_rows(buffer, title, rows);
}

}  // namespace

}  // namespace fenwold::commands::farm

namespace fenwold::output {

Rendered AlternativeForm<commands::farm::FarmShow>::render(
    OutputBuffer& buffer, const commands::farm::FarmGetView& view) {
  // No document means no draft was found; the actions then tell how to go on, and the rest of the
  // function may rely on the document.
  if (!view.document) {
    Rendered step = buffer.append("Farm draft not found\n");
    if (step) step = render_actions(buffer, view.actions);
    return step;
  }
  const auto& document = *view.document;
  const auto& profile = document.profile;
  const auto& farm = document.farm;
  const auto& location = document.listing_defaults.location;
  using Location = fenwold_events::farm::FenwoldFarmLocation;
  std::vector<FieldRow> rows;
  // The profile's value is preferred and the farm record fills in when it is blank. Name, about
  // and website follow this rule, while the display name has no second source.
  push_row(rows, "Name", commands::farm::first_of(profile.name, farm.name));
  push_row(rows, "Display name", profile.display_name);
  push_row(rows, "About", commands::farm::first_of(profile.about, farm.about));
  push_row(rows, "Website", commands::farm::first_of(profile.website, farm.website));
  // The place rows prefer the listing defaults over the farm record's own location. They are
  // chosen one by one, so a city from the defaults can stand beside a region from the farm record.
  push_row(rows, "Place",
           commands::farm::first_of(location.primary,
                                    commands::farm::farm_location_text(farm, &Location::primary)));
  push_row(rows, "City",
           commands::farm::first_of(location.city,
                                    commands::farm::farm_location_text(farm, &Location::city)));
  push_row(rows, "Region",
           commands::farm::first_of(location.region,
                                    commands::farm::farm_location_text(farm, &Location::region)));
  push_row(rows, "Country",
           commands::farm::first_of(location.country,
                                    commands::farm::farm_location_text(farm, &Location::country)));
  if (auto delivery = commands::farm::trimmed(document.listing_defaults.delivery_method)) {
    rows.push_back({"Delivery", humanize_delivery_method(*delivery)});
  }
  // Scope and tag come from the selection and are shown even when the rows above are absent.
  rows.push_back({"Scope", document.selection.scope});
  rows.push_back({"Farm tag", document.selection.farm_d_tag});
  Rendered step = buffer.append("Farm draft\n\n");
  if (step) step = commands::farm::render_rows(buffer, "Farm", rows);
  return step;
}

Rendered AlternativeForm<commands::farm::FarmSet>::render(OutputBuffer& buffer,
                                                          const commands::farm::FarmSetView& view) {
  // This early return keeps the "Farm updated" text from appearing when there was no draft to
  // change.
  if (view.state == commands::farm::FarmSetState::unconfigured) {
    Rendered step = buffer.append("Farm draft not found\n");
    if (step) step = render_actions(buffer, view.actions);
    return step;
  }
  // The field and value are shown as the view holds them; any wording for people was applied
  // earlier.
  const PairRow changed[] = {{"Field", view.field}, {"Value", view.value}};
  Rendered step = buffer.append("Farm updated\n\n");
  if (step) step = render_pairs(buffer, "Changed", changed);
  // The summary is optional, and without it the next lines follow the changed block directly.
  if (step && view.config) step = commands::farm::render_farm_summary(buffer, *view.config);
  if (step) step = output::render_next_lines(buffer, view.actions);
  return step;
}

Rendered AlternativeForm<commands::farm::FarmSetup>::render(
    OutputBuffer& buffer, const commands::farm::FarmSetupView& view) {
  // The missing account is named by fixed text here, and the view's own reason is not printed.
  if (view.state == commands::farm::FarmSetupState::unconfigured) {
    Rendered step = buffer.append("Not ready yet\n\nMissing\n  Resolved account\n");
    if (step) step = render_actions(buffer, view.actions);
    return step;
  }
  Rendered step = buffer.append("Farm draft saved\n");
  if (step && view.reason) step = render_paragraph(buffer, *view.reason);
  // The blank line belongs to the summary, so it is written under the same condition and a view
  // without a config gets no stray gap.
  if (step && view.config) step = buffer.append("\n");
  if (step && view.config) step = commands::farm::render_farm_summary(buffer, *view.config);
  if (step) step = output::render_next_lines(buffer, view.actions);
  return step;
}

Rendered AlternativeForm<commands::farm::FarmCheck>::render(
    OutputBuffer& buffer, const commands::farm::FarmStatusView& view) {
  // Readiness is taken from the state alone; the gaps and reasons aren't examined again.
  if (view.state == commands::farm::FarmStatusState::ready) {
    Rendered step = buffer.append("Farm ready to publish\n");
    if (step && view.config) step = buffer.append("\n");
    if (step && view.config) step = commands::farm::render_farm_summary(buffer, *view.config);
    if (step) step = output::render_next_lines(buffer, view.actions);
    return step;
  }
  Rendered step = buffer.append("Farm not ready yet\n");
  // When something is missing, the list speaks for itself and the reason is left out: a check with
  // no account shows "Selected account" but not the sentence about the account store.
  if (step) step = render_spaced_section(buffer, "Missing", view.missing);
  // With nothing missing, the reason is what an encoder refuses in the
  // draft: the one thing left to fix.
  if (step && view.missing.empty() && view.reason) {
    step = render_paragraph(buffer, *view.reason);
  }
  if (step) step = render_actions(buffer, view.actions);
  return step;
}

Rendered AlternativeForm<commands::farm::FarmPublish>::render(
    OutputBuffer& buffer, const commands::farm::FarmPublishView& view) {
  // Unconfigured is the one state with a short form. The other states, failures included, get the
  // full report below.
  if (view.state == commands::farm::FarmPublishState::unconfigured) {
    Rendered step = buffer.append("Not ready yet\n");
    if (step) step = render_spaced_section(buffer, "Missing", view.missing);
    if (step) step = render_actions(buffer, view.actions);
    return step;
  }
  // These rows keep the plain field words and show the view's values without trimming or
  // fallbacks.
  const PairRow farm_rows[] = {{"scope", view.scope},
                               {"path", view.path},
                               {"account id", view.selected_account_id},
                               {"account pubkey", view.selected_account_pubkey},
                               {"farm d_tag", view.farm_d_tag},
                               {"dry run", yes_no(view.dry_run)}};
  // The title carries the state's word, so the outcome can be read before the blocks.
  Rendered step =
      buffer.append(fmt::format("farm publish · {}\n\n", platform::json::word_of(view.state)));
  if (step) step = render_pairs(buffer, "farm", farm_rows);
  // The profile and the farm record are separate components with their own states, so one can
  // succeed while the other does not; both blocks are written whatever the overall state.
  if (step) step = commands::farm::render_farm_publish_component(buffer, "profile", view.profile);
  if (step) step = commands::farm::render_farm_publish_component(buffer, "farm record", view.farm);
  // Reason, source and actions close the report, after the components they refer to.
  if (step) step = render_reason_source_actions(buffer, view.reason, view.source, view.actions);
  return step;
}

}  // namespace fenwold::output
