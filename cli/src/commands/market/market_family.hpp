#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/shared_args.hpp"
#include "commands/family.hpp"
#include "commands/market/find_forms.hpp"
#include "commands/market/find_views.hpp"
#include "services/replica/sync_views.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"
#include "output/post_process.hpp"
#include "output/streamed_list.hpp"
#include "forms/listing_get_forms.hpp"
#include "services/listing/listing_get_views.hpp"

// `find` and the `market` family. `market update` reports as the sync
// actions do; `market view` shows a listing as `listing get` does.
namespace fenwold::commands::market {

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct MarketCommand {
  struct Update {};
  struct Search {
    cli::FindArgs args;
  };
  struct View {
    cli::RecordKeyArgs args;
  };
  std::variant<Update, Search, View> value{};
};

// The group record: the chosen subcommand.
struct MarketArgs {
  MarketCommand command;
};

using Find = output::Alternative<struct FindTag, FindView>;
using MarketSearch = output::Alternative<struct MarketSearchTag, FindView>;
using MarketUpdate = output::Alternative<struct MarketUpdateTag, services::replica::SyncActionView>;
using MarketView = output::Alternative<struct MarketViewTag, services::listing::ListingGetView>;

using FindCommandResults = output::AlternativeList<Find>;
using FindCommandOutput = output::FamilyOutput<FindCommandResults>;
using FindCommandResult = output::FamilyResult<FindCommandResults>;
using MarketResults = output::AlternativeList<MarketSearch, MarketUpdate, MarketView>;
using MarketOutput = output::FamilyOutput<MarketResults>;
using MarketResult = output::FamilyResult<MarketResults>;

extern const Family<cli::FindArgs, FindCommandResults> find_family;
extern const Family<MarketArgs, MarketResults> market_family;

// The handlers the tests run directly.

// `find`: the search's view; unconfigured (exit 3) without a replica.
FindCommandResult find(const fenwold::config::RuntimeConfig& config,
                       const fenwold::config::Environment& environment, const cli::FindArgs& args);
// `market search`: the search with the market's next steps.
MarketResult run_search(const fenwold::config::RuntimeConfig& config,
                        const fenwold::config::Environment& environment, const cli::FindArgs& args);
// `market update`: the answer of `sync pull` with the market's next steps.
MarketResult update(const fenwold::config::RuntimeConfig& config,
                    const fenwold::config::Environment& environment);

// `find` and `market search` show one view the same way.
struct SearchForm {
  static output::Rendered render_around_middle(output::OutputBuffer& before,
                                               output::OutputBuffer& after, const FindView& view) {
    return render_market_search(before, after, view);
  }
  static const output::CleanedBlocks& cleaned_middle(const FindView& view) {
    return view.results.texts.human;
  }
  static std::vector<output::FieldRow> details(const FindView& view) {
    return search_details(view);
  }
  static std::optional<std::string> quiet_line(const FindView& view) {
    return search_quiet_line(view);
  }
  static output::StreamedList streamed_list(const FindView& view) {
    return search_results_list(view);
  }
};

}  // namespace fenwold::commands::market

// How `find`, `market search`, `market update` and `market view` are
// rendered.
namespace fenwold::output {

template <>
struct AlternativeForm<commands::market::Find> : commands::market::SearchForm {};

template <>
struct AlternativeForm<commands::market::MarketSearch> : commands::market::SearchForm {};

template <>
struct AlternativeForm<commands::market::MarketUpdate> {
  static Rendered render(OutputBuffer& buffer, const services::replica::SyncActionView& view);
  static std::vector<FieldRow> details(const services::replica::SyncActionView&) { return {}; }
};

template <>
struct AlternativeForm<commands::market::MarketView> : forms::ListingLookupForm {};

}  // namespace fenwold::output
