#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "cli/arg_matches.hpp"
#include "cli/command_tree.hpp"
#include "cli/field_reader.hpp"
#include "cli/shared_args.hpp"

// Each argument of a command bound once to the record member it fills:
//
//   constexpr auto order_new_args = cli::arguments(
//       cli::option(&OrderNewArgs::listing, "listing", "LISTING"),
//       cli::option(&OrderNewArgs::bin_count, "qty", "BIN_COUNT"));
//
// The tree's definition of the argument and the reading of its value come
// from that one binding, so they cannot disagree. The member's type says
// the rest: a `std::optional` member is an optional argument, a `bool` one
// a flag, a `std::vector<std::string>` one takes many words, and any other
// is required, or defaulted where the binding gives a default.
namespace fenwold::cli {

// The key of an argument's values in the matches: its value name in lower
// case ("FARM_D_TAG" gives "farm_d_tag"), a flag's long name with
// underscores ("print-job" gives "print_job").
class ArgumentId {
 public:
  constexpr explicit ArgumentId(std::string_view name) {
    if (name.size() > text_.size()) {
      std::abort();  // at compile time: a name longer than any id holds
    }
    for (char letter : name) {
      text_[size_++] = letter == '-'                       ? '_'
                       : (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter - 'A' + 'a')
                                                           : letter;
    }
  }
  constexpr std::string_view view() const { return {text_.data(), size_}; }

 private:
  std::array<char, 24> text_{};
  std::size_t size_ = 0;
};

namespace binding {

template <class T>
struct Optional : std::false_type {};
template <class T>
struct Optional<std::optional<T>> : std::true_type {};

template <class Member>
struct Valued {
  using type = Member;
};
template <class T>
struct Valued<std::optional<T>> {
  using type = T;
};

// The kind a value of type `Value` is matched as.
template <class Value>
constexpr ValueKind kind_of() {
  if constexpr (std::is_same_v<Value, bool>) {
    return ValueKind::Boolean;
  } else if constexpr (std::is_same_v<Value, Path>) {
    return ValueKind::Path;
  } else if constexpr (std::is_same_v<Value, std::uint32_t>) {
    return ValueKind::U32;
  } else if constexpr (std::is_same_v<Value, std::uint64_t>) {
    return ValueKind::U64;
  } else if constexpr (std::is_enum_v<Value>) {
    return ValueKind::Choice;
  } else {
    return ValueKind::Text;
  }
}

}  // namespace binding

// One argument of a command and the member of `Record` it fills.
template <class Record, class Member>
struct Binding {
  using Value = typename binding::Valued<Member>::type;
  static constexpr bool optional = binding::Optional<Member>::value;
  static constexpr bool many = std::is_same_v<Member, std::vector<std::string>>;

  Member Record::*member;
  ArgumentForm form;
  std::string_view long_name{};   // options and flags
  std::string_view value_name{};  // positionals and options
  ArgumentId id;
  ValueKind kind = binding::kind_of<Value>();
  const ValueSet* value_set = nullptr;  // with an enumeration member
  std::string_view default_value{};     // an argument the user may leave out
  std::string_view long_alias{};        // a second long name, listed in help

  // The same argument taking one word of `values`.
  constexpr Binding one_of(const ValueSet& values) const {
    Binding choosing = *this;
    choosing.value_set = &values;
    return choosing;
  }
  // The same argument, given `value` when the words leave it out.
  constexpr Binding defaulted(std::string_view value) const {
    Binding defaulting = *this;
    defaulting.default_value = value;
    return defaulting;
  }
  constexpr Binding also_named(std::string_view alias) const {
    Binding aliased = *this;
    aliased.long_alias = alias;
    return aliased;
  }
  // Matched as `matched` where its type alone does not say (`Size`).
  constexpr Binding as(ValueKind matched) const {
    Binding kinded = *this;
    kinded.kind = matched;
    return kinded;
  }

  Presence presence() const {
    if (optional || many || form == ArgumentForm::Flag) {
      return Presence::Optional;
    }
    return default_value.empty() ? Presence::Required : Presence::Defaulted;
  }

  ArgumentDef definition() const {
    ArgumentDef argument{.id = id.view(),
                         .form = form,
                         .long_name = long_name,
                         .value_name = value_name,
                         .kind = kind,
                         .value_set = value_set,
                         .many = many,
                         .presence = presence(),
                         .default_value = default_value};
    if (!long_alias.empty()) {
      argument.long_aliases.push_back(long_alias);
    }
    return argument;
  }

  void read(Record& record, FieldReader& field) const {
    Member& target = record.*member;
    const std::string_view key = id.view();
    if constexpr (many) {
      target = field.texts(key);
    } else if constexpr (std::is_enum_v<Value>) {
      if constexpr (optional) {
        target = field.optional_choice<Value>(key, *value_set);
      } else {
        target = field.choice<Value>(key, *value_set);
      }
    } else if constexpr (std::is_same_v<Value, bool>) {
      target = field.flag(key);
    } else if constexpr (std::is_same_v<Value, Path> && optional) {
      target = field.optional_path(key);
    } else if constexpr (std::is_same_v<Value, Path>) {
      target = field.path(key);
    } else if constexpr (std::is_same_v<Value, std::uint32_t>) {
      static_assert(optional, "a required 32-bit count has no reader yet");
      target = field.optional_u32(key);
    } else if constexpr (std::is_same_v<Value, std::uint64_t> && optional) {
      target = field.optional_size(key);
    } else if constexpr (std::is_same_v<Value, std::uint64_t>) {
      target = field.u64(key);
    } else if constexpr (optional) {
      target = field.optional_text(key);
    } else {
      target = field.text(key);
    }
  }
};

template <class Record, class Member>
constexpr Binding<Record, Member> positional(Member Record::*member, std::string_view value_name) {
  return {.member = member,
          .form = ArgumentForm::Positional,
          .value_name = value_name,
          .id = ArgumentId(value_name)};
}

template <class Record, class Member>
constexpr Binding<Record, Member> option(Member Record::*member, std::string_view long_name,
                                         std::string_view value_name) {
  return {.member = member,
          .form = ArgumentForm::Option,
          .long_name = long_name,
          .value_name = value_name,
          .id = ArgumentId(value_name)};
}

template <class Record>
constexpr Binding<Record, bool> flag(bool Record::*member, std::string_view long_name) {
  return {.member = member,
          .form = ArgumentForm::Flag,
          .long_name = long_name,
          .id = ArgumentId(long_name)};
}

// The arguments of one command, in the order the tree lists them.
template <class Record, class... Bindings>
struct Arguments {
  std::tuple<Bindings...> bindings;

  void attach(CommandDef& node) const {
    std::apply(
        [&node](const auto&... bound) { (node.arguments.push_back(bound.definition()), ...); },
        bindings);
  }

  // The record, each member read in binding order; fails as
  // FieldReader::finish does.
  std::expected<Record, std::string> read(ArgMatches& matches) const {
    FieldReader field(matches);
    Record record{};
    std::apply([&](const auto&... bound) { (bound.read(record, field), ...); }, bindings);
    return field.finish(std::move(record));
  }
};

namespace binding {

template <class Record, class Member>
constexpr std::tuple<Binding<Record, Member>> as_tuple(const Binding<Record, Member>& bound) {
  return {bound};
}

template <class Record, class... Bindings>
constexpr std::tuple<Bindings...> as_tuple(const Arguments<Record, Bindings...>& set) {
  return set.bindings;
}

template <class Part>
struct RecordOf;
template <class Record, class Member>
struct RecordOf<Binding<Record, Member>> {
  using type = Record;
};
template <class Record, class... Bindings>
struct RecordOf<Arguments<Record, Bindings...>> {
  using type = Record;
};

template <class Record, class Tuple>
struct ArgumentsOf;
template <class Record, class... Bindings>
struct ArgumentsOf<Record, std::tuple<Bindings...>> {
  using type = Arguments<Record, Bindings...>;
};

}  // namespace binding

// The arguments of one record: its bindings and argument sets of the same
// record, in order.
template <class First, class... Rest>
constexpr auto arguments(const First& first, const Rest&... rest) {
  using Record = typename binding::RecordOf<First>::type;
  static_assert((std::is_same_v<Record, typename binding::RecordOf<Rest>::type> && ...));
  auto joined = std::tuple_cat(binding::as_tuple(first), binding::as_tuple(rest)...);
  return typename binding::ArgumentsOf<Record, decltype(joined)>::type{std::move(joined)};
}

}  // namespace fenwold::cli
