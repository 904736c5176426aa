#include "structure_scan.hpp"

namespace fenwold::platform::toml {
namespace {

// Reads over the string that opens at `start` with `quote` ('"' or '\''),
// single-line or, when the quote is tripled, multi-line, and gives the
// offset just after it (the end of the text if it never closes).
std::size_t skip_string(std::string_view text, std::size_t start, char quote) {
  const bool escapes = quote == '"';
  const std::string_view triple = quote == '"' ? "\"\"\"" : "'''";
  const bool multi_line = text.substr(start).starts_with(triple);
  std::size_t at = start + (multi_line ? triple.size() : 1);
  while (at < text.size()) {
    const char c = text[at];
    if (escapes && c == '\\') {
      at += 2;
    } else if (multi_line && text.substr(at).starts_with(triple)) {
      at += triple.size();
      // Up to two more quotes still belong to the content.
      for (int extra = 0; extra < 2 && at < text.size() && text[at] == quote; ++extra) {
        ++at;
      }
      return at;
    } else if (!multi_line && (c == quote || c == '\n')) {
      return at + 1;
    } else {
      ++at;
    }
  }
  return text.size();
}

bool is_bare_key_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Walks the text statement by statement, knowing at each character whether
// a key or a value may start there, how deep the next value lies and what
// holds it.
class StructureScan {
 public:
  StructureScan(std::string_view text, std::size_t limit)
      : text_(text), limit_(limit) {}

  TextStructure run() {
    TextStructure structure;
    structure.excess_nesting = scan();
    if (!structure.excess_nesting) {
      structure.element_breaks = std::move(element_breaks_);
    }
    return structure;
  }

 private:
  struct Open {
    bool inline_table;
    std::size_t depth;  // Levels below the root of the array or table
  };

  std::optional<std::size_t> scan() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (is_blank(c) || c == '\r') {
        ++at_;
      } else if (c == '\n') {
        ++at_;
        expect_key_ = expect_key_ || open_.empty();
      } else if (c == '#') {
        const std::size_t end = text_.find('\n', at_);
        at_ = end == std::string_view::npos ? text_.size() : end;
      } else if (expect_key_) {
        expect_key_ = false;
        if (const auto deep = key_or_header()) {
          return deep;
        }
      } else if (const auto deep = value_character(c)) {
        return deep;
      }
    }
    return std::nullopt;
  }

  // A header, or the key of a statement or of an inline table's member;
  // what is no key is left to be read as part of a value.
  std::optional<std::size_t> key_or_header() {
    if (open_.empty() && text_[at_] == '[') {
      const bool array_of_tables = text_.substr(at_).starts_with("[[");
      at_ += array_of_tables ? 2 : 1;
      // Each "[[a]]" table is an element one below the array `a`.
      const std::size_t element_level = array_of_tables ? 1 : 0;
      if (const auto deep = key(element_level)) {
        return deep;
      }
      table_depth_ = key_depth_;
      return std::nullopt;
    }
    return key(open_.empty() ? table_depth_ : open_.back().depth);
  }

  // Reads the dotted key at at_, its segments below `base`, and leaves
  // key_depth_ at the depth of what it names.
  std::optional<std::size_t> key(std::size_t base) {
    key_depth_ = base;
    while (true) {
      while (at_ < text_.size() && is_blank(text_[at_])) {
        ++at_;
      }
      const std::size_t start = at_;
      const std::size_t end = simple_key_end(start);
      if (end == start) {
        return std::nullopt;
      }
      if (++key_depth_ >= limit_) {
        return start;
      }
      at_ = end;
      while (at_ < text_.size() && is_blank(text_[at_])) {
        ++at_;
      }
      if (at_ >= text_.size() || text_[at_] != '.') {
        return std::nullopt;
      }
      ++at_;
    }
  }

  std::size_t simple_key_end(std::size_t start) const {
    if (start < text_.size() && (text_[start] == '"' || text_[start] == '\'')) {
      return skip_string(text_, start, text_[start]);
    }
    std::size_t end = start;
    while (end < text_.size() && is_bare_key_char(text_[end])) {
      ++end;
    }
    return end;
  }

  std::optional<std::size_t> value_character(char c) {
    const std::size_t start = at_;
    if (c == '"' || c == '\'') {
      at_ = skip_string(text_, at_, c);
      return std::nullopt;
    }
    ++at_;
    if (c == '[' || c == '{') {
      // An element of an array lies one below it; any other value where
      // its key put it.
      const bool in_array = !open_.empty() && !open_.back().inline_table;
      const std::size_t depth = in_array ? open_.back().depth + 1 : key_depth_;
      if (depth >= limit_) {
        return start;
      }
      open_.push_back({c == '{', depth});
      inline_tables_ += c == '{' ? 1 : 0;
      expect_key_ = c == '{';
      note_element_break();
    } else if ((c == ']' || c == '}') && !open_.empty()) {
      inline_tables_ -= open_.back().inline_table ? 1 : 0;
      open_.pop_back();
    } else if (c == ',' && !open_.empty()) {
      expect_key_ = open_.back().inline_table;
      note_element_break();
    }
    return std::nullopt;
  }

  // Inside an inline table a line break is allowed nowhere.
  void note_element_break() {
    if (!open_.empty() && !open_.back().inline_table && inline_tables_ == 0) {
      element_breaks_.push_back(at_);
    }
  }

  std::string_view text_;
  std::size_t limit_;
  std::size_t at_ = 0;
  bool expect_key_ = true;
  std::size_t table_depth_ = 0;  // Depth of the table the last header opened
  std::size_t key_depth_ = 0;    // Depth of what the last key named
  std::vector<Open> open_;       // Arrays and inline tables not yet closed
  std::size_t inline_tables_ = 0;  // Inline tables among them
  std::vector<std::size_t> element_breaks_;
};

}  // namespace

TextStructure scan_structure(std::string_view text, std::size_t limit) {
  return StructureScan(text, limit).run();
}

}  // namespace fenwold::platform::toml
