/*
 * Defines the answer to a lookup of a single listing, and how that answer becomes JSON and a
 * command outcome. The state drives the rest: it selects the outcome, is written as a word, and
 * tells which optional fields to expect. The schema at the end ties members to JSON keys and
 * leaves out those that are unset, so one view type serves all three states.
 */
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/word_enum.hpp"
#include "output/command_outcome.hpp"
#include "output/layout_records.hpp"
#include "services/listing/replica_listing_views.hpp"

namespace fenwold::services::listing {

// A new state needs a row in the word table, with its size raised, and a case in outcome_of.
enum class ListingGetState { ready, missing, unconfigured };
inline constexpr platform::json::EnumWords<ListingGetState, 3> listing_get_state_words{{
    {ListingGetState::ready, "ready"},
    {ListingGetState::missing, "missing"},
    {ListingGetState::unconfigured, "unconfigured"},
}};

// A listing that is not there is still an answer.
inline output::CommandOutcome outcome_of(ListingGetState state) {
  switch (state) {
    case ListingGetState::ready:
    case ListingGetState::missing:
      return output::CommandOutcome::Success;
    case ListingGetState::unconfigured:
      return output::CommandOutcome::Unconfigured;
  }
  // The switch has no default, so a compiler can warn about an unhandled state; actually arriving
  // here is undefined behaviour.
  std::unreachable();
}

// One listing of the local replica, looked up by its id or product key;
// the listing fields are present only in state ready.
struct ListingGetView {
  // Value initialisation gives the first enumerator, `ready`, so code building a view must set the
  // state itself.
  ListingGetState state{};
  std::string source{};
  std::string lookup{};  // the id or key as given
  std::optional<std::string> listing_id{};
  std::optional<std::string> product_key{};
  std::optional<std::string> title{};
  std::optional<std::string> category{};
  std::optional<std::string> description{};
  std::optional<std::string> location_primary{};
  // Amount and price are grouped views, each present or absent as a whole.
  std::optional<output::FindQuantityView> available{};
  std::optional<output::FindPriceView> price{};
  FindResultProvenanceView provenance{};
  // Says why there is no listing; unset in state ready.
  std::optional<std::string> reason{};
  // Commands suggested to the user as next steps; an empty list is left out of the JSON.
  std::vector<std::string> actions{};
};

}  // namespace fenwold::services::listing

namespace fenwold::platform::json {

// Makes the state travel as its word, such as "missing", and not as a number.
template <>
struct Codec<services::listing::ListingGetState>
    : WordEnumCodec<services::listing::ListingGetState,
                    services::listing::listing_get_state_words> {};

// A missing listing, for example, is written with `state`, `source`, `lookup`, `provenance`,
// `reason` and `actions`, and none of the listing keys. A member added to the view also needs a
// field here to appear in the output.
template <>
struct RecordSchema<services::listing::ListingGetView> {
  using View = services::listing::ListingGetView;
  static constexpr std::string_view name = "ListingGetView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("lookup", &View::lookup),
      field("listing_id", &View::listing_id).omit_if_absent(),
      field("product_key", &View::product_key).omit_if_absent(),
      field("title", &View::title).omit_if_absent(),
      field("category", &View::category).omit_if_absent(),
      field("description", &View::description).omit_if_absent(),
      field("location_primary", &View::location_primary).omit_if_absent(),
      field("available", &View::available).omit_if_absent(),
      field("price", &View::price).omit_if_absent(),
      field("provenance", &View::provenance),
      field("reason", &View::reason).omit_if_absent(),
      field("actions", &View::actions).omit_if_empty()};
};

}  // namespace fenwold::platform::json
