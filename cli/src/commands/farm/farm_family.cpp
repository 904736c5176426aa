/*
 * Declares the `farm` command group as compile-time tables and connects its subcommands to the
 * functions that do the work. The argument lists bind options to members of the argument records,
 * and the subcommand table joins a list, a handler and the help text. A handler receives its
 * filled record and the run context, calls the work function, and hands the result to `output_of`
 * with the alternative that decides how it is rendered. The exported `family` object is the way
 * into all of this.
 */
#include "commands/farm/farm_family.hpp"

#include <utility>

#include "cli/argument_binding.hpp"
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

// The whole record is passed on, since the field and its value words are interpreted by the work
// function.
FarmResult run_set(const FarmSetArgs& args, const RunContext& context) {
  return output_of<FarmSet>(set(context.config, context.environment, args));
}

// Init and setup both wrap their result as FarmSetup, so the two commands share one rendering.
FarmResult run_init(const FarmInitArgs& args, const RunContext& context) {
  return output_of<FarmSetup>(init(context.config, context.environment, args));
}

FarmResult run_setup(const FarmSetupArgs& args, const RunContext& context) {
  return output_of<FarmSetup>(setup(context.config, context.environment, args));
}

// The check itself comes from the farm services; this handler adds the FarmCheck alternative to
// its result.
FarmResult run_check(const FarmScopedArgs& args, const RunContext& context) {
  return output_of<FarmCheck>(
      services::farm::check_farm(context.config, context.environment, args.scope));
}

// "error" gives the error outcome, "partial" and "unavailable" the
// unavailable one, "unconfigured" the unconfigured one, others success.
FarmResult run_publish(const FarmPublishArgs& args, const RunContext& context) {
  return output_of<FarmPublish>(publish(context.config, context.environment, args));
}

// A template because the records are unrelated types, each with a `scope` member of its own; the
// accepted words are the same for all of them.
template <class Record>
constexpr auto scope_option =
    cli::option(&Record::scope, "scope", "SCOPE").one_of(cli::farm_scope_values);

// The farm document fields that `farm init` and `farm setup` both take, in
// record order; setup's record requires `name` and `location`.
template <class Record>
constexpr auto document_args =
    cli::arguments(scope_option<Record>,
                   cli::option(&Record::farm_d_tag, "farm-d-tag", "FARM_D_TAG"),
                   cli::option(&Record::name, "name", "NAME"),
                   cli::option(&Record::display_name, "display-name", "DISPLAY_NAME"),
                   cli::option(&Record::about, "about", "ABOUT"),
                   cli::option(&Record::website, "website", "WEBSITE"),
                   cli::option(&Record::picture, "picture", "PICTURE"),
                   cli::option(&Record::banner, "banner", "BANNER"),
                   cli::option(&Record::location, "location", "LOCATION"),
                   cli::option(&Record::city, "city", "CITY"),
                   cli::option(&Record::region, "region", "REGION"),
                   cli::option(&Record::country, "country", "COUNTRY"));

// Both `--delivery` and `--delivery-method` fill the same member. There is no default here, so an
// init without either leaves the method absent and the work function can tell that it wasn't
// given.
constexpr auto init_args = cli::arguments(
    document_args<FarmInitArgs>,
    cli::option(&FarmInitArgs::delivery_method, "delivery", "DELIVERY_METHOD")
        .also_named("delivery-method"));

// Setup's method is a plain string, so the default fills it when the option is left out: `farm
// setup` without `--delivery-method` carries "pickup".
constexpr auto setup_args = cli::arguments(
    document_args<FarmSetupArgs>,
    cli::option(&FarmSetupArgs::delivery_method, "delivery-method", "DELIVERY_METHOD")
        .defaulted("pickup"));

constexpr auto scoped_args = cli::arguments(scope_option<FarmScopedArgs>);

// The order of the positionals matters: in `farm set delivery pickup` the first word selects the
// field and the next goes into `value`.
constexpr auto set_args =
    cli::arguments(scope_option<FarmSetArgs>,
                   cli::positional(&FarmSetArgs::field, "FIELD").one_of(cli::farm_field_values),
                   cli::positional(&FarmSetArgs::value, "value"));

// The two print flags are independent booleans that stay false unless given.
constexpr auto publish_args = cli::arguments(
    scope_option<FarmPublishArgs>,
    cli::option(&FarmPublishArgs::idempotency_key, "idempotency-key", "IDEMPOTENCY_KEY"),
    cli::option(&FarmPublishArgs::signer_session_id, "signer-session-id", "SIGNER_SESSION_ID"),
    cli::flag(&FarmPublishArgs::print_job, "print-job"),
    cli::flag(&FarmPublishArgs::print_event, "print-event"));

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

// Init, set and setup carry `without_dry_run`, while publish, check and show keep the default
// traits. An alias belongs to its canonical entry, so `farm status` runs the same handler as `farm
// check`. A new subcommand needs an alternative in FarmCommand as well as an entry here.
constexpr Subcommand<FarmCommand, FarmResult> subcommands[] = {
    leaf<FarmCommand::Init, run_init, init_args>(
        {.word = "init",
         .about = "Create or refresh a farm draft progressively",
         .traits = without_dry_run}),
    leaf<FarmCommand::Set, run_set, set_args>(
        {.word = "set", .about = "Set one farm draft field", .traits = without_dry_run}),
    leaf<FarmCommand::Publish, run_publish, publish_args>(
        {.word = "publish", .about = "Publish the current farm draft"}),
    leaf<FarmCommand::Setup, run_setup, setup_args>(
        {.word = "setup",
         .about = "Create or update a farm draft in one command",
         .traits = without_dry_run}),
    leaf<FarmCommand::Check, run_check, scoped_args>(
        {.word = "check", .about = "Check farm readiness", .alias = "status"}),
    leaf<FarmCommand::Show, run_show, scoped_args>(
        {.word = "show", .about = "Show the farm draft", .alias = "get"}),
};

constexpr Declaration farm{.word = "farm",
                           .about = "Set up and publish your farm",
                           .after_help = examples,
                           .section = cli::HelpSection::Selling};

}  // namespace

// Constant initialization means that code running during static initialization can't see a
// half-built table. The header's `extern` declaration gives this const object external linkage.
constinit const Family<FarmArgs, FarmResults> family = family_group<FarmArgs, farm, subcommands>();

}  // namespace fenwold::commands::farm
