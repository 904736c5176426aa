#pragma once

#include <array>
#include <expected>
#include <string>
#include <string_view>

#include <fenwold/platform/json/codec.hpp>

namespace fenwold_core::currency {

// The only way currency text fails: "currency must be a 3-letter code".
class FenwoldCoreCurrencyParseError {
 public:
  std::string message() const;

  friend bool operator==(const FenwoldCoreCurrencyParseError&,
                         const FenwoldCoreCurrencyParseError&) = default;
};

// Three ASCII upper-case letters. Any three letters are a currency: no list
// of known codes is consulted.
class FenwoldCoreCurrency {
 public:
  // "XXX", the code for no currency: the value a record holds before its
  // currency is read.
  FenwoldCoreCurrency() : letters_{'X', 'X', 'X'} {}

  // Trims Unicode white space, then takes exactly three ASCII letters of
  // either case and keeps them upper-cased.
  static std::expected<FenwoldCoreCurrency, FenwoldCoreCurrencyParseError>
  from_str(std::string_view text);

  // The three letters.
  std::string_view code() const { return {letters_.data(), letters_.size()}; }
  std::string to_string() const { return std::string(code()); }

  friend bool operator==(const FenwoldCoreCurrency&,
                         const FenwoldCoreCurrency&) = default;

 private:
  explicit FenwoldCoreCurrency(std::array<char, 3> letters)
      : letters_(letters) {}

  std::array<char, 3> letters_;
};

}  // namespace fenwold_core::currency

namespace fenwold::platform::json {

// A currency is a JSON string with its three letters. Reading takes a JSON
// string parsed with from_str (so lower case and surrounding white space
// are accepted); a bad code gives "currency must be a 3-letter code", any
// other value "invalid type: {found}, expected a string".
template <>
struct Codec<fenwold_core::currency::FenwoldCoreCurrency> {
  static Value write(
      const fenwold_core::currency::FenwoldCoreCurrency& currency);
  static std::expected<fenwold_core::currency::FenwoldCoreCurrency, DecodeError>
  read(const Value& value);
  static std::optional<fenwold_core::currency::FenwoldCoreCurrency> read_tokens(
      TokenReader& reader, std::size_t depth);
};

}  // namespace fenwold::platform::json
