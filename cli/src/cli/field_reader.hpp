#pragma once

#include <cstdint>
#include <cstdlib>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arg_matches.hpp"
#include "cli/shared_args.hpp"
#include "cli/value_sets.hpp"

namespace fenwold::cli {

// Fills one record from its command's matches, field by field in
// declaration order. The first required field without a value becomes the
// record's error and later fields are no longer looked at. Values are
// moved out of the matches, so each id serves exactly one field.
class FieldReader {
 public:
  explicit FieldReader(ArgMatches& matches) : matches_(matches) {}

  std::string text(std::string_view id) { return required<std::string>(id); }
  Path path(std::string_view id) { return required<Path>(id); }
  bool flag(std::string_view id) { return required<bool>(id); }
  std::uint64_t u64(std::string_view id) { return required<std::uint64_t>(id); }

  std::optional<std::string> optional_text(std::string_view id) {
    return optional<std::string>(id);
  }
  std::optional<Path> optional_path(std::string_view id) { return optional<Path>(id); }
  std::optional<std::size_t> optional_size(std::string_view id) {
    return optional<std::uint64_t>(id);
  }
  // The tree has range-checked the value to 0..4294967295.
  std::optional<std::uint32_t> optional_u32(std::string_view id) {
    auto value = optional<std::uint64_t>(id);
    return value ? std::optional(static_cast<std::uint32_t>(*value)) : std::nullopt;
  }
  std::vector<std::string> texts(std::string_view id);

  // A value-set word as its enumeration; the enumerators follow the set.
  template <class Enumeration>
  Enumeration choice(std::string_view id, const ValueSet& values) {
    return static_cast<Enumeration>(word_index(required<std::string>(id), values));
  }
  template <class Enumeration>
  std::optional<Enumeration> optional_choice(std::string_view id, const ValueSet& values) {
    auto word = optional<std::string>(id);
    if (!word) {
      return std::nullopt;
    }
    return static_cast<Enumeration>(word_index(*word, values));
  }

  // The record, once every value the tree matched has gone into a field: a
  // value left over means the reader names an id the tree does not, or
  // skips one, and that fails here instead of reading as absent.
  template <class Record>
  std::expected<Record, std::string> finish(Record record) {
    if (error_) {
      return std::unexpected(std::move(*error_));
    }
    if (!matches_.values.empty()) {
      return std::unexpected(unread_argument());
    }
    return record;
  }

 private:
  template <class T>
  std::optional<T> optional(std::string_view id) {
    if (error_) {
      return std::nullopt;
    }
    std::vector<MatchedValue> values = matches_.take(id);
    if (values.empty()) {
      return std::nullopt;
    }
    return as<T>(std::move(values.front()));
  }

  template <class T>
  T required(std::string_view id) {
    std::optional<T> value = optional<T>(id);
    if (!value) {
      note_missing(id);
      return T{};
    }
    return std::move(*value);
  }

  // A value of another type than its field is a fault in the program's own
  // definitions, not in the user's words.
  template <class T>
  static T as(MatchedValue value) {
    if (T* typed = std::get_if<T>(&value)) {
      return std::move(*typed);
    }
    std::abort();
  }

  static std::size_t word_index(const std::string& word, const ValueSet& values);
  void note_missing(std::string_view id);
  std::string unread_argument() const;

  ArgMatches& matches_;
  std::optional<std::string> error_{};
};

}  // namespace fenwold::cli
