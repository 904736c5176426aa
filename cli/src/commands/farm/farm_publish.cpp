/*
 * Publishes a stored draft in two daemon requests, the profile first and the farm record second.
 * publish loads the draft and finds its account, and unready_view stops a draft with gaps. prepare
 * works out previews and idempotency keys locally, and a dry run ends there. Otherwise send
 * obtains signer sessions, makes the requests and passes both results on to be recorded in the
 * draft. Expected failures of the signer or daemon come back as views that describe them, while a
 * RuntimeError is kept for trouble such as an unreadable file or a failed write.
 */
#include <fmt/format.h>

#include "commands/farm/farm_config_lock.hpp"
#include "commands/farm/farm_draft.hpp"
#include "commands/farm/farm_publish_outcome.hpp"
#include "commands/farm/farm_work.hpp"
#include "fenwold/platform/result/try.hpp"
#include "services/daemon/signer_session.hpp"
#include "output/suggested_command.hpp"

// `farm publish`: the draft's profile, then its farm record, handed to
// the daemon to sign and deliver; the first step that yields a view or an
// error ends it.
namespace fenwold::commands::farm {

using services::farm::FarmConfigDocument;
using services::farm::load;
using services::farm::missing_fields;
using services::farm::resolve_file;
using services::farm::ResolvedFarmConfig;
using services::farm::to_string;

namespace {

using error::RuntimeError;

// The view of a draft that cannot be sent yet, or nothing when it can.
std::expected<std::optional<FarmPublishView>, error::RuntimeError> unready_view(
    const FarmPublishArgs& args, const ResolvedFarmConfig& resolved,
    const std::optional<services::account::AccountRecordView>& account) {
  // The draft names its own account and d tag, and these are reported even when that account
  // cannot be found.
  const auto& selection = resolved.document.selection;
  MissingPublish missing{.scope = resolved.file.scope,
                         .path = resolved.file.path.string(),
                         .config_present = true,
                         .account_id = selection.account,
                         .d_tag = selection.farm_d_tag};
  // Checked before the fields, because the public key reported with the gaps is read from the
  // account. With no account the field gaps are not looked at, so they can turn up on the next
  // run.
  if (!account) {
    missing.reason = fmt::format(
        "farm config account `{}` is not present in the local account store", selection.account);
    missing.missing = {"Selected account"};
    missing.actions = {"fenwold account create"};
    return missing_publish_view(args, std::move(missing));
  }
  const auto gaps = missing_fields(resolved.document);
  // Empty means ready, and publish relies on it: past this point the account is known to be
  // present.
  if (gaps.empty()) {
    return std::nullopt;
  }
  missing.pubkey = account->record.public_identity.public_key_hex;
  missing.reason = "farm draft is missing required fields";
  missing.missing = missing_field_labels(gaps);
  missing.actions = missing_field_actions(gaps);
  return missing_publish_view(args, std::move(missing));
}

// Runs wholly before the first daemon call, so a draft that cannot be previewed or a key that is
// refused ends the command with nothing sent. The author is lent to the previews and moved into
// the result only at the end.
std::expected<PreparedPublish, error::RuntimeError> prepare(const FarmPublishArgs& args,
                                                             const FarmConfigDocument& document,
                                                             std::string author) {
  auto previews = build_publish_previews(document, author);
  FENWOLD_TRY(previews);
  // The profile and the farm record are separate requests, so each gets a key made for its own
  // component name.
  auto profile_key = component_idempotency_key(args, "profile");
  FENWOLD_TRY(profile_key);
  auto farm_key = component_idempotency_key(args, "farm");
  FENWOLD_TRY(farm_key);
  return PreparedPublish{std::move(author), std::move(*previews), std::move(*profile_key),
                         std::move(*farm_key)};
}

// Sessions, the profile, then the farm record unless the profile failed.
std::expected<FarmPublishView, error::RuntimeError> send(
    const fenwold::config::RuntimeConfig& config, const platform::clock::Clock& clock,
    const FarmPublishArgs& args, ResolvedFarmConfig& resolved, const PreparedPublish& prepared,
    const std::optional<services::signer::ActorWriteSignerAuthority>& authority) {
  const auto& document = resolved.document;
  // Both sessions are resolved before either request goes out. If the farm session were looked up
  // only after the profile was sent, a failure there would leave half a publication behind.
  const auto profile_session = services::daemon::resolve_signer_session_id(
      config, "farm profile", prepared.author, profile_event_kind, args.signer_session_id,
      authority);
  if (!profile_session) {
    return daemon_error_publish_view(args, resolved, prepared, profile_session.error(),
                                     PublishComponent::Profile);
  }
  // The session found for the profile is passed in where the user's choice stood above, so the
  // farm record asks for the same session.
  const auto farm_session = services::daemon::resolve_signer_session_id(
      config, "farm", prepared.author, farm_event_kind, *profile_session, authority);
  if (!farm_session) {
    return daemon_error_publish_view(args, resolved, prepared, farm_session.error(),
                                     PublishComponent::Farm);
  }
  const auto profile_result = services::daemon::bridge_profile_publish(
      config, document.profile, fenwold_events::profile::FenwoldProfileType::Farm,
      prepared.profile_key, *profile_session, authority);
  // A failed call returns at once without touching the draft, as nothing has been taken yet. A
  // call that succeeds but reports a failed state goes on below instead, where the farm record is
  // skipped.
  if (!profile_result) {
    return daemon_error_publish_view(args, resolved, prepared, profile_result.error(),
                                     PublishComponent::Profile);
  }
  auto profile = result_component(profile_publish_method, profile_event_kind, *profile_result,
                                  args, prepared.previews.profile);
  // Stands as the farm's result when the profile failed, showing what would have been sent.
  FarmPublishComponentView farm = prepared.farm_preview(args);
  if (!component_failed(profile.state)) {
    const auto farm_result = services::daemon::bridge_farm_publish(
        config, document.farm, prepared.farm_key, *farm_session, authority);
    // By now the profile has been accepted, so a daemon error must not return early as the ones
    // above do. It becomes a failed farm component, and the profile's event id and time still
    // reach the draft.
    farm = farm_result ? result_component(farm_publish_method, farm_event_kind, *farm_result,
                                          args, prepared.previews.farm)
                       : daemon_error_component(args, prepared.farm_key, farm_result.error(),
                                                prepared.previews.farm);
  }
  return persist_publication_and_view(config, clock, args, resolved, prepared.author,
                                      std::move(profile), std::move(farm));
}

}  // namespace

std::expected<FarmPublishView, error::RuntimeError> publish(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const FarmPublishArgs& args) {
  auto file = resolve_file(config.paths, config_scope(args.scope));
  FENWOLD_TRY(file);
  // Held until the publication record is written back, so that no change
  // made meanwhile is lost to it. A dry run writes nothing and takes none.
  std::optional<platform::fs::ExclusiveFileLock> lock;
  // The lock is declared outside this block so that it lasts until the function returns, after
  // send has written the draft.
  if (!config.output.dry_run) {
    FENWOLD_TRY_ASSIGN(lock, commands::farm::lock(*file));
  }
  auto loaded = load(*file);
  FENWOLD_TRY(loaded);
  if (!*loaded) {
    return missing_publish_view(
        args, {.scope = file->scope,
               .path = file->path.string(),
               .reason = fmt::format("no farm config found at {}", file->path.string()),
               .missing = {"Farm draft"},
               .actions = {"fenwold farm init"}});
  }
  // A reference into `loaded`, not a copy: the publication record is later changed through it and
  // written from it.
  ResolvedFarmConfig& resolved = **loaded;
  auto account = configured_account(config, environment, resolved.document.selection.account);
  FENWOLD_TRY(account);
  auto unready = unready_view(args, resolved, *account);
  FENWOLD_TRY(unready);
  // The inner optional decides: a view here means the draft is not ready and is the whole answer.
  if (*unready) return std::move(**unready);

  // The account can be dereferenced without a test because unready_view has already answered for a
  // missing one.
  auto prepared =
      prepare(args, resolved.document, (*account)->record.public_identity.public_key_hex);
  FENWOLD_TRY(prepared);
  // Placed after the preparation and before the signer, so a dry run still reports gaps and bad
  // keys but asks for no write authority and sends nothing.
  if (config.output.dry_run) {
    return base_publish_view(
        FarmPublishState::dry_run, true, args, resolved, prepared->author,
        prepared->profile_preview(args), prepared->farm_preview(args),
        "dry run requested; daemon farm publish skipped",
        {output::suggested_command("fenwold farm publish --scope", {to_string(resolved.file.scope)})});
  }
  const auto authority =
      services::signer::resolve_actor_write_authority(config, "farm", prepared->author);
  // Neither component can be signed without the authority, so the view marks both as failed.
  if (!authority) {
    return binding_error_publish_view(args, resolved, *prepared, authority.error());
  }
  return send(config, environment.clock(), args, resolved, *prepared, *authority);
}

}  // namespace fenwold::commands::farm
