/*
 * Connects the farm subcommands to the command-line parser. A row in the table pairs a
 * subcommand's name with a FarmCommand alternative and the function that reads its arguments. That
 * function wraps the parser's matches in a FieldReader, fetches values by name and passes the
 * filled record to finish. FarmFamily::rows exposes the table to the rest of the program.
 */
#include "cli/command_rows.hpp"
#include "commands/farm/farm_family.hpp"
#include "cli/field_reader.hpp"

// The `farm` family's part of the parser: the readers of its records and
// its rows of the command table.
namespace fenwold::commands::farm {
namespace {

using namespace cli::table;

Read<FarmScopedArgs> read_farm_scoped_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  // The record is an argument of finish, so its field reads have all run, in the order written, by
  // the time finish starts. The other readers rely on the same order.
  return field.finish(FarmScopedArgs{
      .scope = field.optional_choice<cli::FarmScope>("scope", cli::farm_scope_values)});
}

// Everything is read as optional, so init can start a draft with nothing filled in;
// read_farm_setup_args reads the same fields but asks for three of them outright.
Read<FarmInitArgs> read_farm_init_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(FarmInitArgs{
      .scope = field.optional_choice<cli::FarmScope>("scope", cli::farm_scope_values),
      .farm_d_tag = field.optional_text("farm_d_tag"),
      .name = field.optional_text("name"),
      .display_name = field.optional_text("display_name"),
      .about = field.optional_text("about"),
      .website = field.optional_text("website"),
      .picture = field.optional_text("picture"),
      .banner = field.optional_text("banner"),
      .location = field.optional_text("location"),
      .city = field.optional_text("city"),
      .region = field.optional_text("region"),
      .country = field.optional_text("country"),
      .delivery_method = field.optional_text("delivery_method"),
  });
}

Read<FarmSetArgs> read_farm_set_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  // The designator .field names the record's member, while field before a dot is the reader. The
  // value is read as a list of texts, not a single one.
  return field.finish(FarmSetArgs{
      .scope = field.optional_choice<cli::FarmScope>("scope", cli::farm_scope_values),
      .field = field.choice<cli::FarmFieldArg>("field", cli::farm_field_values),
      .value = field.texts("value"),
  });
}

Read<FarmPublishArgs> read_farm_publish_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  // The key is passed on as typed; component_idempotency_key trims it and refuses a blank one when
  // the publish runs.
  return field.finish(FarmPublishArgs{
      .scope = field.optional_choice<cli::FarmScope>("scope", cli::farm_scope_values),
      .idempotency_key = field.optional_text("idempotency_key"),
      .signer_session_id = field.optional_text("signer_session_id"),
      .print_job = field.flag("print_job"),
      .print_event = field.flag("print_event"),
  });
}

// Name, location and delivery method use text where init uses optional_text. A field added to one
// of these two readers probably belongs in the other as well.
Read<FarmSetupArgs> read_farm_setup_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(FarmSetupArgs{
      .scope = field.optional_choice<cli::FarmScope>("scope", cli::farm_scope_values),
      .farm_d_tag = field.optional_text("farm_d_tag"),
      .name = field.text("name"),
      .display_name = field.optional_text("display_name"),
      .about = field.optional_text("about"),
      .website = field.optional_text("website"),
      .picture = field.optional_text("picture"),
      .banner = field.optional_text("banner"),
      .location = field.text("location"),
      .city = field.optional_text("city"),
      .region = field.optional_text("region"),
      .country = field.optional_text("country"),
      .delivery_method = field.text("delivery_method"),
  });
}

// The reader is a template argument, so each pairing of reader and alternative is settled at
// compile time. Check and show share a reader because a scope is all they take; init, set and
// setup are marked as having no dry run.
constexpr SubcommandRow<VariantOf<FarmCommand>> subcommands[] = {
    leaf<FarmCommand, FarmCommand::Init, read_farm_init_args>("init",
                                                               without_dry_run("farm init")),
    leaf<FarmCommand, FarmCommand::Set, read_farm_set_args>("set", without_dry_run("farm set")),
    leaf<FarmCommand, FarmCommand::Publish, read_farm_publish_args>("publish",
                                                                     named("farm publish")),
    leaf<FarmCommand, FarmCommand::Setup, read_farm_setup_args>("setup",
                                                                 without_dry_run("farm setup")),
    leaf<FarmCommand, FarmCommand::Check, read_farm_scoped_args>("check", named("farm check")),
    leaf<FarmCommand, FarmCommand::Show, read_farm_scoped_args>("show", named("farm show")),
};

}  // namespace

// constinit makes the compiler reject a table that needs work at startup, so other static
// initialisers can use the rows whatever order they run in.
constinit const cli::table::FamilyRows<FarmArgs> FarmFamily::rows = family_group<FarmArgs, subcommands>();

}  // namespace fenwold::commands::farm
