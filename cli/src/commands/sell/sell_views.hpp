/*
 * Defines what the `sell` commands report: state enums with their words, one view per kind of
 * result, and the JSON description of each. Command code fills a view, after which the terminal
 * forms read its members directly and the JSON side goes through the codecs and schemas at the
 * end. outcome_of turns the states defined here into a command outcome. A new view member
 * therefore needs a schema entry to appear in JSON, and a form change to appear on the terminal.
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
#include "services/listing/listing_views.hpp"

// The results of the `sell` commands: the seller's short road over the
// same listing drafts, with the offer, price and stock in words.
namespace fenwold::commands::sell {

enum class SellAddState { draft_saved };
// The number in the type is the count of words, so it grows with the enum. The words are what JSON
// output carries, and changing one changes that output for its readers.
inline constexpr platform::json::EnumWords<SellAddState, 1> sell_add_state_words{{
    {SellAddState::draft_saved, "draft_saved"},
}};

inline output::CommandOutcome outcome_of(SellAddState state) {
  switch (state) {
    case SellAddState::draft_saved:
      return output::CommandOutcome::Success;
  }
  // Not reachable for a valid enumerator; a state added without a case above would run into
  // undefined behaviour here.
  std::unreachable();
}

enum class SellShowState { ready };
inline constexpr platform::json::EnumWords<SellShowState, 1> sell_show_state_words{{
    {SellShowState::ready, "ready"},
}};

inline output::CommandOutcome outcome_of(SellShowState state) {
  switch (state) {
    case SellShowState::ready:
      return output::CommandOutcome::Success;
  }
  std::unreachable();
}

enum class SellCheckState { ready, invalid };
// Both words need an entry, since the codec below works from this table alone.
inline constexpr platform::json::EnumWords<SellCheckState, 2> sell_check_state_words{{
    {SellCheckState::ready, "ready"},
    {SellCheckState::invalid, "invalid"},
}};

// An invalid draft is the check's answer, not its failure.
inline output::CommandOutcome outcome_of(SellCheckState state) {
  switch (state) {
    case SellCheckState::ready:
    case SellCheckState::invalid:
      return output::CommandOutcome::Success;
  }
  std::unreachable();
}

// Dry run: nothing was written.
enum class SellDraftMutationState { updated, dry_run };
inline constexpr platform::json::EnumWords<SellDraftMutationState, 2>
    sell_draft_mutation_state_words{{
        {SellDraftMutationState::updated, "updated"},
        {SellDraftMutationState::dry_run, "dry_run"},
    }};

// A dry run counts as success as much as a real update does: it did what was asked.
inline output::CommandOutcome outcome_of(SellDraftMutationState state) {
  switch (state) {
    case SellDraftMutationState::updated:
    case SellDraftMutationState::dry_run:
      return output::CommandOutcome::Success;
  }
  std::unreachable();
}

// Owns all its text, so it stays usable after the draft it describes is gone. An absent optional
// drops out of the JSON.
struct SellAddView {
  SellAddState state{};
  // Reaches JSON only; the terminal forms don't print it.
  std::string source{};
  std::string file{};
  std::optional<std::string> product_key{};
  std::optional<std::string> title{};
  std::optional<std::string> offer{};
  std::optional<std::string> price{};
  std::optional<std::string> stock{};
  // This and the next two form the "Defaults" block on the terminal, apart from the draft's own
  // rows.
  std::optional<std::string> farm_name{};
  std::optional<std::string> delivery_method{};
  std::optional<std::string> location_primary{};
  std::optional<std::string> reason{};
  std::vector<std::string> actions{};
};

// Close to SellAddView, but with the category and without the farm name.
struct SellShowView {
  SellShowState state{};
  std::string source{};
  std::string file{};
  std::optional<std::string> product_key{};
  std::optional<std::string> title{};
  std::optional<std::string> category{};
  std::optional<std::string> offer{};
  std::optional<std::string> price{};
  std::optional<std::string> stock{};
  std::optional<std::string> delivery_method{};
  std::optional<std::string> location_primary{};
  std::optional<std::string> reason{};
  std::vector<std::string> actions{};
};

// The state decides the command outcome and `valid` decides the printed text, so whoever fills the
// view has to keep the two in step.
struct SellCheckView {
  SellCheckState state{};
  std::string source{};
  std::string file{};
  // Starts out false while a value-initialised state is `ready`, the first enumerator; a filled
  // view must set both.
  bool valid = false;
  std::optional<std::string> product_key{};
  std::optional<std::string> seller_pubkey{};
  std::optional<std::string> farm_ref{};
  // Printed for an invalid draft only, one row per issue; the three optional values above are
  // printed for a valid one.
  std::vector<services::listing::ListingValidationIssueView> issues{};
  std::vector<std::string> actions{};
};

// `sell reprice` and `sell restock`.
struct SellDraftMutationView {
  // Value-initialised to `updated`, so a dry run has to be set explicitly.
  SellDraftMutationState state{};
  std::string operation{};  // "reprice" or "restock"
  std::string source{};
  std::string file{};
  std::optional<std::string> product_key{};
  std::string changed_label{};  // "Price" or "Stock"
  // Already worded for display: the form prints it beside the label without changing it.
  std::string changed_value{};
  std::vector<std::string> actions{};
};

// `sell publish`, `sell update` and `sell pause`.
struct SellMutationView {
  // Steers the terminal output through its `own` member: a failure, a dry run, or else a report of
  // the job.
  services::listing::ListingMutationStatus state{};
  std::string operation{};  // "publish", "update" or "pause"
  std::string source{};
  std::string file{};
  std::optional<std::string> product_key{};
  std::string listing_addr{};
  // This flag and the next go to JSON, while the terminal form looks at the state instead, so they
  // must agree with it.
  bool dry_run = false;
  bool deduplicated = false;
  std::optional<std::string> publish_mode{};  // "runtime_bridge"
  // The job's id, status and event are each optional; with all three absent the terminal shows no
  // "Job" block.
  std::optional<std::string> job_id{};
  std::optional<std::string> job_status{};
  std::optional<std::string> event_id{};
  // The terminal prints this only in a failure notice, whereas JSON carries it whenever it is set.
  std::optional<std::string> reason{};
  std::vector<std::string> actions{};
};

}  // namespace fenwold::commands::sell

namespace fenwold::platform::json {

// These specialisations stand before the schemas because a template must be specialised before its
// first use would instantiate the general one. SellAddState::draft_saved, for example, corresponds
// to "draft_saved".
template <>
struct Codec<commands::sell::SellAddState>
    : WordEnumCodec<commands::sell::SellAddState, commands::sell::sell_add_state_words> {};
template <>
struct Codec<commands::sell::SellShowState>
    : WordEnumCodec<commands::sell::SellShowState, commands::sell::sell_show_state_words> {};
template <>
struct Codec<commands::sell::SellCheckState>
    : WordEnumCodec<commands::sell::SellCheckState, commands::sell::sell_check_state_words> {};
template <>
struct Codec<commands::sell::SellDraftMutationState>
    : WordEnumCodec<commands::sell::SellDraftMutationState,
                    commands::sell::sell_draft_mutation_state_words> {};

// Pairs each JSON key with a member pointer: renaming a member breaks the build, while the key
// stays as written. A draft without a title has no "title" key at all, and an empty action list
// leaves out "actions".
template <>
struct RecordSchema<commands::sell::SellAddView> {
  using View = commands::sell::SellAddView;
  static constexpr std::string_view name = "SellAddView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("file", &View::file),
      field("product_key", &View::product_key).omit_if_absent(),
      field("title", &View::title).omit_if_absent(),
      field("offer", &View::offer).omit_if_absent(),
      field("price", &View::price).omit_if_absent(),
      field("stock", &View::stock).omit_if_absent(),
      field("farm_name", &View::farm_name).omit_if_absent(),
      field("delivery_method", &View::delivery_method).omit_if_absent(),
      field("location_primary", &View::location_primary).omit_if_absent(),
      field("reason", &View::reason).omit_if_absent(),
      field("actions", &View::actions).omit_if_empty()};
};

template <>
struct RecordSchema<commands::sell::SellShowView> {
  using View = commands::sell::SellShowView;
  static constexpr std::string_view name = "SellShowView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("file", &View::file),
      field("product_key", &View::product_key).omit_if_absent(),
      field("title", &View::title).omit_if_absent(),
      field("category", &View::category).omit_if_absent(),
      field("offer", &View::offer).omit_if_absent(),
      field("price", &View::price).omit_if_absent(),
      field("stock", &View::stock).omit_if_absent(),
      field("delivery_method", &View::delivery_method).omit_if_absent(),
      field("location_primary", &View::location_primary).omit_if_absent(),
      field("reason", &View::reason).omit_if_absent(),
      field("actions", &View::actions).omit_if_empty()};
};

// `valid` has no omission rule, so false is written too. A ready draft gives "valid" as true and
// no "issues" key, since an empty list is left out.
template <>
struct RecordSchema<commands::sell::SellCheckView> {
  using View = commands::sell::SellCheckView;
  static constexpr std::string_view name = "SellCheckView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("file", &View::file),
      field("valid", &View::valid),
      field("product_key", &View::product_key).omit_if_absent(),
      field("seller_pubkey", &View::seller_pubkey).omit_if_absent(),
      field("farm_ref", &View::farm_ref).omit_if_absent(),
      field("issues", &View::issues).omit_if_empty(),
      field("actions", &View::actions).omit_if_empty()};
};

// The label and value of the change are plain strings without an omission rule, so both keys
// appear even if the text is empty.
template <>
struct RecordSchema<commands::sell::SellDraftMutationView> {
  using View = commands::sell::SellDraftMutationView;
  static constexpr std::string_view name = "SellDraftMutationView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("operation", &View::operation),
      field("source", &View::source),
      field("file", &View::file),
      field("product_key", &View::product_key).omit_if_absent(),
      field("changed_label", &View::changed_label),
      field("changed_value", &View::changed_value),
      field("actions", &View::actions).omit_if_empty()};
};

// "dry_run" and "deduplicated" are written even when false, so a reader need not treat a missing
// key as false. The job keys are left out when the mutation brought no such value.
template <>
struct RecordSchema<commands::sell::SellMutationView> {
  using View = commands::sell::SellMutationView;
  static constexpr std::string_view name = "SellMutationView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("operation", &View::operation),
      field("source", &View::source),
      field("file", &View::file),
      field("product_key", &View::product_key).omit_if_absent(),
      field("listing_addr", &View::listing_addr),
      field("dry_run", &View::dry_run),
      field("deduplicated", &View::deduplicated),
      field("publish_mode", &View::publish_mode).omit_if_absent(),
      field("job_id", &View::job_id).omit_if_absent(),
      field("job_status", &View::job_status).omit_if_absent(),
      field("event_id", &View::event_id).omit_if_absent(),
      field("reason", &View::reason).omit_if_absent(),
      field("actions", &View::actions).omit_if_empty()};
};

}  // namespace fenwold::platform::json
