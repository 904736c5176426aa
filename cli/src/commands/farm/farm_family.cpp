#include "commands/farm/farm_family.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "cli/field_reader.hpp"
#include "commands/farm/farm_work.hpp"
#include "commands/output_of.hpp"
#include "commands/subcommands.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "services/farm/farm_check.hpp"

// The `farm` family: each handler runs its command's work and sets the
// outcome from the view's state.
namespace fenwold::commands::farm {
namespace {

// "unconfigured" gives the unconfigured outcome (exit 3), every other
// state success.
FarmResult run_show(const FarmScopedArgs& args, const RunContext& context) {
  return output_of<FarmShow>(get(context.config, args.scope));
}

FarmResult run_set(const FarmSetArgs& args, const RunContext& context) {
  return output_of<FarmSet>(set(context.config, context.environment, args));
}

FarmResult run_init(const FarmInitArgs& args, const RunContext& context) {
  return output_of<FarmSetup>(init(context.config, context.environment, args));
}

FarmResult run_setup(const FarmSetupArgs& args, const RunContext& context) {
  return output_of<FarmSetup>(setup(context.config, context.environment, args));
}

FarmResult run_check(const FarmScopedArgs& args, const RunContext& context) {
  return output_of<FarmCheck>(
      services::farm::check_farm(context.config, context.environment, args.scope));
}

// "error" gives the error outcome, "partial" and "unavailable" the
// unavailable one, "unconfigured" the unconfigured one, others success.
FarmResult run_publish(const FarmPublishArgs& args, const RunContext& context) {
  return output_of<FarmPublish>(publish(context.config, context.environment, args));
}

Read<FarmScopedArgs> read_farm_scoped_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(FarmScopedArgs{
      .scope = field.optional_choice<cli::FarmScope>("scope", cli::farm_scope_values)});
}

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
  return field.finish(FarmSetArgs{
      .scope = field.optional_choice<cli::FarmScope>("scope", cli::farm_scope_values),
      .field = field.choice<cli::FarmFieldArg>("field", cli::farm_field_values),
      .value = field.texts("value"),
  });
}

Read<FarmPublishArgs> read_farm_publish_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(FarmPublishArgs{
      .scope = field.optional_choice<cli::FarmScope>("scope", cli::farm_scope_values),
      .idempotency_key = field.optional_text("idempotency_key"),
      .signer_session_id = field.optional_text("signer_session_id"),
      .print_job = field.flag("print_job"),
      .print_event = field.flag("print_event"),
  });
}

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

cli::ArgumentDef scope_option() {
  using namespace cli::builders;
  return one_of(option("scope", "scope", "SCOPE"), cli::farm_scope_values);
}

// The farm document fields that `farm init` and `farm setup` both take, in
// record order; `name` and `location` are the ones setup requires.
std::vector<cli::ArgumentDef> farm_document_options(bool for_setup) {
  using namespace cli::builders;
  const auto setup_requires = [for_setup](cli::ArgumentDef argument) {
    return for_setup ? required(std::move(argument)) : argument;
  };
  cli::ArgumentDef delivery =
      for_setup
          ? defaulted(option("delivery_method", "delivery-method", "DELIVERY_METHOD"), "pickup")
          : also_named(option("delivery_method", "delivery", "DELIVERY_METHOD"), "delivery-method");
  return {
      scope_option(),
      option("farm_d_tag", "farm-d-tag", "FARM_D_TAG"),
      setup_requires(option("name", "name", "NAME")),
      option("display_name", "display-name", "DISPLAY_NAME"),
      option("about", "about", "ABOUT"),
      option("website", "website", "WEBSITE"),
      option("picture", "picture", "PICTURE"),
      option("banner", "banner", "BANNER"),
      setup_requires(option("location", "location", "LOCATION")),
      option("city", "city", "CITY"),
      option("region", "region", "REGION"),
      option("country", "country", "COUNTRY"),
      std::move(delivery),
  };
}

void attach_farm_init_args(cli::CommandDef& command) {
  std::ranges::move(farm_document_options(false), std::back_inserter(command.arguments));
}

void attach_farm_setup_args(cli::CommandDef& command) {
  std::ranges::move(farm_document_options(true), std::back_inserter(command.arguments));
}

void attach_farm_scoped_args(cli::CommandDef& command) {
  command.arguments.push_back(scope_option());
}

void attach_farm_set_args(cli::CommandDef& command) {
  using namespace cli::builders;
  attach_farm_scoped_args(command);
  command.arguments.push_back(
      required(one_of(positional("field", "FIELD"), cli::farm_field_values)));
  command.arguments.push_back(many(positional("value", "value")));
}

void attach_farm_publish_args(cli::CommandDef& command) {
  using namespace cli::builders;
  attach_farm_scoped_args(command);
  command.arguments.push_back(option("idempotency_key", "idempotency-key", "IDEMPOTENCY_KEY"));
  command.arguments.push_back(
      option("signer_session_id", "signer-session-id", "SIGNER_SESSION_ID"));
  command.arguments.push_back(flag("print_job", "print-job"));
  command.arguments.push_back(flag("print_event", "print-event"));
}

constexpr std::string_view examples =
    "Examples:\n"
    "  fenwold farm init\n"
    "  fenwold farm set delivery pickup\n"
    "  fenwold farm check\n"
    "  fenwold farm show --scope workspace\n"
    "  fenwold farm publish\n"
    "\n"
    "Compatibility paths: `farm setup`, `farm status`, and `farm get` remain "
    "available.\n";

constexpr Subcommand<FarmCommand, FarmResult> subcommands[] = {
    leaf<FarmCommand::Init, run_init, read_farm_init_args>(
        {.word = "init",
         .about = "Create or refresh a farm draft progressively",
         .arguments = attach_farm_init_args,
         .traits = without_dry_run("farm init")}),
    leaf<FarmCommand::Set, run_set, read_farm_set_args>({.word = "set",
                                                         .about = "Set one farm draft field",
                                                         .arguments = attach_farm_set_args,
                                                         .traits = without_dry_run("farm set")}),
    leaf<FarmCommand::Publish, run_publish, read_farm_publish_args>(
        {.word = "publish",
         .about = "Publish the current farm draft",
         .arguments = attach_farm_publish_args,
         .traits = named("farm publish")}),
    leaf<FarmCommand::Setup, run_setup, read_farm_setup_args>(
        {.word = "setup",
         .about = "Create or update a farm draft in one command",
         .arguments = attach_farm_setup_args,
         .traits = without_dry_run("farm setup")}),
    leaf<FarmCommand::Check, run_check, read_farm_scoped_args>(
        {.word = "check",
         .about = "Check farm readiness",
         .alias = "status",
         .arguments = attach_farm_scoped_args,
         .traits = named("farm check")}),
    leaf<FarmCommand::Show, run_show, read_farm_scoped_args>({.word = "show",
                                                              .about = "Show the farm draft",
                                                              .alias = "get",
                                                              .arguments = attach_farm_scoped_args,
                                                              .traits = named("farm show")}),
};

constexpr Declaration farm{
    .word = "farm", .about = "Set up and publish your farm", .after_help = examples};

}  // namespace

constinit const Family<FarmArgs, FarmResults> family = family_group<FarmArgs, farm, subcommands>();

}  // namespace fenwold::commands::farm
