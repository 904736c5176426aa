#pragma once

#include <expected>
#include <string>

#include "cli/arg_matches.hpp"
#include "cli/shared_args.hpp"

// Leaf records filled from the matches of their own command: the records
// several families share. A family's own readers are in its
// `<family>_family.cpp`.
namespace fenwold::cli::records {

template <class Record>
using Read = std::expected<Record, std::string>;

Read<RecordKeyArgs> read_record_key_args(ArgMatches& matches);
Read<FindArgs> read_find_args(ArgMatches& matches);
Read<WatchArgs> read_watch_args(ArgMatches& matches);
Read<ListingFileArgs> read_listing_file_args(ArgMatches& matches);
Read<ListingMutationArgs> read_listing_mutation_args(ArgMatches& matches);

}  // namespace fenwold::cli::records
