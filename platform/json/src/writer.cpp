/*
 * Turns a Value tree into JSON text, compact or indented, with object members in stored or sorted
 * order. Each write_ function at the end runs a one-shot Writer, which walks the tree recursively
 * and appends to a single output string. The depth passed down starts at 0 for the root and serves
 * only the indentation. Keys and string values both go through append_string, which copies
 * unescaped runs whole and tests eight bytes at a time where it can.
 */
#include "fenwold/platform/json/writer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fenwold/platform/json/float_text.hpp"
#include "fenwold/platform/text/byte_words.hpp"
#include "fenwold/platform/text/control_escape.hpp"
#include "fenwold/platform/text/utf8.hpp"

namespace fenwold::platform::json {
namespace {

namespace byte_words = text::byte_words;

constexpr std::string_view hex_digits = "0123456789abcdef";

// The escape of each byte that needs one: a short form, or 'u' for \u00xx.
constexpr std::array<char, 256> required_escapes = [] {
  std::array<char, 256> table{};
  for (std::size_t byte = 0; byte < 0x20; ++byte) {
    table[byte] = 'u';
  }
  // The short forms must come after the loop, as they replace the 'u' it stored for these control
  // bytes. Entries left at 0 mean that no escape is required.
  table['\b'] = 'b';
  table['\f'] = 'f';
  table['\n'] = 'n';
  table['\r'] = 'r';
  table['\t'] = 't';
  table['"'] = '"';
  table['\\'] = '\\';
  return table;
}();

// The bytes of `word` that need a look of their own (byte_words.hpp):
// one below 0x20, a quote or a backslash, and, where characters are shown,
// DEL or any byte above ASCII.
std::uint64_t bytes_to_look_at(std::uint64_t word, Escapes escapes) {
  // This test has to flag each byte that has an entry in required_escapes: append_string skips a
  // whole word when nothing is found, so a byte missed here would be written raw.
  std::uint64_t found = byte_words::below(word, 0x20) | byte_words::equal_to(word, '"') |
                        byte_words::equal_to(word, '\\');
  if (escapes == Escapes::Shown) {
    found |= byte_words::del_or_above_ascii(word);
  }
  return found;
}

void append_u_escape(std::string& out, char32_t code_point) {
  out += "\\u";
  // Takes four bits at a time from the top, so 0x200B gives 200b. Bits above the lowest 16 would
  // be dropped, hence the need for a code point of at most 0xFFFF.
  for (int shift = 12; shift >= 0; shift -= 4) {
    out += hex_digits[(code_point >> shift) & 0xF];
  }
}

// The character at the front of `text`, which starts with DEL or a byte
// above ASCII, and whether Escapes::Shown writes it as a \u escape. Every
// such character lies in the Basic Multilingual Plane, so one escape holds
// it; a byte that starts no valid sequence stays as it is.
struct FrontCharacter {
  char32_t code_point;
  std::size_t length;
  bool escaped;
};

FrontCharacter front_character(std::string_view text) {
  const auto decoded = text::decode_code_point(text);
  if (!decoded) {
    // The length of 1 lets append_string step over the bad byte and carry on with the next one.
    return {0, 1, false};
  }
  return {decoded->code_point, decoded->length, text::hides_what_text_holds(decoded->code_point)};
}

class Writer {
 public:
  Writer(bool pretty, bool sorted, Escapes escapes)
      : pretty_(pretty), sorted_(sorted), escapes_(escapes) {}

  // Callable only on an rvalue because it moves the output away, leaving the Writer with nothing
  // to add to.
  std::string write(const Value& value) && {
    write_value(value, 0);
    return std::move(out_);
  }

 private:
  void write_value(const Value& value, std::size_t depth) {
    switch (value.kind()) {
      case Kind::null:
        out_ += "null";
        break;
      case Kind::boolean:
        out_ += *value.if_bool() ? "true" : "false";
        break;
      case Kind::integer:
        write_integer(value);
        break;
      case Kind::floating:
        write_float(*value.if_float());
        break;
      case Kind::string:
        write_string(*value.if_string());
        break;
      case Kind::array:
        write_array(*value.if_array(), depth);
        break;
      case Kind::object:
        write_object(*value.if_object(), depth);
        break;
    }
  }

  void write_integer(const Value& value) {
    // The longest 64-bit results, 18446744073709551615 and -9223372036854775808, take 20
    // characters, so the conversion always fits and the error needs no check.
    std::array<char, 24> buffer{};
    char* const end = buffer.data() + buffer.size();
    // Unsigned storage is tried first; when it is absent, an integer value is held as signed and
    // as_i64 has a result to dereference.
    const auto unsigned_number = value.as_u64();
    const auto [last, error] =
        unsigned_number ? std::to_chars(buffer.data(), end, *unsigned_number)
                        : std::to_chars(buffer.data(), end, *value.as_i64());
    out_.append(buffer.data(), last);
  }

  void write_float(double number) {
    // JSON has no notation for NaN or the infinities, so they become null instead of the "NaN" or
    // "inf" that float_text would return.
    out_ += std::isfinite(number) ? float_text(number) : "null";
  }

  void write_string(std::string_view text) { append_string(out_, text, escapes_); }

  void write_array(const Array& items, std::size_t depth) {
    out_ += '[';
    for (std::size_t index = 0; index < items.size(); ++index) {
      begin_entry(index == 0, depth + 1);
      write_value(items[index], depth + 1);
    }
    // Uses the container's own depth, one less than its entries, so the closing bracket lines up
    // with the line that opened it. An empty container stays on one line as [].
    end_container(items.empty(), depth);
    out_ += ']';
  }

  void write_object(const Object& members, std::size_t depth) {
    // Pointers are ordered instead of members, which leaves the const input untouched and copies
    // no subtree.
    std::vector<const Member*> order;
    order.reserve(members.size());
    for (const Member& member : members) {
      order.push_back(&member);
    }
    if (sorted_) {
      // Stable, so members with the same key keep their stored order and the output is
      // deterministic. Keys compare bytewise, which puts "Z" before "a".
      std::stable_sort(order.begin(), order.end(),
                       [](const Member* left, const Member* right) {
                         return left->key < right->key;
                       });
    }
    out_ += '{';
    for (std::size_t index = 0; index < order.size(); ++index) {
      begin_entry(index == 0, depth + 1);
      write_string(order[index]->key);
      out_ += pretty_ ? ": " : ":";
      write_value(order[index]->value, depth + 1);
    }
    end_container(members.empty(), depth);
    out_ += '}';
  }

  void begin_entry(bool first, std::size_t depth) {
    if (!first) {
      out_ += ',';
    }
    if (pretty_) {
      new_line(depth);
    }
  }

  void end_container(bool empty, std::size_t depth) {
    if (pretty_ && !empty) {
      new_line(depth);
    }
  }

  void new_line(std::size_t depth) {
    out_ += '\n';
    // In {"a":[1]} the 1 is written at depth 2 and so gets four spaces.
    out_.append(2 * depth, ' ');
  }

  bool pretty_;
  bool sorted_;
  Escapes escapes_;
  std::string out_;
};

}  // namespace

void append_string(std::string& out, std::string_view text, Escapes escapes) {
  // Room for the text and its two quotes; escapes can still make the string grow further.
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  // The bytes from run_start up to index are accepted but not yet copied. Each escape flushes them
  // first, then restarts the run behind the character it replaced.
  std::size_t run_start = 0;
  std::size_t index = 0;
  const auto flush_run = [&] { out.append(text.substr(run_start, index - run_start)); };
  while (index < text.size()) {
    if (text.size() - index >= sizeof(std::uint64_t)) {
      const std::uint64_t found = bytes_to_look_at(byte_words::word_at(text, index), escapes);
      if (found == 0) {
        index += sizeof(std::uint64_t);
        continue;
      }
      // The bytes before the marked one join the run. With fewer than eight bytes left, the word
      // test is skipped and each byte is examined singly.
      index += byte_words::first_marked(found);
    }
    const auto byte = static_cast<unsigned char>(text[index]);
    if (const char escape = required_escapes[byte]; escape != 0) {
      flush_run();
      out += '\\';
      out += escape;
      if (escape == 'u') {
        out += "00";
        out += hex_digits[byte >> 4];
        out += hex_digits[byte & 0xF];
      }
      run_start = ++index;
    } else if (escapes == Escapes::Shown && byte >= 0x7F) {
      const FrontCharacter front = front_character(text.substr(index));
      if (front.escaped) {
        flush_run();
        append_u_escape(out, front.code_point);
        run_start = index + front.length;
      }
      // Advances by the whole character, escaped or not, so that the continuation bytes of a valid
      // sequence are never decoded on their own.
      index += front.length;
    } else {
      ++index;
    }
  }
  // Writes what follows the last escape, or the whole text if there was none.
  flush_run();
  out += '"';
}

std::string write_compact(const Value& value, Escapes escapes) {
  return Writer(false, false, escapes).write(value);
}

std::string write_pretty(const Value& value, Escapes escapes) {
  return Writer(true, false, escapes).write(value);
}

std::string write_compact_sorted(const Value& value) {
  // The sorted forms offer no choice of escapes, and the order applies to nested objects as well
  // as the root.
  return Writer(false, true, Escapes::Required).write(value);
}

std::string write_pretty_sorted(const Value& value) {
  return Writer(true, true, Escapes::Required).write(value);
}

}  // namespace fenwold::platform::json
