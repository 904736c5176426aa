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
namespace fenwold::render {

template <>
struct AlternativeForm<domain::ListingNew> {
  static constexpr std::string_view command_name = "listing new";
  static Rendered render(OutputBuffer& buffer, const domain::ListingNewView& view);
  static std::vector<FieldRow> details(const domain::ListingNewView&) { return {}; }
};

template <>
struct AlternativeForm<domain::ListingValidate> {
  static constexpr std::string_view command_name = "listing validate";
  static Rendered render(OutputBuffer& buffer, const domain::ListingValidateView& view);
  static std::vector<FieldRow> details(const domain::ListingValidateView&) { return {}; }
};

template <>
struct AlternativeForm<domain::ListingMutation> {
  static constexpr std::string_view command_name = "listing publish";
  static Rendered render(OutputBuffer& buffer, const domain::ListingMutationView& view);
  static std::vector<FieldRow> details(const domain::ListingMutationView&) { return {}; }
};

}  // namespace fenwold::render
