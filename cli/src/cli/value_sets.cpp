/*
 * Holds the word tables for choice arguments and the lookup over them. Each ValueSet is only a
 * view of a constant array, which must therefore have static storage. The position found for a
 * word doubles as its enumeration value, so a table and its enumeration must change together.
 */
#include "cli/value_sets.hpp"

#include <array>

namespace fenwold::cli {
namespace {

constexpr std::array<std::string_view, 1> display_name_aliases{"display-name"};

constexpr std::array<ValueWord, 2> farm_scope_words{{{"user", {}}, {"workspace", {}}}};
constexpr std::array<ValueWord, 3> setup_role_words{
    {{"seller", {}}, {"buyer", {}}, {"both", {}}}};
constexpr std::array<ValueWord, 2> local_export_format_words{
    {{"json", {}}, {"ndjson", {}}}};
constexpr std::array<ValueWord, 11> farm_field_words{{
    {"name", {}},
    {"display_name", display_name_aliases},
    {"about", {}},
    {"website", {}},
    {"picture", {}},
    {"banner", {}},
    {"location", {}},
    {"city", {}},
    {"region", {}},
    {"country", {}},
    {"delivery", {}},
}};

}  // namespace

// For example, "both" in the setup roles gives 2, the position of SetupRole::Both, and
// "display-name" gives 1 through its alias. An unknown or differently cased word gives no
// position.
std::optional<std::size_t> ValueSet::find(std::string_view text) const {
  for (std::size_t index = 0; index < words.size(); ++index) {
    const ValueWord& value = words[index];
    if (value.word == text) {
      return index;
    }
    for (std::string_view alias : value.hidden_aliases) {
      if (alias == text) {
        return index;
      }
    }
  }
  return std::nullopt;
}

std::string ValueSet::listed_words() const {
  std::string listed;
  for (const ValueWord& value : words) {
    // The separator goes before each word but the first, so none trails at the end.
    if (!listed.empty()) {
      listed += ", ";
    }
    listed += value.word;
  }
  return listed;
}

const ValueSet farm_scope_values{farm_scope_words};
const ValueSet setup_role_values{setup_role_words};
const ValueSet local_export_format_values{local_export_format_words};
const ValueSet farm_field_values{farm_field_words};

}  // namespace fenwold::cli
