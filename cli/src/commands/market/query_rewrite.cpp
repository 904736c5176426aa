/*
 * Gets a rewritten query from the search service, keeps it only if it changes the terms, and turns
 * a kept one into the annotations of a result and of the view.
 */
#include "commands/market/query_rewrite.hpp"

#include <fmt/format.h>

#include "commands/market/find_work.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "services/pemb/pemb_status.hpp"

namespace fenwold::commands::market {

using platform::text::non_empty;

namespace {

constexpr std::string_view rewrite_source = "pemb query_rewrite · local first";

}  // namespace

FindResultPembView AppliedQueryRewrite::to_result_view() const {
  return {FindPembState::query_rewrite_applied, rewritten_query, query_terms};
}

FindPembView AppliedQueryRewrite::to_view() const {
  return {FindPembState::query_rewrite_applied, std::string(rewrite_source), rewritten_query,
          query_terms};
}

std::optional<AppliedQueryRewrite> applied_rewrite(const fenwold::config::RuntimeConfig& config,
                                                   std::string_view query,
                                                   const std::vector<std::string>& typed_terms) {
  auto output = services::pemb::rewrite_query(config, query);
  if (!output) {
    return std::nullopt;
  }
  std::vector<std::string> terms = normalized_terms(output->query_terms);
  // The comparison counts order and repeats: {"eggs", "duck"} against typed {"duck", "eggs"} is a
  // change and is kept.
  if (terms.empty() || terms == typed_terms) {
    return std::nullopt;
  }
  // Must run before `terms` is moved below, since the fallback joins them: {"fresh", "eggs"} with
  // a blank text gives "fresh eggs".
  std::string rewritten = non_empty(output->rewritten_text)
                              .value_or(fmt::format("{}", fmt::join(terms, " ")));
  return AppliedQueryRewrite{std::move(rewritten), std::move(terms)};
}

}  // namespace fenwold::commands::market
