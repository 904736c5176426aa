#pragma once

#include <string_view>

#include "cli/command_tree.hpp"

// Short forms for writing the command tree as tables.
namespace fenwold::cli::builders {

ArgumentDef positional(std::string_view id, std::string_view value_name,
                       ValueKind kind = ValueKind::Text);
ArgumentDef option(std::string_view id, std::string_view long_name,
                   std::string_view value_name, ValueKind kind = ValueKind::Text);
ArgumentDef flag(std::string_view id, std::string_view long_name);

ArgumentDef required(ArgumentDef argument);
ArgumentDef defaulted(ArgumentDef argument, std::string_view default_value);
ArgumentDef many(ArgumentDef argument);
ArgumentDef one_of(ArgumentDef argument, const ValueSet& values);
ArgumentDef also_named(ArgumentDef argument, std::string_view long_alias);

CommandDef command(std::string_view name, std::string_view about = {},
                   std::vector<ArgumentDef> arguments = {});

// The reusable argument sets, appended in their records' field order.
void attach_record_key_args(CommandDef& command);
void attach_find_args(CommandDef& command);
void attach_watch_args(CommandDef& command);
void attach_listing_file_args(CommandDef& command);
void attach_listing_mutation_args(CommandDef& command);

}  // namespace fenwold::cli::builders
