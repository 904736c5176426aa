#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "fenwold_replica_db/rows.hpp"
#include "fenwold_sql_core/sql_executor.hpp"

// Rows read from the statement straight into records, for queries whose
// rows are too many to write out as JSON and read back. The records are
// the ones query_raw and read_rows would give: a row is read directly only
// where its values map one to one onto the record's fields (TEXT that is
// UTF-8 into text, INTEGER into whole numbers in range, finite REAL or
// INTEGER into floats, NULL into absent optionals). Any other row sends
// the statement through query_raw and read_rows again, so a row that does
// not fit its record fails with the very same SerializationError.
namespace fenwold_replica_db::direct_rows {

namespace detail {

using fenwold_sql_core::SqlColumnType;
using fenwold_sql_core::SqlRow;

inline bool read_column(const SqlRow& row, int index, std::string& out) {
  if (row.column_type(index) != SqlColumnType::text) {
    return false;
  }
  out.assign(row.text(index));
  return true;
}

inline bool read_column(const SqlRow& row, int index, std::int64_t& out) {
  if (row.column_type(index) != SqlColumnType::integer) {
    return false;
  }
  out = row.integer(index);
  return true;
}

inline bool read_column(const SqlRow& row, int index, std::uint32_t& out) {
  if (row.column_type(index) != SqlColumnType::integer) {
    return false;
  }
  const std::int64_t number = row.integer(index);
  if (number < 0 || number > std::numeric_limits<std::uint32_t>::max()) {
    return false;
  }
  out = static_cast<std::uint32_t>(number);
  return true;
}

// JSON reads an integer into a float the way this cast does.
inline bool read_column(const SqlRow& row, int index, double& out) {
  switch (row.column_type(index)) {
    case SqlColumnType::integer:
      out = static_cast<double>(row.integer(index));
      return true;
    case SqlColumnType::real:
      out = row.real(index);
      return std::isfinite(out);
    default:
      return false;
  }
}

template <class T>
bool read_column(const SqlRow& row, int index, std::optional<T>& out) {
  if (index < 0 || row.column_type(index) == SqlColumnType::null) {
    out.reset();
    return true;
  }
  return read_column(row, index, out.emplace());
}

// The fields' column indexes: the last column carrying the field's key, as
// in a JSON row, or -1 when there is none.
template <class Row>
auto column_indexes(const SqlRow& row) {
  constexpr auto& fields = fenwold::platform::json::RecordSchema<Row>::fields;
  constexpr std::size_t count =
      fenwold::platform::json::field_count_v<std::remove_cvref_t<decltype(fields)>>;
  std::array<std::string_view, count> keys = fenwold::platform::json::apply_fields(
      [](const auto&... field) { return std::array{field.key...}; }, fields);
  std::array<int, count> indexes;
  indexes.fill(-1);
  for (int column = 0; column < row.column_count(); ++column) {
    for (std::size_t at = 0; at < count; ++at) {
      if (keys[at] == row.column_name(column)) {
        indexes[at] = column;
      }
    }
  }
  return indexes;
}

// The record's fields must all be plain: no aliases, no codec of their
// own, no default for a missing key, in a table that accepts extra keys.
template <class Row>
constexpr bool plain_schema() {
  using Schema = fenwold::platform::json::RecordSchema<Row>;
  if constexpr (requires { Schema::closed; }) {
    if (Schema::closed) {
      return false;
    }
  }
  return fenwold::platform::json::apply_fields(
      [](const auto&... field) {
        return ((field.aliases.empty() && !field.defaulted &&
                 std::is_same_v<typename std::remove_cvref_t<decltype(field)>::codec,
                                fenwold::platform::json::Codec<
                                    typename std::remove_cvref_t<decltype(field)>::member_type>>) &&
                ...);
      },
      Schema::fields);
}

struct SeenColumn {
  SqlColumnType type;
  std::string_view text;  // Of a TEXT column
};

// `row` with each column's type and text read from the statement once, in
// `columns`: the UTF-8 check and then the fields look at every one again.
class SeenRow final : public SqlRow {
 public:
  SeenRow(const SqlRow& row, std::vector<SeenColumn>& columns) : row_(row), columns_(columns) {
    columns.clear();
    for (int column = 0; column < row.column_count(); ++column) {
      const SqlColumnType type = row.column_type(column);
      columns.push_back(
          {type, type == SqlColumnType::text ? row.text(column) : std::string_view()});
    }
  }

  int column_count() const override { return static_cast<int>(columns_.size()); }
  std::string_view column_name(int index) const override { return row_.column_name(index); }
  SqlColumnType column_type(int index) const override { return columns_[index].type; }
  std::int64_t integer(int index) const override { return row_.integer(index); }
  double real(int index) const override { return row_.real(index); }
  std::string_view text(int index) const override {
    return columns_[index].type == SqlColumnType::text ? columns_[index].text : row_.text(index);
  }

 private:
  const SqlRow& row_;
  const std::vector<SeenColumn>& columns_;
};

// One field from its column; a required field without a column does not map.
template <class Field, class Row>
bool read_field(const SqlRow& row, int index, const Field& field, Row& record) {
  if (index < 0 && !Field::optional) {
    return false;
  }
  return read_column(row, index, record.*field.member);
}

// One row into `record`; false when any value does not map directly.
template <class Row, class Indexes, std::size_t... I>
bool read_record(const SqlRow& row, const Indexes& indexes, Row& record,
                 std::index_sequence<I...>) {
  for (int column = 0; column < row.column_count(); ++column) {
    if (row.column_type(column) == SqlColumnType::text &&
        !fenwold::platform::text::is_valid_utf8(row.text(column))) {
      return false;  // query_raw refuses the row; let it say so
    }
  }
  constexpr auto& fields = fenwold::platform::json::RecordSchema<Row>::fields;
  return (read_field(row, indexes[I], fenwold::platform::json::field_at<I>(fields), record) &&
          ...);
}

}  // namespace detail

// Reads the rows of one statement into Rows, for callers that step the
// statement themselves and choose which rows to read. A row read returns
// the record query_raw and read_rows would give for it; a row that does not
// map directly is left to the JSON road, which alone can say what it holds.
template <class Row>
class RowReader {
 public:
  RowReader() { static_assert(detail::plain_schema<Row>()); }

  // The record of `row`, or none when a value does not map directly.
  // Every row passed must come from the same statement.
  std::optional<Row> read(const fenwold_sql_core::SqlRow& row) {
    if (!indexes_) {
      indexes_ = detail::column_indexes<Row>(row);
    }
    Row record{};
    if (!detail::read_record(detail::SeenRow(row, columns_), *indexes_, record,
                             std::make_index_sequence<std::tuple_size_v<Indexes>>())) {
      return std::nullopt;
    }
    return record;
  }

 private:
  using Indexes = decltype(detail::column_indexes<Row>(std::declval<const detail::SqlRow&>()));
  std::optional<Indexes> indexes_;  // From the first row: every row has the same columns
  std::vector<detail::SeenColumn> columns_{};  // The row being read
};

// Every row of the statement as a Row, handed to `on_row` (Row&& →
// void) in order, one at a time, so no list of them is held: the rows and
// the failures of query_raw followed by read_rows. On a failure the rows
// handed over so far are to be dropped.
template <class Row, class OnRow>
std::expected<void, fenwold_sql_core::SqlError> for_each_row(
    fenwold_sql_core::SqlExecutor& executor, std::string_view sql, std::string_view params,
    OnRow&& on_row) {
  RowReader<Row> reader;
  std::size_t handed = 0;
  auto taken = executor.query_each(sql, params, [&](const detail::SqlRow& row) {
    std::optional<Row> record = reader.read(row);
    if (!record) {
      return false;
    }
    on_row(std::move(*record));
    ++handed;
    return true;
  });
  if (!taken) {
    return std::unexpected(std::move(taken).error());
  }
  if (*taken) {
    return {};
  }
  // A row that does not map directly: the JSON road gives its failure, or
  // the rows from it on.
  auto text = executor.query_raw(sql, params);
  if (!text) {
    return std::unexpected(std::move(text).error());
  }
  auto rows = read_rows<Row>(*text);
  if (!rows) {
    return std::unexpected(std::move(rows).error());
  }
  for (std::size_t at = handed; at < rows->size(); ++at) {
    on_row(std::move((*rows)[at]));
  }
  return {};
}

// Every row of the statement as a Row, as for_each_row reads them.
template <class Row>
std::expected<std::vector<Row>, fenwold_sql_core::SqlError> query_rows(
    fenwold_sql_core::SqlExecutor& executor, std::string_view sql, std::string_view params) {
  std::vector<Row> rows;
  auto read = for_each_row<Row>(executor, sql, params,
                                [&rows](Row&& row) { rows.push_back(std::move(row)); });
  if (!read) {
    return std::unexpected(std::move(read).error());
  }
  return rows;
}

}  // namespace fenwold_replica_db::direct_rows
