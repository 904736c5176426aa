#include "commands/listing/listing_family.hpp"

#include "cli/field_reader.hpp"
#include "commands/listing/listing_new_work.hpp"
#include "commands/output_of.hpp"
#include "commands/subcommands.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "services/listing/listing_get_work.hpp"
#include "services/listing/mutate_work.hpp"
#include "services/listing/validate_work.hpp"

namespace fenwold::commands::listing {
namespace {

using cli::builders::attach_listing_file_args;
using cli::builders::attach_listing_mutation_args;
using cli::builders::attach_record_key_args;
using cli::records::read_listing_file_args;
using cli::records::read_listing_mutation_args;
using cli::records::read_record_key_args;
using services::listing::ListingNewArgs;
using services::listing::ListingOperation;

Read<ListingNewArgs> read_listing_new_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(ListingNewArgs{
      .output = field.optional_path("output"),
      .key = field.optional_text("key"),
      .title = field.optional_text("title"),
      .category = field.optional_text("category"),
      .summary = field.optional_text("summary"),
      .bin_id = field.optional_text("bin_id"),
      .quantity_amount = field.optional_text("quantity_amount"),
      .quantity_unit = field.optional_text("quantity_unit"),
      .price_amount = field.optional_text("price_amount"),
      .price_currency = field.optional_text("price_currency"),
      .price_per_amount = field.optional_text("price_per_amount"),
      .price_per_unit = field.optional_text("price_per_unit"),
      .available = field.optional_text("available"),
      .label = field.optional_text("label"),
  });
}

void attach_listing_new_args(cli::CommandDef& command) {
  using namespace cli::builders;
  command.arguments.push_back(option("output", "output", "OUTPUT", cli::ValueKind::Path));
  command.arguments.push_back(option("key", "key", "KEY"));
  command.arguments.push_back(option("title", "title", "TITLE"));
  command.arguments.push_back(option("category", "category", "CATEGORY"));
  command.arguments.push_back(option("summary", "summary", "SUMMARY"));
  command.arguments.push_back(option("bin_id", "bin-id", "BIN_ID"));
  command.arguments.push_back(option("quantity_amount", "quantity-amount", "QUANTITY_AMOUNT"));
  command.arguments.push_back(option("quantity_unit", "quantity-unit", "QUANTITY_UNIT"));
  command.arguments.push_back(option("price_amount", "price-amount", "PRICE_AMOUNT"));
  command.arguments.push_back(option("price_currency", "price-currency", "PRICE_CURRENCY"));
  command.arguments.push_back(option("price_per_amount", "price-per-amount", "PRICE_PER_AMOUNT"));
  command.arguments.push_back(option("price_per_unit", "price-per-unit", "PRICE_PER_UNIT"));
  command.arguments.push_back(option("available", "available", "AVAILABLE"));
  command.arguments.push_back(option("label", "label", "LABEL"));
}

// `listing new`: always a success once the draft is written.
ListingResult run_new_draft(const ListingNewArgs& args, const RunContext& context) {
  return output_of<ListingNew>(new_draft(context.config, context.environment, args));
}

// `listing validate`: a success whether the draft is valid or not.
ListingResult run_validate(const cli::ListingFileArgs& args, const RunContext& context) {
  return output_of<ListingValidate>(
      services::listing::validate(context.config, context.environment, args.file));
}

// `listing get`: the replica lookup as it is; unconfigured (exit 3)
// without a replica.
ListingResult run_get(const cli::RecordKeyArgs& args, const RunContext& context) {
  return output_of<ListingGet>(
      services::listing::get(context.config, context.environment.clock(), args.key));
}

// `listing publish`, `listing update`, `listing archive`: the outcome of
// the view's state.
template <ListingOperation operation>
ListingResult mutation(const cli::ListingMutationArgs& args, const RunContext& context) {
  return output_of<ListingMutation>(
      services::listing::mutate(context.config, context.environment, args, operation));
}

// Publish, update and archive read the same arguments.
template <class Alternative, auto handler>
constexpr auto mutating(std::string_view word, cli::CommandTraits traits) {
  return leaf<Alternative, handler, read_listing_mutation_args>(
      {.word = word, .arguments = attach_listing_mutation_args, .traits = traits});
}

constexpr Subcommand<ListingCommand, ListingResult> subcommands[] = {
    leaf<ListingCommand::New, run_new_draft, read_listing_new_args>(
        {.word = "new",
         .arguments = attach_listing_new_args,
         .traits = writes_file("listing new")}),
    leaf<ListingCommand::Validate, run_validate, read_listing_file_args>(
        {.word = "validate",
         .arguments = attach_listing_file_args,
         .traits = named("listing validate")}),
    leaf<ListingCommand::Get, run_get, read_record_key_args>(
        {.word = "get", .arguments = attach_record_key_args, .traits = named("listing get")}),
    mutating<ListingCommand::Publish, mutation<ListingOperation::Publish>>(
        "publish", named("listing publish")),
    mutating<ListingCommand::Update, mutation<ListingOperation::Update>>("update",
                                                                         named("listing update")),
    mutating<ListingCommand::Archive, mutation<ListingOperation::Archive>>(
        "archive", named("listing archive")),
};

constexpr Declaration listing{.word = "listing", .about = "Advanced listing commands"};

}  // namespace

constinit const Family<ListingArgs, ListingResults> family =
    family_group<ListingArgs, listing, subcommands>();

}  // namespace fenwold::commands::listing
