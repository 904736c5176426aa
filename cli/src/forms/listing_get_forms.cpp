/*
 * Renders a listing looked up in the replica, either as a full listing or as a notice saying why
 * there is none. The view's state picks the branch. Each write happens only while the earlier ones
 * succeeded, and the last result is returned.
 */
#include "forms/listing_get_forms.hpp"

#include <fmt/format.h>

#include "fenwold/platform/text/white_space.hpp"
#include "output/terminal_text.hpp"
#include "output/value_texts.hpp"
#include "forms/replica_listing_texts.hpp"

namespace fenwold::forms {

using services::listing::ListingGetState;
using services::listing::ListingGetView;


namespace {

using platform::text::trim_white_space;

// Adds the row with the trimmed value when it is present and not blank.
void push_trimmed(std::vector<output::OwnedPairRow>& rows, std::string_view label,
                  const std::optional<std::string>& value) {
  // A value of spaces alone counts as absent, so no label appears without text beside it.
  if (value && !trim_white_space(*value).empty()) {
    rows.push_back({label, std::string(trim_white_space(*value))});
  }
}

// Writes the title, the table of known facts, the description and the next actions, in that order.
output::Rendered render_found(output::OutputBuffer& buffer, const ListingGetView& view) {
  std::vector<output::OwnedPairRow> rows;
  push_trimmed(rows, "Key", view.product_key);
  push_trimmed(rows, "Category", view.category);
  push_trimmed(rows, "Place", view.location_primary);
  if (view.available) {
    std::string offer = output::quantity_offer_text(*view.available);
    // The offer text can come out blank, in which case its row is dropped while Stock is still
    // shown.
    if (!trim_white_space(offer).empty()) rows.push_back({"Offer", std::move(offer)});
    rows.push_back({"Stock", quantity_stock_text(*view.available)});
  }
  if (view.price) rows.push_back({"Price", output::format_price(*view.price)});
  // A listing without a title is headed "Listing".
  output::Rendered step = buffer.append(output::filled("{}\n\n", view.title.value_or("Listing")));
  if (step) step = output::render_owned_pairs(buffer, "Listing", rows);
  if (step && view.description) {
    step = buffer.append(output::filled("About\n  {}\n", *view.description));
    // The blank line separates the description from the actions, so it is left out when no actions
    // follow.
    if (step && !view.actions.empty()) step = buffer.append("\n");
  }
  if (step) step = output::render_next_lines(buffer, view.actions);
  return step;
}

}  // namespace

std::vector<output::FieldRow> listing_lookup_details(const ListingGetView& view) {
  return {{"Source", view.source},
          {"Freshness", view.provenance.freshness},
          {"Relay count", fmt::format("{}", view.provenance.relay_count)}};
}

output::Rendered render_market_view(output::OutputBuffer& buffer, const ListingGetView& view) {
  // Only a ready view is read for listing fields; otherwise just its state, reason and actions are
  // used.
  if (view.state == ListingGetState::ready) {
    return render_found(buffer, view);
  }
  // Any state other than ready or missing falls under "Not ready yet".
  return output::render_notice(
      buffer, view.state == ListingGetState::missing ? "Not found" : "Not ready yet", view.reason,
      view.actions);
}

}  // namespace fenwold::forms
