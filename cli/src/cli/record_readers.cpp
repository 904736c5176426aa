/*
 * Turns matched arguments into typed records, one reader for each record. A reader fetches the
 * members by id through a field reader, and the finished record then goes through `finish`, which
 * yields it or an error text. The ids use underscores where the option words have hyphens.
 */
#include "cli/record_readers.hpp"

#include "cli/field_reader.hpp"

namespace fenwold::cli::records {

Read<RecordKeyArgs> read_record_key_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(RecordKeyArgs{.key = field.text("key")});
}

Read<FindArgs> read_find_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(FindArgs{.query = field.texts("query")});
}

// `frames` may be absent and is read as optional; `interval_ms` is not, since its binding has a
// default that the matcher fills in.
Read<WatchArgs> read_watch_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(WatchArgs{
      .key = field.text("key"),
      .frames = field.optional_size("frames"),
      .interval_ms = field.u64("interval_ms"),
  });
}

Read<ListingFileArgs> read_listing_file_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(ListingFileArgs{.file = field.path("file")});
}

Read<ListingMutationArgs> read_listing_mutation_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(ListingMutationArgs{
      .file = field.path("file"),
      .idempotency_key = field.optional_text("idempotency_key"),
      .signer_session_id = field.optional_text("signer_session_id"),
      .print_job = field.flag("print_job"),
      .print_event = field.flag("print_event"),
  });
}

}  // namespace fenwold::cli::records
