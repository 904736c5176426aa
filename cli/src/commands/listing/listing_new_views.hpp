/*
 * Defines what a successful `listing new` reports and how that is written as JSON. The view holds
 * a state, the written file and the seller's details, and the schema at the end maps its members
 * to field names. The state has one table of words, which its codec uses, and outcome_of turns the
 * same state into the command's outcome.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/word_enum.hpp"
#include "output/command_outcome.hpp"

// The result of `listing new`.
namespace fenwold::commands::listing {

enum class ListingNewState { draft_created };
// The size argument has to match the number of entries, so a new state means changing the 1 as
// well as adding its word.
inline constexpr platform::json::EnumWords<ListingNewState, 1> listing_new_state_words{{
    {ListingNewState::draft_created, "draft created"},
}};

// The switch has no default, which lets a compiler warn when a state is added without an outcome.
// Reaching std::unreachable is undefined behaviour, so only declared states may be passed in.
inline output::CommandOutcome outcome_of(ListingNewState state) {
  switch (state) {
    case ListingNewState::draft_created:
      return output::CommandOutcome::Success;
  }
  std::unreachable();
}

// Member order matters: new_draft fills this with designated initializers, which must follow the
// order of declaration.
struct ListingNewView {
  ListingNewState state{};
  std::string source{};
  std::string file{};
  std::optional<std::string> listing_id{};
  std::optional<std::string> selected_account_id{};
  std::optional<std::string> seller_pubkey{};
  std::optional<std::string> farm_d_tag{};
  std::optional<std::string> delivery_method{};
  std::optional<std::string> location_primary{};
  std::optional<std::string> reason{};
  std::vector<std::string> actions{};
};

}  // namespace fenwold::commands::listing

namespace fenwold::platform::json {

template <>
struct Codec<commands::listing::ListingNewState>
    : WordEnumCodec<commands::listing::ListingNewState,
                    commands::listing::listing_new_state_words> {};

template <>
struct RecordSchema<commands::listing::ListingNewView> {
  using View = commands::listing::ListingNewView;
  static constexpr std::string_view name = "ListingNewView";
  // State, source and file are written in every case. An optional without a value, or an empty
  // action list, leaves its key out instead of writing null or [].
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("file", &View::file),
      field("listing_id", &View::listing_id).omit_if_absent(),
      field("selected_account_id", &View::selected_account_id).omit_if_absent(),
      field("seller_pubkey", &View::seller_pubkey).omit_if_absent(),
      field("farm_d_tag", &View::farm_d_tag).omit_if_absent(),
      field("delivery_method", &View::delivery_method).omit_if_absent(),
      field("location_primary", &View::location_primary).omit_if_absent(),
      field("reason", &View::reason).omit_if_absent(),
      field("actions", &View::actions).omit_if_empty()};
};

}  // namespace fenwold::platform::json
