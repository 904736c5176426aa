/*
 * Describes the farm commands to the argument parser by nesting builder calls, where wrappers such
 * as `required` or `aliased` take a definition and return the changed one. `init` and `setup`
 * share one option list that a flag adapts, and every subcommand accepts a scope.
 */
#include "cli/argument_builders.hpp"
#include "commands/farm/farm_family.hpp"

// The `farm` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::farm {
namespace {

using namespace cli::builders;

cli::ArgumentDef scope_option() {
  return one_of(option("scope", "scope", "SCOPE"), cli::farm_scope_values);
}

// The farm document fields that `farm init` and `farm setup` both take, in
// record order; `name` and `location` are the ones setup requires.
std::vector<cli::ArgumentDef> farm_document_options(bool for_setup) {
  // Passes the argument through untouched for `init`, so one list in one order serves both
  // commands.
  const auto setup_requires = [for_setup](cli::ArgumentDef argument) {
    return for_setup ? required(std::move(argument)) : argument;
  };
  // Both forms share the id "delivery_method" but not the flag. `setup` takes --delivery-method
  // and falls back to "pickup"; `init` takes --delivery, with the longer name also accepted, and
  // has no default, so leaving it out does not replace a stored method.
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

// Has the shape that `with` expects, a function changing the command in place; `check` and `show`
// take no other argument.
void attach_farm_scoped_args(cli::CommandDef& command) {
  command.arguments.push_back(scope_option());
}

// The compatibility paths named at the end must match the `setup` command and the "status" and
// "get" aliases in the tree.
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

}  // namespace

cli::CommandDef FarmFamily::tree() {
  // `set` takes its value as repeated words, which are later joined with spaces, so `farm set name
  // La Huerta Farm` needs no quotes. "status" and "get" are second names of `check` and `show`,
  // not commands of their own.
  cli::CommandDef farm = group(
      word, "Set up and publish your farm",
      {
          command("init", "Create or refresh a farm draft progressively",
                  farm_document_options(false)),
          command("set", "Set one farm draft field",
                  {scope_option(),
                   required(one_of(positional("field", "FIELD"), cli::farm_field_values)),
                   many(positional("value", "value"))}),
          command("publish", "Publish the current farm draft",
                  {scope_option(), option("idempotency_key", "idempotency-key", "IDEMPOTENCY_KEY"),
                   option("signer_session_id", "signer-session-id", "SIGNER_SESSION_ID"),
                   flag("print_job", "print-job"), flag("print_event", "print-event")}),
          command("setup", "Create or update a farm draft in one command",
                  farm_document_options(true)),
          aliased(with(command("check", "Check farm readiness"), attach_farm_scoped_args),
                  "status"),
          aliased(with(command("show", "Show the farm draft"), attach_farm_scoped_args), "get"),
      });
  farm.after_help = examples;
  return farm;
}

}  // namespace fenwold::commands::farm
