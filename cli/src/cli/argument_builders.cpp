#include "cli/argument_builders.hpp"

#include <utility>

namespace fenwold::cli::builders {

ArgumentDef positional(std::string_view id, std::string_view value_name,
                       ValueKind kind) {
  return ArgumentDef{.id = id, .value_name = value_name, .kind = kind};
}

ArgumentDef option(std::string_view id, std::string_view long_name,
                   std::string_view value_name, ValueKind kind) {
  return ArgumentDef{.id = id,
                     .form = ArgumentForm::Option,
                     .long_name = long_name,
                     .value_name = value_name,
                     .kind = kind};
}

ArgumentDef flag(std::string_view id, std::string_view long_name) {
  return ArgumentDef{.id = id,
                     .form = ArgumentForm::Flag,
                     .long_name = long_name,
                     .kind = ValueKind::Boolean};
}

ArgumentDef required(ArgumentDef argument) {
  argument.presence = Presence::Required;
  return argument;
}

ArgumentDef defaulted(ArgumentDef argument, std::string_view default_value) {
  argument.presence = Presence::Defaulted;
  argument.default_value = default_value;
  return argument;
}

ArgumentDef many(ArgumentDef argument) {
  argument.many = true;
  return argument;
}

ArgumentDef one_of(ArgumentDef argument, const ValueSet& values) {
  argument.kind = ValueKind::Choice;
  argument.value_set = &values;
  return argument;
}

ArgumentDef also_named(ArgumentDef argument, std::string_view long_alias) {
  argument.long_aliases.push_back(long_alias);
  return argument;
}

CommandDef command(std::string_view name, std::string_view about,
                   std::vector<ArgumentDef> arguments) {
  return CommandDef{
      .name = name, .about = about, .arguments = std::move(arguments)};
}



void attach_record_key_args(CommandDef& command) {
  command.arguments.push_back(required(positional("key", "KEY")));
}

void attach_find_args(CommandDef& command) {
  command.arguments.push_back(many(positional("query", "query")));
}

void attach_listing_file_args(CommandDef& command) {
  command.arguments.push_back(
      required(positional("file", "FILE", ValueKind::Path)));
}

void attach_listing_mutation_args(CommandDef& command) {
  command.arguments.push_back(
      required(positional("file", "FILE", ValueKind::Path)));
  command.arguments.push_back(
      option("idempotency_key", "idempotency-key", "IDEMPOTENCY_KEY"));
  command.arguments.push_back(
      option("signer_session_id", "signer-session-id", "SIGNER_SESSION_ID"));
  command.arguments.push_back(flag("print_job", "print-job"));
  command.arguments.push_back(flag("print_event", "print-event"));
}

void attach_watch_args(CommandDef& command) {
  command.arguments.push_back(required(positional("key", "KEY")));
  command.arguments.push_back(option("frames", "frames", "FRAMES", ValueKind::Size));
  command.arguments.push_back(
      defaulted(option("interval_ms", "interval-ms", "INTERVAL_MS", ValueKind::U64), "1000"));
}

}  // namespace fenwold::cli::builders
