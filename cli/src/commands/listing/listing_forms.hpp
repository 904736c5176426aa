/*
 * Specializes AlternativeForm for the results of `listing new`, `listing validate` and the
 * mutations, each with a command name, a render that writes the view to a buffer and a details
 * that returns no rows.
 */
#pragma once

#include <string_view>
#include <vector>

#include "commands/listing/listing_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How `listing new`, `listing validate` and `listing publish`, `update`
// and `archive` are rendered. Their Details rows are only the lifted "source: "
// lines.

namespace fenwold::output {

// Code that renders these results has to see the specializations before the first use that would
// instantiate the primary template.
template <>
struct AlternativeForm<commands::listing::ListingNew> {
  static constexpr std::string_view command_name = "listing new";
  static Rendered render(OutputBuffer& buffer, const commands::listing::ListingNewView& view);
  static std::vector<FieldRow> details(const commands::listing::ListingNewView&) { return {}; }
};

template <>
struct AlternativeForm<commands::listing::ListingValidate> {
  static constexpr std::string_view command_name = "listing validate";
  static Rendered render(OutputBuffer& buffer, const commands::listing::ListingValidateView& view);
  static std::vector<FieldRow> details(const commands::listing::ListingValidateView&) { return {}; }
};

// One form serves publish, update and archive because they share a result alternative; the
// operation in the rendered title comes from the view.
template <>
struct AlternativeForm<commands::listing::ListingMutation> {
  static constexpr std::string_view command_name = "listing publish";
  static Rendered render(OutputBuffer& buffer, const commands::listing::ListingMutationView& view);
  static std::vector<FieldRow> details(const commands::listing::ListingMutationView&) { return {}; }
};

}  // namespace fenwold::output
