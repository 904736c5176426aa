#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <utility>
#include <variant>

#include "fenwold/platform/json/codec.hpp"
#include "fenwold/platform/json/decode_error.hpp"
#include "fenwold/platform/json/tagged_enum.hpp"
#include "fenwold/platform/json/value.hpp"

namespace fenwold::platform::json {

// The codec of an enumeration tagged by its alternatives' names. T is, or
// publicly derives from, a std::variant whose alternatives `Schema` (a
// constant TaggedEnum with static storage) names in order; an alternative
// with data holds one value.
//
// Writing: the name as a string for an alternative without data, else an
// object whose one member is the name with the data.
//
// Reading a string: the name of an alternative without data; the name of
// one with data fails with "invalid type: unit variant, expected newtype
// variant". Reading an object: exactly one member, else "invalid value:
// map, expected map with a single key" at the object's end; its key names
// the alternative; the value is null for one without data ("invalid type:
// {found}, expected unit" otherwise) or the data. An unknown name fails
// with "unknown variant `{name}`, expected {one_of(all names)}". Any other
// value: "invalid type: {found}, expected variant identifier".
template <class T, const auto& Schema>
struct ExternallyTaggedCodec {
  static Value write(const T& item) {
    const VariantBase<T>& alternatives = item;
    return on_alternative<alternative_count>(
        alternatives.index(), [&](auto index) {
          constexpr TaggedVariant variant = Schema.variants[index];
          if constexpr (variant.has_data) {
            Object members;
            members.push_back(Member{std::string(variant.name),
                                     encode(std::get<index>(alternatives)),
                                     Position{}});
            return Value(std::move(members));
          } else {
            return Value(std::string(variant.name));
          }
        });
  }

  static std::expected<T, DecodeError> read(const Value& value, ReadPath path) {
    if (const std::string* name = value.if_string()) {
      return read_name_alone(*name, value.position());
    }
    if (const Object* members = value.if_object()) {
      if (members->size() != 1) {
        return std::unexpected(
            invalid_value("map", "map with a single key", value.position()));
      }
      return read_member(members->front(), path);
    }
    return std::unexpected(invalid_type(value, "variant identifier"));
  }

 private:
  static constexpr std::size_t alternative_count =
      std::variant_size_v<VariantBase<T>>;
  static_assert(Schema.variants.size() == alternative_count,
                "one TaggedVariant per alternative");
  static constexpr auto names = Schema.names();

  static std::expected<std::size_t, DecodeError> find(std::string_view name,
                                                      Position position) {
    for (std::size_t index = 0; index < alternative_count; ++index) {
      if (names[index] == name) {
        return index;
      }
    }
    return std::unexpected(unknown_variant(name, names, position));
  }

  static std::expected<T, DecodeError> read_name_alone(const std::string& name,
                                                       Position position) {
    auto index = find(name, position);
    if (!index) {
      return std::unexpected(std::move(index).error());
    }
    return on_alternative<alternative_count>(
        *index, [&](auto alternative) -> std::expected<T, DecodeError> {
          if constexpr (Schema.variants[alternative].has_data) {
            return std::unexpected(
                invalid_type("unit variant", "newtype variant", position));
          } else {
            return T(std::in_place_index<alternative>);
          }
        });
  }

  static std::expected<T, DecodeError> read_member(const Member& member,
                                                   ReadPath path) {
    auto index = find(member.key, member.key_position);
    if (!index) {
      return std::unexpected(std::move(index).error());
    }
    return on_alternative<alternative_count>(
        *index, [&](auto alternative) -> std::expected<T, DecodeError> {
          using Data = std::variant_alternative_t<alternative, VariantBase<T>>;
          if constexpr (Schema.variants[alternative].has_data) {
            return convert_decoded(decode<Data>(member.value, path), [](Data data) {
              return T(std::in_place_index<decltype(alternative)::value>,
                       std::move(data));
            });
          } else {
            if (!member.value.is_null()) {
              return std::unexpected(invalid_type(member.value, "unit"));
            }
            return T(std::in_place_index<alternative>);
          }
        });
  }
};

}  // namespace fenwold::platform::json
