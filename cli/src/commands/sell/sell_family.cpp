#include "commands/sell/sell_family.hpp"

#include <string_view>
#include <utility>

#include "cli/field_reader.hpp"
#include "commands/output_of.hpp"
#include "commands/sell/sell_work.hpp"
#include "commands/subcommands.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "fenwold/platform/result/try.hpp"
#include "services/listing/mutate_work.hpp"

namespace fenwold::commands::sell {
namespace {

using cli::builders::attach_listing_file_args;
using cli::builders::attach_listing_mutation_args;
using cli::records::read_listing_file_args;
using cli::records::read_listing_mutation_args;
using services::listing::ListingOperation;

Read<SellAddArgs> read_sell_add_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(SellAddArgs{
      .product = field.text("product"),
      .file = field.optional_path("file"),
      .title = field.optional_text("title"),
      .category = field.optional_text("category"),
      .summary = field.optional_text("summary"),
      .pack = field.optional_text("pack"),
      .price_expr = field.optional_text("price_expr"),
      .stock = field.optional_text("stock"),
  });
}

Read<SellShowArgs> read_sell_show_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(SellShowArgs{.file = field.path("file")});
}

Read<SellRepriceArgs> read_sell_reprice_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(
      SellRepriceArgs{.file = field.path("file"), .price_expr = field.text("price_expr")});
}

Read<SellRestockArgs> read_sell_restock_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(
      SellRestockArgs{.file = field.path("file"), .available = field.text("available")});
}

void attach_sell_add_args(cli::CommandDef& command) {
  using namespace cli::builders;
  command.arguments.push_back(required(positional("product", "PRODUCT")));
  command.arguments.push_back(option("file", "file", "FILE", cli::ValueKind::Path));
  command.arguments.push_back(option("title", "title", "TITLE"));
  command.arguments.push_back(option("category", "category", "CATEGORY"));
  command.arguments.push_back(option("summary", "summary", "SUMMARY"));
  command.arguments.push_back(option("pack", "pack", "PACK"));
  command.arguments.push_back(option("price_expr", "price", "PRICE_EXPR"));
  command.arguments.push_back(option("stock", "stock", "STOCK"));
}

// Reprice and restock name the draft file as `show` does, then the new
// value.
void attach_sell_reprice_args(cli::CommandDef& command) {
  using namespace cli::builders;
  attach_listing_file_args(command);
  command.arguments.push_back(required(positional("price_expr", "PRICE_EXPR")));
}

void attach_sell_restock_args(cli::CommandDef& command) {
  using namespace cli::builders;
  attach_listing_file_args(command);
  command.arguments.push_back(required(positional("available", "AVAILABLE")));
}

constexpr std::string_view examples =
    "Examples:\n"
    "  fenwold sell add tomatoes --pack \"1 kg\" --price \"10 USD/kg\" "
    "--stock 25\n"
    "  fenwold sell check ./listing.toml\n"
    "  fenwold sell publish ./listing.toml\n"
    "\n"
    "Compatibility path: the advanced `listing` command family remains "
    "available.\n";

SellResult add(const SellAddArgs& args, const RunContext& context) {
  return output_of<SellAdd>(sell_add(context.config, context.environment, args));
}

SellResult show(const SellShowArgs& args, const RunContext&) {
  return output_of<SellShow>(sell_show(args.file));
}

SellResult check(const cli::ListingFileArgs& args, const RunContext& context) {
  return output_of<SellCheck>(sell_check(context.config, context.environment, args.file));
}

SellResult reprice(const SellRepriceArgs& args, const RunContext& context) {
  return output_of<SellDraftMutation>(sell_reprice(context.config, args));
}

SellResult restock(const SellRestockArgs& args, const RunContext& context) {
  return output_of<SellDraftMutation>(sell_restock(context.config, args));
}

// Publish, update and pause are the `listing` operations, told under the
// sell label.
SellResult mutation(const cli::ListingMutationArgs& args, const RunContext& context,
                    ListingOperation operation, std::string_view label) {
  auto listed = services::listing::mutate(context.config, context.environment, args, operation);
  FENWOLD_TRY(listed);
  return output_of<SellMutation>(sell_mutation_from_listing(std::move(*listed), args.file, label));
}

SellResult publish(const cli::ListingMutationArgs& args, const RunContext& context) {
  return mutation(args, context, ListingOperation::Publish, "publish");
}

SellResult update(const cli::ListingMutationArgs& args, const RunContext& context) {
  return mutation(args, context, ListingOperation::Update, "update");
}

SellResult pause(const cli::ListingMutationArgs& args, const RunContext& context) {
  return mutation(args, context, ListingOperation::Archive, "pause");
}

constexpr Subcommand<SellCommand, SellResult> subcommands[] = {
    leaf<SellCommand::Add, add, read_sell_add_args>({.word = "add",
                                                     .about = "Create a listing draft",
                                                     .arguments = attach_sell_add_args,
                                                     .traits = writes_file("sell add")}),
    leaf<SellCommand::Show, show, read_sell_show_args>({.word = "show",
                                                        .about = "Show a local listing draft",
                                                        .arguments = attach_listing_file_args,
                                                        .traits = named("sell show")}),
    leaf<SellCommand::Check, check, read_listing_file_args>({.word = "check",
                                                             .about = "Check a listing draft",
                                                             .arguments = attach_listing_file_args,
                                                             .traits = named("sell check")}),
    leaf<SellCommand::Publish, publish, read_listing_mutation_args>(
        {.word = "publish",
         .about = "Publish a listing draft",
         .arguments = attach_listing_mutation_args,
         .traits = named("sell publish")}),
    leaf<SellCommand::Update, update, read_listing_mutation_args>(
        {.word = "update",
         .about = "Update a published listing from a draft",
         .arguments = attach_listing_mutation_args,
         .traits = named("sell update")}),
    leaf<SellCommand::Pause, pause, read_listing_mutation_args>(
        {.word = "pause",
         .about = "Pause a published listing",
         .arguments = attach_listing_mutation_args,
         .traits = named("sell pause")}),
    leaf<SellCommand::Reprice, reprice, read_sell_reprice_args>(
        {.word = "reprice",
         .about = "Change the price in a local listing draft",
         .arguments = attach_sell_reprice_args,
         .traits = named("sell reprice")}),
    leaf<SellCommand::Restock, restock, read_sell_restock_args>(
        {.word = "restock",
         .about = "Change the available stock in a local listing draft",
         .arguments = attach_sell_restock_args,
         .traits = named("sell restock")}),
};

constexpr Declaration sell{
    .word = "sell", .about = "Create, check, and publish listings", .after_help = examples};

}  // namespace

constinit const Family<SellArgs, SellResults> family = family_group<SellArgs, sell, subcommands>();

}  // namespace fenwold::commands::sell
