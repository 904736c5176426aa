#pragma once

#include <cstddef>
#include <expected>
#include <span>
#include <string_view>

#include "fenwold/platform/json/decode_error.hpp"
#include "fenwold/platform/json/value.hpp"

namespace fenwold::platform::json {

// Reads an enumerator written by its name and gives the name's index in
// `names`. Taken: the name as a string, or an object whose only member has
// the name as key and null as value ({"bin": null}). Names are matched
// exactly. Failures: "unknown variant `{name}`, expected {one_of(names)}";
// "invalid type: {found}, expected unit" for a member value other than
// null; "invalid value: map, expected map with a single key" for an object
// without exactly one member; "invalid type: {found}, expected variant
// identifier" for any other value.
std::expected<std::size_t, DecodeError> read_variant_name(
    const Value& value, std::span<const std::string_view> names);

// Reads the tag that opens a two-value array form: the name as a string,
// or, on the buffered path, the variant's index as a non-negative integer
// ("invalid value: integer `{n}`, expected variant index 0 <= i < {size}"
// past the last one). Any other value: "invalid type: {found}, expected
// variant identifier"; an unknown name as read_variant_name says.
std::expected<std::size_t, DecodeError> read_variant_identifier(
    const Value& value, std::span<const std::string_view> names,
    ReadPath path);

}  // namespace fenwold::platform::json
