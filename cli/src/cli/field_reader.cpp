/*
 * Holds the parts of `FieldReader` that are not templates.
 */
#include "cli/field_reader.hpp"

#include <fmt/format.h>

namespace fenwold::cli {

std::vector<std::string> FieldReader::texts(std::string_view id) {
  std::vector<std::string> words;
  // After an error the values stay in the matches; `finish` reports the error before it looks for
  // leftovers.
  if (error_) {
    return words;
  }
  for (MatchedValue& value : matches_.take(id)) {
    words.push_back(as<std::string>(std::move(value)));
  }
  return words;
}

std::size_t FieldReader::word_index(const std::string& word, const ValueSet& values) {
  if (auto index = values.find(word)) {
    return *index;
  }
  // A word outside the set ends the program.
  std::abort();
}

void FieldReader::note_missing(std::string_view id) {
  if (!error_) {
    error_ = fmt::format("the following required argument was not provided: {}", id);
  }
}

std::string FieldReader::unread_argument() const {
  return fmt::format("the argument `{}` was matched but no field reads it",
                     matches_.values.begin()->first);
}

}  // namespace fenwold::cli
