/*
 * Answers the row lookups behind farm drafts from memory, after reading each table ahead in one
 * pass instead of running a query per lookup. load marks the keys it expects in each index, then
 * passes over a table and keeps the rows under those keys; rows from one table supply keys
 * expected of the next, so the order of passes matters. The lookup methods use an index when it
 * holds the key as read and otherwise ask finders_, so a key whose rows did not read still gets
 * the finders' answer or error.
 */
#include "fenwold_replica_sync/preloaded_row_source.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "fenwold_replica_db/direct_rows.hpp"
#include "fenwold_replica_db_schema/models/farm_gcs_location.hpp"
#include "fenwold_replica_db_schema/models/plot_gcs_location.hpp"
#include "fenwold_replica_sync/events.hpp"
#include "fenwold_sql_core/utils.hpp"

namespace fenwold_replica_sync {
using fenwold_replica_db::direct_rows::RowReader;
using fenwold_sql_core::SqlColumnType;
using fenwold_sql_core::SqlExecutor;
using fenwold_sql_core::SqlRow;

namespace {

// The index of the last column called `name`, as a row object keeps it,
// or -1.
int column_named(const SqlRow& row, std::string_view name) {
  // The loop goes on past a match: with columns id, name, id the answer for id is 2.
  int found = -1;
  for (int column = 0; column < row.column_count(); ++column) {
    if (row.column_name(column) == name) {
      found = column;
    }
  }
  return found;
}

// A key column's value as `column = ?` with a text value matches it: the
// key columns hold text, so only a TEXT value can equal one, byte for byte.
std::optional<std::string_view> key_text(const SqlRow& row, int column) {
  // A column of -1, as column_named gives for a missing name, yields no key, so the row matches
  // nothing.
  if (column < 0 || row.column_type(column) != SqlColumnType::text) {
    return std::nullopt;
  }
  return row.text(column);
}

// The statement of find_many without a filter.
std::string select_all(std::string_view table) {
  return fenwold_sql_core::utils::build_select_query_with_meta(table, nullptr).sql;
}

// One lookup a table's rows are read for: the key column and the rows of
// the keys expected in it.
template <class Out>
struct KeyedTarget {
  std::string_view key_column;
  // A reference: the pass fills the caller's own index.
  KeyedRows<Out>& rows;
  int at = -1;  // The key column's index, from the first row
};

// first_row fits lookups that answer with a single row, every_row those that return a list.
enum class Reach : bool { every_row, first_row };

// One pass over `table`. A row whose key an index expects is read into it,
// as `convert` turns the record into the index's row, unless `reach` says
// that key takes its first row only; a row that does not read directly
// leaves its key to the finders, and so does a pass that fails.
template <class Row, class Out, std::size_t N, class Convert>
void read_ahead(SqlExecutor& executor, std::string_view table,
                std::array<KeyedTarget<Out>, N> targets, Reach reach, Convert convert) {
  RowReader<Row> reader;
  // The rows of one result share their columns, so the positions are looked up once, on the first
  // row.
  bool columns_known = false;
  auto passed = executor.query_each(select_all(table), "[]", [&](const SqlRow& row) {
    if (!columns_known) {
      for (KeyedTarget<Out>& target : targets) {
        target.at = column_named(row, target.key_column);
      }
      columns_known = true;
    }
    // One slot per target, since a row can be wanted by several indexes, as a claim is by its farm
    // and by its member. Null means the index at that place does not take the row.
    std::array<typename KeyedRows<Out>::Entry*, N> entries{};
    bool reached = false;
    for (std::size_t at = 0; at < N; ++at) {
      const auto key = key_text(row, targets[at].at);
      auto* entry = key ? targets[at].rows.entry(*key) : nullptr;
      // A key already marked unread takes no more rows, as its answer is left to the finders. With
      // first_row, a key that has its row is passed over too, so a later malformed row cannot
      // spoil it.
      if (entry != nullptr && entry->read &&
          (reach == Reach::every_row || entry->rows.empty())) {
        entries[at] = entry;
        reached = true;
      }
    }
    // Unwanted rows are dropped before they are decoded, so a malformed row that no index expects
    // changes no answer.
    if (!reached) {
      return true;
    }
    std::optional<Row> record = reader.read(row);
    for (std::size_t at = 0; at < N; ++at) {
      if (entries[at] == nullptr) {
        continue;
      }
      // One bad row gives up the whole key: a list that merely lacked the row would pass for
      // complete.
      if (!record) {
        entries[at]->mark_unread();
        continue;
      }
      // The record is moved into the last index that wants it and copied for the earlier ones.
      // With both slots set, the first push copies and the second moves; with only the first set,
      // it moves at once.
      const bool last = std::none_of(entries.begin() + at + 1, entries.end(),
                                     [](const auto* later) { return later != nullptr; });
      entries[at]->rows.push_back(convert(last ? std::move(*record) : Row(*record)));
    }
    return true;
  });
  // The pass may have stopped partway, so lists that look filled could be short. Both good and
  // doubtful keys are given up together.
  if (!passed) {
    for (KeyedTarget<Out>& target : targets) {
      target.rows.forget();
    }
  }
}

// The form for one index that stores the table's records unchanged; Row is deduced from the index.
template <class Row>
void read_ahead(SqlExecutor& executor, std::string_view table, std::string_view key_column,
                KeyedRows<Row>& rows, Reach reach = Reach::every_row) {
  read_ahead<Row>(executor, table, std::array{KeyedTarget<Row>{key_column, rows}}, reach,
                  [](Row&& row) { return std::move(row); });
}

// Farm links and plot links are different records, but both are cut down to a RelationRow. The
// whole record is still read first, so a value that does not read in a dropped column also leaves
// the key to the finders.
template <class Link>
void read_links_ahead(SqlExecutor& executor, std::string_view table, std::string_view key_column,
                      KeyedRows<RelationRow>& links) {
  read_ahead<Link>(executor, table, std::array{KeyedTarget<RelationRow>{key_column, links}},
                   Reach::every_row, [](Link&& link) {
                     return RelationRow{std::move(link.gcs_location_id), std::move(link.role)};
                   });
}

// The members of the claims on the expected farm keys: whose claims on
// any farm the membership lists read.
void expect_claiming_members(SqlExecutor& executor,
                             const KeyedRows<models::farm_member_claim::FarmMemberClaim>& by_farm,
                             KeyedRows<models::farm_member_claim::FarmMemberClaim>& by_member) {
  // The column order here fixes the positions 0 and 1 read below.
  const std::string sql = "SELECT farm_pubkey, member_pubkey FROM " +
                          std::string(models::farm_member_claim::table_name) + ";";
  auto passed = executor.query_each(sql, "[]", [&](const SqlRow& row) {
    const auto farm = key_text(row, 0);
    const auto member = key_text(row, 1);
    // This runs before the claims are read, so rows() only tells whether the farm key is expected:
    // an empty list if it is, null if not.
    if (farm && member && by_farm.rows(*farm) != nullptr) {
      by_member.expect(*member);
    }
    return true;
  });
  if (!passed) {
    by_member.forget();
  }
}

// The location each read owner takes: its preferred link's, which is a
// primary link when it has one, as asking for primary links first finds.
void expect_chosen_locations(const KeyedRows<RelationRow>& links,
                             KeyedRows<models::gcs_location::GcsLocation>& locations) {
  // Owners left to the finders are skipped here, and an owner without links has no preferred one,
  // so neither adds a location.
  links.for_each_read([&](const std::vector<RelationRow>& owner_links) {
    if (const RelationRow* chosen = preferred_link(owner_links)) {
      locations.expect(chosen->gcs_location_id);
    }
  });
}

// Only a null from rows() leads to `ask`. An empty list is a real answer, meaning the pass found
// no row for the key. The list is copied out, so the index can answer the same key again.
template <class Row, class Ask>
auto answer(const KeyedRows<Row>& index, const std::string& key, Ask ask)
    -> ReplicaRowSource::Result<std::vector<Row>> {
  if (const std::vector<Row>* rows = index.rows(key)) {
    return *rows;
  }
  return ask();
}

// The single-row form: an empty list becomes nullopt, a successful answer that no such row exists.
template <class Row, class Ask>
auto answer_one(const KeyedRows<Row>& index, const std::string& key, Ask ask)
    -> ReplicaRowSource::Result<std::optional<Row>> {
  if (const std::vector<Row>* rows = index.rows(key)) {
    return rows->empty() ? std::optional<Row>() : std::optional<Row>(rows->front());
  }
  return ask();
}

}  // namespace

// An index must have all its keys expected before the pass that fills it, because rows of
// unexpected keys are dropped. Failed passes are not reported here; their lookups go to the
// finders, which bring their own errors.
PreloadedRowSource PreloadedRowSource::load(SqlExecutor& executor,
                                            const std::vector<models::farm::Farm>& farms) {
  namespace m = models;
  PreloadedRowSource source(executor);
  // Lists hang on the farm's id, but claims and profiles on its pubkey, so farms with the same
  // pubkey share those entries.
  for (const m::farm::Farm& farm : farms) {
    source.plots_by_farm_.expect(farm.id);
    source.tags_by_farm_.expect(farm.id);
    source.members_by_farm_.expect(farm.id);
    source.links_by_farm_.expect(farm.id);
    source.claims_by_farm_.expect(farm.pubkey);
    source.profiles_.expect(farm.pubkey);
  }
  read_ahead(executor, m::plot::table_name, "farm_id", source.plots_by_farm_);
  // Plot ids are known only once the plots are read, so the plot tags and plot links have to come
  // after this.
  source.plots_by_farm_.for_each_read([&](const std::vector<m::plot::Plot>& plots) {
    for (const m::plot::Plot& plot : plots) {
      source.tags_by_plot_.expect(plot.id);
      source.links_by_plot_.expect(plot.id);
    }
  });
  read_ahead(executor, m::farm_tag::table_name, "farm_id", source.tags_by_farm_);
  read_ahead(executor, m::plot_tag::table_name, "plot_id", source.tags_by_plot_);
  read_ahead(executor, m::farm_member::table_name, "farm_id", source.members_by_farm_);
  // Claimants must be known before the claims pass, which fills both indexes at once. If M claims
  // farms A and B and only A was passed in, M is expected here, and the pass then keeps one claim
  // under A and both under M.
  expect_claiming_members(executor, source.claims_by_farm_, source.claims_by_member_);
  using Claim = m::farm_member_claim::FarmMemberClaim;
  read_ahead<Claim>(executor, m::farm_member_claim::table_name,
                    std::array{KeyedTarget<Claim>{"farm_pubkey", source.claims_by_farm_},
                               KeyedTarget<Claim>{"member_pubkey", source.claims_by_member_}},
                    Reach::every_row, [](Claim&& claim) { return std::move(claim); });
  read_links_ahead<m::farm_gcs_location::FarmGcsLocation>(
      executor, m::farm_gcs_location::table_name, "farm_id", source.links_by_farm_);
  read_links_ahead<m::plot_gcs_location::PlotGcsLocation>(
      executor, m::plot_gcs_location::table_name, "plot_id", source.links_by_plot_);
  expect_chosen_locations(source.links_by_farm_, source.locations_);
  expect_chosen_locations(source.links_by_plot_, source.locations_);
  read_ahead(executor, m::gcs_location::table_name, "id", source.locations_, Reach::first_row);
  // Members and claimants need profiles as well as the farms' own keys, so the profile pass waits
  // until both lists are read.
  source.members_by_farm_.for_each_read([&](const std::vector<m::farm_member::FarmMember>& rows) {
    for (const m::farm_member::FarmMember& member : rows) {
      source.profiles_.expect(member.member_pubkey);
    }
  });
  source.claims_by_farm_.for_each_read([&](const std::vector<Claim>& claims) {
    for (const Claim& claim : claims) {
      source.profiles_.expect(claim.member_pubkey);
    }
  });
  read_ahead(executor, m::nostr_profile::table_name, "public_key", source.profiles_,
             Reach::first_row);
  return source;
}

auto PreloadedRowSource::plots(const std::string& farm_id)
    -> Result<std::vector<models::plot::Plot>> {
  return answer(plots_by_farm_, farm_id, [&] { return finders_.plots(farm_id); });
}

auto PreloadedRowSource::farm_tags(const std::string& farm_id)
    -> Result<std::vector<models::farm_tag::FarmTag>> {
  return answer(tags_by_farm_, farm_id, [&] { return finders_.farm_tags(farm_id); });
}

auto PreloadedRowSource::plot_tags(const std::string& plot_id)
    -> Result<std::vector<models::plot_tag::PlotTag>> {
  return answer(tags_by_plot_, plot_id, [&] { return finders_.plot_tags(plot_id); });
}

auto PreloadedRowSource::farm_members(const std::string& farm_id)
    -> Result<std::vector<models::farm_member::FarmMember>> {
  return answer(members_by_farm_, farm_id, [&] { return finders_.farm_members(farm_id); });
}

auto PreloadedRowSource::claims_of_farm(const std::string& farm_pubkey)
    -> Result<std::vector<models::farm_member_claim::FarmMemberClaim>> {
  return answer(claims_by_farm_, farm_pubkey,
                [&] { return finders_.claims_of_farm(farm_pubkey); });
}

auto PreloadedRowSource::claims_of_member(const std::string& member_pubkey)
    -> Result<std::vector<models::farm_member_claim::FarmMemberClaim>> {
  return answer(claims_by_member_, member_pubkey,
                [&] { return finders_.claims_of_member(member_pubkey); });
}

auto PreloadedRowSource::location_links(const std::string& owner_id, const std::string& role,
                                        bool owner_is_plot) -> Result<std::vector<RelationRow>> {
  const std::vector<RelationRow>* links =
      (owner_is_plot ? links_by_plot_ : links_by_farm_).rows(owner_id);
  if (links == nullptr) {
    return finders_.location_links(owner_id, role, owner_is_plot);
  }
  // The index holds links of every role, so the role is applied on each call. For links barn and
  // primary, the role primary gives one link and an empty role gives both.
  std::vector<RelationRow> with_role;
  for (const RelationRow& link : *links) {
    if (role.empty() || link.role == role) {
      with_role.push_back(link);
    }
  }
  return with_role;
}

// load expects only the preferred locations, so the id of another link is looked up by the
// finders.
auto PreloadedRowSource::location(const std::string& id)
    -> Result<std::optional<models::gcs_location::GcsLocation>> {
  return answer_one(locations_, id, [&] { return finders_.location(id); });
}

auto PreloadedRowSource::profile(const std::string& public_key)
    -> Result<std::optional<models::nostr_profile::NostrProfile>> {
  return answer_one(profiles_, public_key, [&] { return finders_.profile(public_key); });
}

}  // namespace fenwold_replica_sync
