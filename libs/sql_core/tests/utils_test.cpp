/*
 * Checks the SELECT builder and the bind conversion through the JSON text they produce. Each
 * filter is parsed from text, built into a query and compared both as SQL and as parameters, so a
 * condition paired with the wrong value would show.
 */
#include "fenwold_sql_core/utils.hpp"

#include <gtest/gtest.h>

#include "fenwold/platform/json/json.hpp"

namespace fenwold_sql_core::utils {
namespace {
namespace json = fenwold::platform::json;

// Parses any JSON value, not just an object; the text must be valid, since the result is
// dereferenced unchecked.
json::Value object_of(std::string_view text) { return *json::parse(text); }

TEST(SelectQueryBuilderTest, ConditionsFollowKeyByteOrderAndSkipNulls) {
  struct Case {
    std::string_view filter;  // Empty: no filter
    std::string_view sql;
    std::string_view params;
  };
  // The keys are given out of order on purpose: "content_hash" precedes "created_at" because 'o'
  // sorts before 'r', and the parameters move with their keys. An empty string still makes a
  // condition; only null is skipped.
  const Case cases[] = {
      {"", "SELECT * FROM farm_tag;", "[]"},
      {R"({"id":null,"tag":null})", "SELECT * FROM farm_tag;", "[]"},
      {R"({"pubkey":"P","kind":30340,"key":null})",
       "SELECT * FROM farm_tag WHERE kind = ? AND pubkey = ?;", R"([30340,"P"])"},
      {R"({"role":"primary","farm_id":"F"})",
       "SELECT * FROM farm_tag WHERE farm_id = ? AND role = ?;", R"(["F","primary"])"},
      {R"({"created_at":"c","content_hash":"h"})",
       "SELECT * FROM farm_tag WHERE content_hash = ? AND created_at = ?;", R"(["h","c"])"},
      {R"({"tag":""})", "SELECT * FROM farm_tag WHERE tag = ?;", R"([""])"},
  };
  for (const Case& c : cases) {
    const json::Value filter = c.filter.empty() ? json::Value() : object_of(c.filter);
    const SelectQuery query =
        build_select_query_with_meta("farm_tag", c.filter.empty() ? nullptr : &filter);
    EXPECT_EQ(query.sql, c.sql) << c.filter;
    EXPECT_EQ(*to_params_json(query.bind_values), c.params) << c.filter;
  }
}

TEST(BindValueTest, FilterValuesBecomeBindValues) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  const Case cases[] = {{"true", "1"},   {"false", "0"},       {"12", "12"},  {"1.5", "1.5"},
                        {"\"s\"", "\"s\""}, {"null", "null"}, {"[1]", "null"}, {"{}", "null"}};
  for (const Case& c : cases) {
    EXPECT_EQ(json::write_compact(to_db_bind_value(object_of(c.in))), c.out) << c.in;
  }
}

}  // namespace
}  // namespace fenwold_sql_core::utils
