#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "services/replica/sync_views.hpp"
#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/word_enum.hpp"
#include "output/command_outcome.hpp"
#include "output/layout_records.hpp"
#include "output/post_process.hpp"
#include "error/runtime_error.hpp"
#include "output/text_blocks.hpp"
#include "services/listing/replica_listing_views.hpp"

namespace fenwold::commands::market {

// A search carries a rewrite only when the search service applied one.
enum class FindPembState { query_rewrite_applied };
inline constexpr platform::json::EnumWords<FindPembState, 1> find_pemb_state_words{{
    {FindPembState::query_rewrite_applied, "query_rewrite_applied"},
}};

// The query rewrite of one search, as the search service reported it.
struct FindPembView {
  FindPembState state{};
  std::string source{};
  std::string rewritten_query{};
  std::vector<std::string> query_terms{};
};

// The same rewrite repeated on each result.
struct FindResultPembView {
  FindPembState state{};
  std::string rewritten_query{};
  std::vector<std::string> query_terms{};
};

// One product found; also one NDJSON line of `find` and `market search`.
struct FindResultView {
  std::string id{};
  std::string product_key{};
  std::string title{};
  std::string category{};
  std::optional<std::string> summary{};
  std::optional<std::string> location_primary{};
  output::FindQuantityView available{};
  output::FindPriceView price{};
  services::listing::FindResultProvenanceView provenance{};
  std::optional<FindResultPembView> pemb{};
};

// The texts a search's results were written into as each row was read,
// in the output forms the command was asked for, so that no list of result
// records is held however many products match.
struct FindResultTexts {
  output::CleanedBlocks human{};  // The result blocks of the human text, cleaned
  output::TextBlocks keys{};      // Each product key and "\n", for quiet output
  output::TextBlocks pretty_items{};  // The items of the pretty view's list
  output::TextBlocks lines{};     // One compact JSON line per result not yet written out
};

// Where a search hands each result as it reads it, in order: a sink that
// the rendering provides writes it into the texts of the output's form.
class FindResultSink {
 public:
  virtual ~FindResultSink() = default;
  // Writes one result; a failure ends the search with it.
  virtual std::expected<void, error::RuntimeError> add(const FindResultView& result) = 0;
  // The texts of the results added; the sink is empty afterwards.
  virtual FindResultTexts take() = 0;
};

// The results of one search.
struct FindResults {
  std::uint64_t count = 0;
  std::optional<FindResultView> first{};  // The market's next steps name it
  FindResultTexts texts{};

  bool empty() const { return count == 0; }
  const FindResultView& front() const { return *first; }
};

enum class FindState { ready, empty, unconfigured };
inline constexpr platform::json::EnumWords<FindState, 3> find_state_words{{
    {FindState::ready, "ready"},
    {FindState::empty, "empty"},
    {FindState::unconfigured, "unconfigured"},
}};

// Finding nothing is still an answer.
inline output::CommandOutcome outcome_of(FindState state) {
  switch (state) {
    case FindState::ready:
    case FindState::empty:
      return output::CommandOutcome::Success;
    case FindState::unconfigured:
      return output::CommandOutcome::Unconfigured;
  }
  std::unreachable();
}

struct FindView {
  FindState state{};
  std::string source{};
  std::string query{};  // the words joined by single blanks
  std::uint64_t count = 0;
  std::uint64_t relay_count = 0;
  std::string replica_db{};  // the replica file's path
  services::replica::SyncFreshnessView freshness{};
  FindResults results{};
  std::optional<FindPembView> pemb{};
  std::optional<std::string> reason{};
  std::vector<std::string> actions{};
};

}  // namespace fenwold::commands::market

namespace fenwold::platform::json {

template <>
struct Codec<commands::market::FindPembState>
    : WordEnumCodec<commands::market::FindPembState, commands::market::find_pemb_state_words> {};
template <>
struct Codec<commands::market::FindState>
    : WordEnumCodec<commands::market::FindState, commands::market::find_state_words> {};

template <>
struct RecordSchema<commands::market::FindPembView> {
  using View = commands::market::FindPembView;
  static constexpr std::string_view name = "FindPembView";
  static constexpr FieldList fields{
      field("state", &View::state), field("source", &View::source),
      field("rewritten_query", &View::rewritten_query),
      field("query_terms", &View::query_terms).omit_if_empty()};
};

template <>
struct RecordSchema<commands::market::FindResultPembView> {
  using View = commands::market::FindResultPembView;
  static constexpr std::string_view name = "FindResultPembView";
  static constexpr FieldList fields{
      field("state", &View::state), field("rewritten_query", &View::rewritten_query),
      field("query_terms", &View::query_terms).omit_if_empty()};
};

template <>
struct RecordSchema<commands::market::FindResultView> {
  using View = commands::market::FindResultView;
  static constexpr std::string_view name = "FindResultView";
  static constexpr FieldList fields{
      field("id", &View::id),
      field("product_key", &View::product_key),
      field("title", &View::title),
      field("category", &View::category),
      field("summary", &View::summary).omit_if_absent(),
      field("location_primary", &View::location_primary).omit_if_absent(),
      field("available", &View::available),
      field("price", &View::price),
      field("provenance", &View::provenance),
      field("pemb", &View::pemb).omit_if_absent()};
};

// The view's value holds an empty list where its results go; their text,
// written as they were read, is put between its brackets.
template <>
struct Codec<commands::market::FindResults> {
  static Value write(const commands::market::FindResults&) { return Value(Array{}); }
};

template <>
struct RecordSchema<commands::market::FindView> {
  using View = commands::market::FindView;
  static constexpr std::string_view name = "FindView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("query", &View::query),
      field("count", &View::count),
      field("relay_count", &View::relay_count),
      field("replica_db", &View::replica_db),
      field("freshness", &View::freshness),
      field("results", &View::results),
      field("pemb", &View::pemb).omit_if_absent(),
      field("reason", &View::reason).omit_if_absent(),
      field("actions", &View::actions)};
};

}  // namespace fenwold::platform::json
