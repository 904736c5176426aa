#include "value_tree.hpp"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>

#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/toml/reader.hpp"
#include "key_locator.hpp"
#include "source_lines.hpp"
#include "structure_scan.hpp"

namespace fenwold::platform::toml {
namespace {

constexpr std::string_view integer_range_reason =
    "integer beyond the 64-bit signed range";

// Where a value is written: its line and the bytes it spans from `offset`
// there (a multi-line value runs past the line).
struct Span {
  std::uint32_t line;
  std::size_t offset;
  std::size_t size;

  friend bool operator==(const Span&, const Span&) = default;
};

// What leads to the value being built: its span, the segment of a header
// or dotted key that names it, and how many keys lead to it from the root.
struct Context {
  Span span;
  std::size_t segment;
  std::size_t key_depth;
};

bool is_blank_text(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The magnitude of an integer as written (with its sign, 0x, 0o or 0b
// prefix and underscores), or none when it does not fit 64 bits.
std::optional<std::uint64_t> written_magnitude(std::string_view token) {
  std::string digits;
  for (char c : token) {
    if (c != '_' && c != '+' && c != '-') {
      digits.push_back(c);
    }
  }
  struct Prefix {
    std::string_view text;
    int base;
  };
  constexpr Prefix prefixes[] = {{"0x", 16}, {"0o", 8}, {"0b", 2}};
  int base = 10;
  std::string_view rest = digits;
  for (const Prefix& prefix : prefixes) {
    if (rest.starts_with(prefix.text)) {
      base = prefix.base;
      rest.remove_prefix(prefix.text.size());
      break;
    }
  }
  std::uint64_t magnitude = 0;
  const auto [end, error] =
      std::from_chars(rest.data(), rest.data() + rest.size(), magnitude, base);
  if (error != std::errc{} || end != rest.data() + rest.size()) {
    return std::nullopt;
  }
  return magnitude;
}

// toml11 clamps an integer beyond 64 bits to the nearest bound instead of
// refusing it, so the written digits are read again.
bool fits_signed_64(std::string_view token) {
  const auto magnitude = written_magnitude(token);
  if (!magnitude) {
    return false;
  }
  const auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return token.starts_with('-') ? *magnitude <= max + 1 : *magnitude <= max;
}

// Character columns of byte offsets, counted on from the offset asked for
// last, so a walk along one long line stays linear.
class ColumnCounter {
 public:
  std::uint32_t column(std::uint32_t line, std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    if (line != line_) {
      line_ = line;
      offset_ = 0;
      column_ = 1;
    }
    if (offset >= offset_) {
      column_ += character_count(text.substr(offset_, offset - offset_));
    } else {
      column_ -= character_count(text.substr(offset, offset_ - offset));
    }
    offset_ = offset;
    return column_;
  }

 private:
  std::uint32_t line_ = 0;
  std::size_t offset_ = 0;    // Byte offset on line_ asked for last
  std::uint32_t column_ = 1;  // Its character column
};

class TreeBuilder {
 public:
  TreeBuilder(const std::vector<std::string>& lines,
              const std::vector<std::size_t>& line_starts, const SpreadText& spread)
      : lines_(lines), line_starts_(line_starts), spread_(spread) {}

  // Where `value` is written. toml11's own location() counts the lines
  // from the start of the text and copies the line for every value, so
  // the place is taken from the bytes its region spans in the spread text.
  Span span_of(const Toml11Value& value) const {
    const auto* region =
        dynamic_cast<const ::toml::detail::region*>(::toml::detail::get_region(value));
    if (region == nullptr) {
      const ::toml::source_location location = value.location();
      return {static_cast<std::uint32_t>(location.line()),
              static_cast<std::size_t>(location.column() - 1),
              static_cast<std::size_t>(location.region())};
    }
    const auto first = static_cast<std::size_t>(region->first() - region->begin());
    const std::size_t offset = spread_.original_offset(first);
    const LinePlace place = place_of(line_starts_, offset);
    return {place.line, place.byte_offset,
            spread_.original_offset(first + region->size()) - offset};
  }

  std::expected<json::Value, ReadError> build(const Toml11Value& value,
                                              const Context& context,
                                              std::size_t depth) {
    if (depth >= nesting_limit) {
      return std::unexpected(error_at(recursion_reason, context.span));
    }
    auto built = build_content(value, context, depth);
    if (built) {
      built->set_position(place(context.span));
    }
    return built;
  }

  std::unordered_map<std::uint64_t, std::uint32_t> take_highlights() {
    return std::move(highlights_);
  }

 private:
  std::string_view line_of(const Span& span) const {
    return line_at(lines_, span.line);
  }

  std::string_view token_of(const Span& span) const {
    const std::string_view line = line_of(span);
    return span.offset < line.size() ? line.substr(span.offset, span.size)
                                     : std::string_view();
  }

  ReadError error_at(std::string_view reason, const Span& span) const {
    return error_on_line(std::string(reason), lines_, span.line, span.offset,
                         span.size);
  }

  // The position of what starts at `span`, noting how far it reaches.
  json::Position place(const Span& span) {
    const json::Position position{span.line,
                                  columns_.column(span.line, line_of(span), span.offset)};
    highlights_.emplace(position_key(position), character_count(token_of(span)));
    return position;
  }

  std::expected<json::Value, ReadError> build_content(const Toml11Value& value,
                                                      const Context& context,
                                                      std::size_t depth) {
    switch (value.type()) {
      case ::toml::value_t::boolean:
        return json::Value(value.as_boolean());
      case ::toml::value_t::integer:
        if (!fits_signed_64(token_of(context.span))) {
          return std::unexpected(error_at(integer_range_reason, context.span));
        }
        return json::Value(value.as_integer());
      case ::toml::value_t::floating:
        return json::Value(value.as_floating());
      case ::toml::value_t::string:
        return json::Value(value.as_string().str);
      case ::toml::value_t::offset_datetime:
      case ::toml::value_t::local_datetime:
      case ::toml::value_t::local_date:
      case ::toml::value_t::local_time:
        return datetime(context.span);
      case ::toml::value_t::array:
        return array(value, context, depth);
      case ::toml::value_t::table:
        return table(value, context, depth);
      case ::toml::value_t::empty:
        break;
    }
    return json::Value();
  }

  json::Value datetime(const Span& span) {
    json::Value text{token_of(span)};
    const json::Position position = place(span);
    text.set_position(position);
    return json::Value(json::Object{
        json::Member{std::string(datetime_key), std::move(text), position}});
  }

  std::expected<json::Value, ReadError> array(const Toml11Value& value,
                                              const Context& context,
                                              std::size_t depth) {
    json::Array items;
    for (const Toml11Value& element : value.as_array()) {
      const Context element_context{span_of(element), 0, context.key_depth};
      auto item = build(element, element_context, depth + 1);
      FENWOLD_TRY(item);
      items.push_back(std::move(*item));
    }
    return json::Value(std::move(items));
  }

  std::expected<json::Value, ReadError> table(const Toml11Value& value,
                                              const Context& context,
                                              std::size_t depth) {
    json::Object members;
    for (const auto& [key, child] : value.as_table()) {
      const Context child_context = context_of(child, context);
      const json::Position key_position = key_place(child, child_context);
      auto built = build(child, child_context, depth + 1);
      FENWOLD_TRY(built);
      members.push_back(json::Member{key, std::move(*built), key_position});
    }
    return json::Value(std::move(members));
  }

  // A member's value written as a header ("[a.b]"; implied tables share
  // the header of the table they lead to), as a table implied by a dotted
  // key (sharing that key's span), or as the value of "key = value".
  enum class Form { header, dotted_table, key_value };

  Form form_of(const Toml11Value& child, const Span& span) const {
    const std::string_view line = line_of(span);
    if (span.offset >= line.size()) {
      return Form::key_value;
    }
    if (line[span.offset] == '[' && is_blank_text(line.substr(0, span.offset))) {
      return Form::header;
    }
    if (child.is_table() && line[span.offset] != '{') {
      return Form::dotted_table;
    }
    return Form::key_value;
  }

  Context context_of(const Toml11Value& child, const Context& parent) const {
    const Span span = span_of(child);
    const std::size_t key_depth = parent.key_depth + 1;
    switch (form_of(child, span)) {
      case Form::header:
        return {span, key_depth - 1, key_depth};
      case Form::dotted_table:
        return {span, span == parent.span ? parent.segment + 1 : 0, key_depth};
      case Form::key_value:
        break;
    }
    return {span, 0, key_depth};
  }

  json::Position key_place(const Toml11Value& child, const Context& context) {
    const std::string_view line = line_of(context.span);
    const std::optional<KeySpan> key =
        form_of(child, context.span) == Form::key_value
            ? key_before_value(line, context.span.offset)
            : dotted_key_segment(line, context.span.offset, context.segment);
    if (!key) {
      return place(context.span);
    }
    return place(Span{context.span.line, key->offset, key->length});
  }

  const std::vector<std::string>& lines_;
  const std::vector<std::size_t>& line_starts_;
  const SpreadText& spread_;
  ColumnCounter columns_;
  std::unordered_map<std::uint64_t, std::uint32_t> highlights_;
};

}  // namespace

std::expected<ValueTree, ReadError> build_value_tree(
    const Toml11Value& document, const std::vector<std::string>& lines,
    const std::vector<std::size_t>& line_starts, const SpreadText& spread) {
  TreeBuilder builder(lines, line_starts, spread);
  auto root = builder.build(document, Context{builder.span_of(document), 0, 0}, 0);
  FENWOLD_TRY(root);
  return ValueTree{std::move(*root), builder.take_highlights()};
}

}  // namespace fenwold::platform::toml
