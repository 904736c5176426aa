#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fenwold::platform::json {

// Where the reader finished reading a value or key: the line and the byte
// column of its last character, both counted from 1. Column 0 stands for
// the very start of a line; {0, 0} marks a value built in code.
struct Position {
  std::uint32_t line = 0;
  std::uint32_t column = 0;

  friend bool operator==(Position, Position) = default;
};

class Value;
struct Member;
using Array = std::vector<Value>;
// Members in document order; a key given twice is kept twice, so the
// schema that reads the object decides what a repeated key means.
using Object = std::vector<Member>;

enum class Kind : std::uint8_t {
  null,
  boolean,
  integer,   // Written without fraction or exponent and fitting 64 bits
  floating,  // Written with a fraction or an exponent, or too large
  string,
  array,
  object,
};

// One JSON value. Integers keep whether they were negative (signed 64-bit)
// or not (unsigned 64-bit); equality compares content and ignores positions.
class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  template <class B>
    requires std::same_as<B, bool>
  Value(B flag) : storage_(flag) {}
  template <std::integral I>
    requires(!std::same_as<I, bool>)
  Value(I number) {
    if constexpr (std::signed_integral<I>) {
      if (number < 0) {
        storage_ = static_cast<std::int64_t>(number);
        return;
      }
    }
    storage_ = static_cast<std::uint64_t>(number);
  }
  Value(double number) : storage_(number) {}
  Value(std::string text) : storage_(std::move(text)) {}
  Value(std::string_view text) : storage_(std::string(text)) {}
  Value(const char* text) : storage_(std::string(text)) {}
  Value(Array items);
  Value(Object members);

  Value(const Value&);
  Value(Value&&) noexcept;
  Value& operator=(const Value&);
  Value& operator=(Value&&) noexcept;
  ~Value();

  Kind kind() const;
  bool is_null() const { return kind() == Kind::null; }

  // Each accessor gives the content when the value is of that kind, else
  // nothing (a null pointer or an empty optional).
  const bool* if_bool() const { return std::get_if<bool>(&storage_); }
  const double* if_float() const { return std::get_if<double>(&storage_); }
  const std::string* if_string() const;
  std::string* if_string();
  const Array* if_array() const;
  Array* if_array();
  const Object* if_object() const;
  Object* if_object();
  // An integer that fits the type asked for.
  std::optional<std::uint64_t> as_u64() const;
  std::optional<std::int64_t> as_i64() const;
  // Any number, an integer converted to the nearest double.
  std::optional<double> as_f64() const;

  // The first member of an object with this exact key, or null when the
  // value is no object or has no such member.
  const Value* find(std::string_view key) const;

  Position position() const { return position_; }
  void set_position(Position position) { position_ = position; }

  friend bool operator==(const Value& left, const Value& right);

 private:
  using Storage = std::variant<std::monostate, bool, std::int64_t,
                               std::uint64_t, double, std::string, Array,
                               Object>;
  Storage storage_;
  Position position_;
};

struct Member {
  std::string key;
  Value value;
  Position key_position{};  // Where the key's closing quote was read

  friend bool operator==(const Member& left, const Member& right) {
    return left.key == right.key && left.value == right.value;
  }
};

}  // namespace fenwold::platform::json
