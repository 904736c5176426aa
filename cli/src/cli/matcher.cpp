/*
 * Parses command words against the command tree in one pass, giving a chain of matches or the
 * reason to stop. Each word is sorted by its look and by the current command into long option,
 * short option, subcommand or positional. Choosing a subcommand extends the path and the list of
 * match levels together, so their last entries are what later words apply to. Once the words run
 * out, required arguments are checked, then flags and defaults are filled in. The first stop ends
 * the walk, so a help request wins over mistakes further right.
 */
#include "cli/matcher.hpp"

#include <fmt/format.h>

#include <optional>
#include <utility>

#include "cli/help_page.hpp"
#include "cli/value_conversion.hpp"
#include "fenwold/platform/text/utf8.hpp"

namespace fenwold::cli {
namespace {

using platform::text::to_lossy_utf8;

// Walks the words once, left to right, descending into a subcommand as
// soon as its word is seen.
class Matcher {
 public:
  // `levels_` starts with the address of a member, so a copied or moved matcher would still point
  // into the old one.
  Matcher(const CommandDef& root, std::span<const std::string> words)
      : root_(root), words_(words), path_{&root}, levels_{&root_matches_} {}

  std::expected<ArgMatches, MatchStop> run() {
    if (words_.empty()) {
      return std::unexpected(SubcommandMissing{path_});
    }
    while (next_ < words_.size()) {
      // `next_` moves on before the word is handled, so a handler that wants the following word,
      // such as an option's value, reads it at `next_` and advances again.
      const std::string& word = words_[next_++];
      if (std::optional<MatchStop> stop = match_word(word)) {
        return std::unexpected(std::move(*stop));
      }
    }
    return finish();
  }

 private:
  const CommandDef& current() const { return *path_.back(); }

  MatchStop error(std::string message) const {
    return UsageError{std::move(message), path_};
  }

  std::optional<MatchStop> match_word(const std::string& word) {
    if (!options_ended_) {
      if (word == "--") {
        options_ended_ = true;
        return std::nullopt;
      }
      if (word.starts_with("--")) {
        return match_long(word);
      }
      // A lone "-" is no option and goes on as a plain word. A positional such as "-5" is refused
      // unless "--" came before it.
      if (word.size() > 1 && word.front() == '-') {
        return match_short(word);
      }
    }
    if (current().is_group()) {
      return select_subcommand(word);
    }
    return match_positional(word);
  }

  std::optional<MatchStop> match_short(const std::string& word) {
    if (word == "-h") {
      return HelpRequest{path_};
    }
    if (word == "-V" && path_.size() == 1) {
      return VersionRequest{};
    }
    return error(fmt::format("unexpected argument '{}' found", to_lossy_utf8(word)));
  }

  std::optional<MatchStop> match_long(const std::string& word) {
    const std::string_view body = std::string_view(word).substr(2);
    // For "--qty=2" the body is "qty=2", `equals` is 3, the name is "qty" and the attached value
    // "2". Without "=" the name is the whole body. "--qty=" attaches an empty string, which is not
    // the same as no value.
    const std::size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    std::optional<std::string> attached;
    if (equals != std::string_view::npos) {
      attached = std::string(body.substr(equals + 1));
    }
    if (!attached && name == "help") {
      return HelpRequest{path_};
    }
    if (!attached && name == "version" && path_.size() == 1) {
      return VersionRequest{};
    }
    // The command's own options first, then the global ones of the root.
    const ArgumentDef* argument = current().find_long(name);
    // Values go to the level of the command that declares the option. A global one lands in the
    // root's matches even when typed after the subcommand, so giving it once before and once after
    // counts as a repeat.
    ArgMatches* target = levels_.back();
    if (argument == nullptr) {
      argument = root_.find_long(name);
      target = &root_matches_;
    }
    if (argument == nullptr) {
      return error(fmt::format("unexpected argument '{}' found", to_lossy_utf8(word)));
    }
    if (!argument->many && target->values.contains(argument->id)) {
      return error(fmt::format("the argument '{}' cannot be used multiple times",
                               argument_display(*argument)));
    }
    if (!argument->takes_value()) {
      if (attached) {
        return error(fmt::format(
            "unexpected value '{}' for '{}' found; no more were expected",
            to_lossy_utf8(*attached), argument_display(*argument)));
      }
      target->values[argument->id].emplace_back(true);
      return std::nullopt;
    }
    if (!attached) {
      if (next_ == words_.size()) {
        return error(fmt::format("a value is required for '{}' but none was supplied",
                                 argument_display(*argument)));
      }
      // The next word is taken whatever it looks like: "--qty -5" passes "-5" on to the
      // conversion, and even "--" is a value here.
      attached = words_[next_++];
    }
    return store(*argument, *attached, *target);
  }

  std::optional<MatchStop> store(const ArgumentDef& argument, const std::string& raw,
                                 ArgMatches& target) {
    auto value = convert_value(argument, raw);
    if (!value) {
      return error(std::move(value.error()));
    }
    // Appending lets an argument marked `many` gather its values in the order typed.
    target.values[argument.id].push_back(std::move(*value));
    return std::nullopt;
  }

  std::optional<MatchStop> select_subcommand(const std::string& word) {
    if (options_ended_) {
      return error(fmt::format("unexpected argument '{}' found", to_lossy_utf8(word)));
    }
    // Tested before the tree lookup, so a subcommand of that name in the tree would not be
    // reached.
    if (word == "help") {
      return help_subcommand();
    }
    const CommandDef* subcommand = current().find_subcommand(word);
    if (subcommand == nullptr) {
      return error(fmt::format("unrecognized subcommand '{}'", to_lossy_utf8(word)));
    }
    ArgMatches& level = *levels_.back();
    level.subcommand = subcommand->name;
    // The child is allocated on its own and has to exist before its pointer goes into `levels_`,
    // where later words find it.
    level.subcommand_matches = std::make_unique<ArgMatches>();
    levels_.push_back(level.subcommand_matches.get());
    path_.push_back(subcommand);
    return std::nullopt;
  }

  // `help` followed by subcommand words names the command whose help is
  // wanted; `help` alone names the group it belongs to.
  std::optional<MatchStop> help_subcommand() {
    // A copy, so that the walk through the words after `help` leaves `path_` alone.
    CommandPath target = path_;
    while (next_ < words_.size()) {
      const std::string& word = words_[next_++];
      // A closing `help` after a group asks about the `help` subcommand itself: "account help
      // help" gives the path ending at `account` with the flag true.
      if (word == "help" && target.back()->is_group() && next_ == words_.size()) {
        return HelpRequest{target, true};
      }
      const CommandDef* subcommand = target.back()->find_subcommand(word);
      if (subcommand == nullptr) {
        return UsageError{
            fmt::format("unrecognized subcommand '{}'", to_lossy_utf8(word)), target};
      }
      target.push_back(subcommand);
    }
    return HelpRequest{target};
  }

  std::optional<MatchStop> match_positional(const std::string& word) {
    const std::vector<const ArgumentDef*> positionals = current().positionals();
    if (positional_index_ >= positionals.size()) {
      return error(fmt::format("unexpected argument '{}' found", to_lossy_utf8(word)));
    }
    const ArgumentDef& argument = *positionals[positional_index_];
    // A positional marked `many` keeps its index and takes every further plain word, so it has to
    // be the last one declared.
    if (!argument.many) {
      ++positional_index_;
    }
    return store(argument, word, *levels_.back());
  }

  std::expected<ArgMatches, MatchStop> finish() {
    if (current().is_group()) {
      return std::unexpected(SubcommandMissing{path_});
    }
    std::vector<std::string> missing;
    // All missing arguments of the leaf are gathered into one message; the root's arguments are
    // not checked here.
    for (const ArgumentDef& argument : current().arguments) {
      if (argument.presence == Presence::Required &&
          !levels_.back()->values.contains(argument.id)) {
        missing.push_back(argument_display(argument));
      }
    }
    if (!missing.empty()) {
      std::string message = "the following required arguments were not provided:";
      for (const std::string& name : missing) {
        message += fmt::format("\n  {}", name);
      }
      return std::unexpected(error(std::move(message)));
    }
    // Filling adds only what is absent, so typed values win. An argument that is neither a flag
    // nor defaulted stays without an entry.
    fill_absent(root_, root_matches_);
    fill_absent(current(), *levels_.back());
    // Moving the result out leaves the matcher spent, so one object serves one run.
    return std::move(root_matches_);
  }

  // Flags that were not given read false; defaulted arguments take their
  // default, converted like a typed value.
  static void fill_absent(const CommandDef& command, ArgMatches& matches) {
    for (const ArgumentDef& argument : command.arguments) {
      if (matches.values.contains(argument.id)) {
        continue;
      }
      if (argument.form == ArgumentForm::Flag) {
        matches.values[argument.id].emplace_back(false);
      } else if (argument.presence == Presence::Defaulted) {
        auto value = convert_value(argument, std::string(argument.default_value));
        matches.values[argument.id].push_back(std::move(*value));
      }
    }
  }

  const CommandDef& root_;
  std::span<const std::string> words_;
  std::size_t next_ = 0;
  ArgMatches root_matches_;
  CommandPath path_;               // commands selected so far
  std::vector<ArgMatches*> levels_;  // the matches of each command in `path_`
  std::size_t positional_index_ = 0;  // next positional of the current leaf
  bool options_ended_ = false;        // a "--" was seen
};

}  // namespace

std::expected<ArgMatches, MatchStop> match_arguments(const CommandDef& root,
                                                     std::span<const std::string> words) {
  return Matcher(root, words).run();
}

}  // namespace fenwold::cli
