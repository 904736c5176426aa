#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fenwold::cli {

// One accepted word of a value set, with spellings that select it too but
// are never listed.
struct ValueWord {
  std::string_view word{};
  std::span<const std::string_view> hidden_aliases{};
};

// A closed set of words, matched case-sensitively; help and errors list the
// words in this order.
struct ValueSet {
  std::span<const ValueWord> words{};

  // The position of the word that `text` selects, by word or hidden alias.
  std::optional<std::size_t> find(std::string_view text) const;

  // The words as help and errors list them: "user, workspace".
  std::string listed_words() const;
};

enum class FarmScope { User, Workspace };
enum class SetupRole { Seller, Buyer, Both };
enum class LocalExportFormat { Json, Ndjson };
enum class FarmFieldArg {
  Name,
  DisplayName,
  About,
  Website,
  Picture,
  Banner,
  Location,
  City,
  Region,
  Country,
  Delivery,
};

// The value sets, their words in the order of the enumerations above.
extern const ValueSet farm_scope_values;
extern const ValueSet setup_role_values;
extern const ValueSet local_export_format_values;
extern const ValueSet farm_field_values;

}  // namespace fenwold::cli
