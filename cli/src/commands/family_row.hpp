#pragma once

#include "commands/family.hpp"
#include "output/family_output.hpp"

// What a family's row is made of. Each family's folder declares its row in
// `<family>_family.hpp`, a struct with:
//   word     the top-level word, as the tree spells it;
//   Args     its alternative of the parsed command;
//   Results  its result alternatives (an output::AlternativeList);
//   tree()   its subtree of the command tree;
//   rows     its rows of the command table (cli::table::FamilyRows<Args>);
//   run()    its handler, which returns output::FamilyResult<Results>;
// and, only where the family refuses some output settings for some of its
// commands, check_output(args, output), which the gates call first.
namespace fenwold::cli {
struct CommandDef;
}  // namespace fenwold::cli

namespace fenwold::cli::table {
template <class Record>
struct FamilyRows;
}  // namespace fenwold::cli::table

