#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fenwold::platform::url::detail {

// `text` without leading and trailing C0 controls and spaces, and without
// any tab, line feed or carriage return.
std::string clean_input(std::string_view text);

struct SchemeSplit {
  std::string scheme;     // Lower case
  std::string_view rest;  // Everything after the ":"
};

// Splits off a leading scheme (a letter, then letters, digits, "+", "-" or
// "."; then ":"), or returns none when the text does not start with one.
std::optional<SchemeSplit> split_scheme(std::string_view text);

// The part after "scheme:" of a special URL in the slash form an RFC 3986
// parser reads: "\" before the query or fragment becomes "/", and the
// authority always follows exactly two slashes ("http:host" and
// "http:///host" both name the host "host"). A file URL keeps its empty
// host ("file:/x" becomes "///x").
std::string repair_special_slashes(std::string_view rest, bool is_file);

}  // namespace fenwold::platform::url::detail
