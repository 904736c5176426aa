/*
 * Declares which command-line argument fills which member of the records that several command
 * families use, and the result type of their readers. The bindings are compile-time constants, and
 * each has a matching reader that looks its values up by id, so the two have to change together.
 */
#pragma once

#include <expected>
#include <string>

#include "cli/argument_binding.hpp"
#include "cli/shared_args.hpp"

// The arguments of the records several families share, each bound to its
// member. A family's own are in its `<family>_family.cpp`.
namespace fenwold::cli::records {

template <class Record>
using Read = std::expected<Record, std::string>;

inline constexpr auto record_key_args = arguments(positional(&RecordKeyArgs::key, "KEY"));

inline constexpr auto find_args = arguments(positional(&FindArgs::query, "query"));

// The default is written as text because the matcher converts it like a typed value, giving 1000
// when no "--interval-ms" was typed.
inline constexpr auto watch_args =
    arguments(positional(&WatchArgs::key, "KEY"),
              option(&WatchArgs::frames, "frames", "FRAMES").as(ValueKind::Size),
              option(&WatchArgs::interval_ms, "interval-ms", "INTERVAL_MS").defaulted("1000"));

inline constexpr auto listing_file_args = arguments(positional(&ListingFileArgs::file, "FILE"));

inline constexpr auto listing_mutation_args = arguments(
    positional(&ListingMutationArgs::file, "FILE"),
    option(&ListingMutationArgs::idempotency_key, "idempotency-key", "IDEMPOTENCY_KEY"),
    option(&ListingMutationArgs::signer_session_id, "signer-session-id", "SIGNER_SESSION_ID"),
    flag(&ListingMutationArgs::print_job, "print-job"),
    flag(&ListingMutationArgs::print_event, "print-event"));

}  // namespace fenwold::cli::records
