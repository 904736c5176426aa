#pragma once

#include <algorithm>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "fenwold/platform/json/codec.hpp"
#include "fenwold/platform/json/decode_error.hpp"
#include "fenwold/platform/json/tagged_enum.hpp"
#include "fenwold/platform/json/value.hpp"
#include "fenwold/platform/json/variant_names.hpp"

namespace fenwold::platform::json {

// The codec of an enumeration with data, tagged by "kind" with its data
// under "amount". T is, or publicly derives from, a std::variant whose
// alternatives `Schema` (a constant TaggedEnum with static storage) names
// in order:
//   template <> struct Codec<FenwoldListingStatus>
//       : AdjacentlyTaggedCodec<FenwoldListingStatus, listing_status> {};
// T may also be an enum whose enumerators run from 0 in the order of
// `Schema`, all of them without data, for an enumeration written as an
// object with "kind" alone.
//
// Writing: {"kind": name, "amount": data}, or {"kind": name} alone for an
// alternative without data.
//
// Reading an object: "kind" and "amount" in either order, other keys
// skipped. "kind" is read with read_variant_name. A second "kind" or
// "amount" fails with "duplicate field `kind`" or "duplicate field
// `amount`"; no "kind" with "missing field `kind`"; an alternative with
// data and no "amount" with "missing field `amount`" (both at the object's
// end). An alternative without data takes a missing or null "amount"; any
// other fails with "invalid type: {found}, expected unit variant
// {enum}::{identifier}". When "amount" comes before "kind" it is read once
// the kind is known and its errors are named at the object's end.
// Reading an array: [kind, data], the kind read with
// read_variant_identifier and null as the data of an alternative without
// data; fewer values fail with "invalid length {n}, expected adjacently
// tagged enum {enum}", more as extra_elements() says.
// Any other value: "invalid type: {found}, expected adjacently tagged enum
// {enum}".
template <class T, const auto& Schema>
struct AdjacentlyTaggedCodec {
  static Value write(const T& item) {
    return on_alternative<alternative_count>(index_of(item), [&](auto index) {
      constexpr TaggedVariant variant = Schema.variants[index];
      Object members;
      members.push_back(
          Member{"kind", Value(std::string(variant.name)), Position{}});
      if constexpr (variant.has_data) {
        members.push_back(Member{"amount", encode(std::get<index>(item)), Position{}});
      }
      return Value(std::move(members));
    });
  }

  static std::expected<T, DecodeError> read(const Value& value, ReadPath path) {
    if (const Object* members = value.if_object()) {
      return read_object(*members, value.position(), path);
    }
    if (const Array* items = value.if_array()) {
      return read_array(*items, value.position(), path);
    }
    return std::unexpected(invalid_type(value, expecting()));
  }

  // An object with "kind" before "amount", the data read straight from the
  // tokens; the array form, "amount" before "kind", a kind that is no
  // plain name and every fault go through a tree of the value instead.
  static std::optional<T> read_tokens(TokenReader& reader, std::size_t depth) {
    if (reader.peek() != '{') {
      return read_tree_of_tokens<AdjacentlyTaggedCodec, T>(reader, depth);
    }
    if (!reader.open_level(depth)) {
      return std::nullopt;
    }
    std::optional<std::size_t> kind;
    std::optional<T> item;
    std::string scratch;
    for (bool first = true; reader.peek() != '}'; first = false) {
      std::string_view key;
      if (!reader.read_member_key(first, scratch, key)) {
        return std::nullopt;
      }
      if (key == "kind") {
        if (kind || reader.peek() != '"' || !reader.read_string(scratch, key)) {
          return std::nullopt;
        }
        const auto named = std::find(names.begin(), names.end(), key);
        if (named == names.end()) {
          return std::nullopt;
        }
        kind = static_cast<std::size_t>(named - names.begin());
      } else if (key == "amount") {
        if (!kind || item) {
          return std::nullopt;
        }
        item = read_content_tokens(*kind, reader, depth + 1);
        if (!item) {
          return std::nullopt;
        }
      } else if (Value skipped; !reader.read_value(skipped, depth + 1)) {
        return std::nullopt;
      }
    }
    reader.skip();
    if (!kind) {
      return std::nullopt;
    }
    return item ? std::move(item) : without_content(*kind);
  }

  // "adjacently tagged enum {enum}".
  static std::string expecting() {
    return "adjacently tagged enum " + std::string(Schema.name);
  }

 private:
  static constexpr std::size_t alternative_count = [] {
    if constexpr (std::is_enum_v<T>) {
      return Schema.variants.size();
    } else {
      return std::variant_size_v<VariantBase<T>>;
    }
  }();
  static_assert(Schema.variants.size() == alternative_count,
                "one TaggedVariant per alternative");
  static constexpr auto names = Schema.names();

  static std::size_t index_of(const T& item) {
    if constexpr (std::is_enum_v<T>) {
      return static_cast<std::size_t>(item);
    } else {
      const VariantBase<T>& alternatives = item;
      return alternatives.index();
    }
  }

  template <std::size_t I>
  static T without_data() {
    if constexpr (std::is_enum_v<T>) {
      return static_cast<T>(I);
    } else {
      return T(std::in_place_index<I>);
    }
  }

  // Alternative I, one with data, from `content`. A member template, so
  // that it is only instantiated for a T that has data, never for an enum.
  template <std::size_t I>
  static std::expected<T, DecodeError> read_data(const Value* content, Position end,
                                                 ReadPath path) {
    using Data = std::variant_alternative_t<I, VariantBase<T>>;
    if (content == nullptr) {
      return std::unexpected(missing_field("amount", end));
    }
    return convert_decoded(decode<Data>(*content, path), [](Data data) {
      return T(std::in_place_index<I>, std::move(data));
    });
  }

  // The alternative `index` from its data; `content` is null when the
  // object has no "amount".
  static std::expected<T, DecodeError> read_content(std::size_t index,
                                                    const Value* content,
                                                    Position end,
                                                    ReadPath path) {
    return on_alternative<alternative_count>(
        index, [&](auto alternative) -> std::expected<T, DecodeError> {
          constexpr TaggedVariant variant = Schema.variants[alternative];
          if constexpr (variant.has_data) {
            return read_data<alternative>(content, end, path);
          } else {
            if (content != nullptr && !content->is_null()) {
              return std::unexpected(invalid_type(
                  *content, "unit variant " + std::string(Schema.name) +
                                "::" + std::string(variant.identifier)));
            }
            return without_data<alternative>();
          }
        });
  }

  // The alternative `index` from the "amount" value next in `reader`: its
  // data, or null for an alternative without data.
  static std::optional<T> read_content_tokens(std::size_t index, TokenReader& reader,
                                              std::size_t depth) {
    return on_alternative<alternative_count>(index, [&](auto alternative) -> std::optional<T> {
      constexpr TaggedVariant variant = Schema.variants[alternative];
      if constexpr (variant.has_data) {
        using Data = std::variant_alternative_t<alternative, VariantBase<T>>;
        auto data = read_tokens_with<Codec<Data>, Data>(reader, depth);
        if (!data) {
          return std::nullopt;
        }
        return T(std::in_place_index<alternative>, std::move(*data));
      } else {
        Value content;
        if (!reader.read_value(content, depth) || !content.is_null()) {
          return std::nullopt;
        }
        return without_data<alternative>();
      }
    });
  }

  // The alternative `index` of an object without "amount"; none for one
  // that has data.
  static std::optional<T> without_content(std::size_t index) {
    return on_alternative<alternative_count>(index, [](auto alternative) -> std::optional<T> {
      if constexpr (Schema.variants[alternative].has_data) {
        return std::nullopt;
      } else {
        return without_data<alternative>();
      }
    });
  }

  static std::expected<T, DecodeError> read_object(const Object& members,
                                                   Position end,
                                                   ReadPath path) {
    auto next = members.begin();
    auto next_tag_or_content = [&]() -> const Member* {
      while (next != members.end()) {
        const Member& member = *next++;
        if (member.key == "kind" || member.key == "amount") {
          return &member;
        }
      }
      return nullptr;
    };
    const Member* first = next_tag_or_content();
    if (first == nullptr) {
      return std::unexpected(missing_field("kind", end));
    }
    auto result = first->key == "kind"
                      ? read_kind_first(*first, next_tag_or_content, end, path)
                      : read_amount_first(*first, next_tag_or_content, end, path);
    if (!result) {
      return result;
    }
    if (const Member* third = next_tag_or_content()) {
      return std::unexpected(duplicate_field(third->key, third->key_position));
    }
    return result;
  }

  template <class Next>
  static std::expected<T, DecodeError> read_kind_first(const Member& kind,
                                                       Next& next,
                                                       Position end,
                                                       ReadPath path) {
    auto index = read_variant_name(kind.value, names);
    if (!index) {
      return std::unexpected(std::move(index).error());
    }
    const Member* content = next();
    if (content != nullptr && content->key == "kind") {
      return std::unexpected(duplicate_field("kind", content->key_position));
    }
    return read_content(*index, content ? &content->value : nullptr, end, path);
  }

  template <class Next>
  static std::expected<T, DecodeError> read_amount_first(const Member& content,
                                                         Next& next,
                                                         Position end,
                                                         ReadPath path) {
    const Member* kind = next();
    if (kind == nullptr) {
      return std::unexpected(missing_field("kind", end));
    }
    if (kind->key == "amount") {
      return std::unexpected(duplicate_field("amount", kind->key_position));
    }
    auto index = read_variant_name(kind->value, names);
    if (!index) {
      return std::unexpected(std::move(index).error());
    }
    auto result = read_content(*index, &content.value, end, path);
    if (!result) {
      return std::unexpected(result.error().moved_to(end));
    }
    return result;
  }

  static std::expected<T, DecodeError> read_array(const Array& items,
                                                  Position end, ReadPath path) {
    if (items.empty()) {
      return std::unexpected(invalid_length(0, expecting(), end));
    }
    auto index = read_variant_identifier(items[0], names, path);
    if (!index) {
      return std::unexpected(std::move(index).error());
    }
    if (items.size() < 2) {
      return std::unexpected(invalid_length(1, expecting(), end));
    }
    auto result = read_content(*index, &items[1], end, path);
    if (result && items.size() > 2) {
      return std::unexpected(extra_elements(items, 2, end, path));
    }
    return result;
  }
};

}  // namespace fenwold::platform::json
