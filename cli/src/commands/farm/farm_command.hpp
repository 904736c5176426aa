/*
 * Carries the parsed `farm` arguments as plain records, with a variant that tells which subcommand
 * was chosen. An optional member keeps an option that was left out apart from one that was given,
 * even as blank text. The records do no checking of their own.
 */
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/value_sets.hpp"

// The `farm` family's argument records, as the parser hands them over.
namespace fenwold::commands::farm {

struct FarmScopedArgs {
  std::optional<cli::FarmScope> scope{};
};

// With every member optional, an init without options is a valid record.
struct FarmInitArgs {
  std::optional<cli::FarmScope> scope{};
  std::optional<std::string> farm_d_tag{};
  std::optional<std::string> name{};
  std::optional<std::string> display_name{};
  std::optional<std::string> about{};
  std::optional<std::string> website{};
  std::optional<std::string> picture{};
  std::optional<std::string> banner{};
  std::optional<std::string> location{};
  std::optional<std::string> city{};
  std::optional<std::string> region{};
  std::optional<std::string> country{};
  std::optional<std::string> delivery_method{};
};

// The words of `value` stay separate here, in the order they are stored.
struct FarmSetArgs {
  std::optional<cli::FarmScope> scope{};
  cli::FarmFieldArg field = cli::FarmFieldArg::Name;
  std::vector<std::string> value{};
};

struct FarmPublishArgs {
  std::optional<cli::FarmScope> scope{};
  std::optional<std::string> idempotency_key{};
  std::optional<std::string> signer_session_id{};
  bool print_job = false;
  bool print_event = false;
};

// Name, location and delivery method are plain strings, unlike in the init record, so absence
// can't be told from an empty text.
struct FarmSetupArgs {
  std::optional<cli::FarmScope> scope{};
  std::optional<std::string> farm_d_tag{};
  std::string name{};
  std::optional<std::string> display_name{};
  std::optional<std::string> about{};
  std::optional<std::string> website{};
  std::optional<std::string> picture{};
  std::optional<std::string> banner{};
  std::string location{};
  std::optional<std::string> city{};
  std::optional<std::string> region{};
  std::optional<std::string> country{};
  std::string delivery_method{};
};

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct FarmCommand {
  struct Init { FarmInitArgs args; };
  struct Set { FarmSetArgs args; };
  struct Publish { FarmPublishArgs args; };
  struct Setup { FarmSetupArgs args; };
  struct Check { FarmScopedArgs args; };
  struct Show { FarmScopedArgs args; };
  // A default-built command holds Init, because a variant starts with its first alternative;
  // reordering the list changes that default.
  std::variant<Init, Set, Publish, Setup, Check, Show> value{};
};

// The group record: the chosen subcommand.
struct FarmArgs { FarmCommand command; };

}  // namespace fenwold::commands::farm
