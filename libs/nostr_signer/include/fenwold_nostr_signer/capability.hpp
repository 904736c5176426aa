#pragma once

#include <vector>

#include "fenwold/platform/nostr/relay_url.hpp"
#include "fenwold_identity/identity.hpp"
#include "fenwold_nostr_connect/permission.hpp"
#include "fenwold_nostr_signer/model.hpp"

namespace fenwold_nostr_signer::capability {

using fenwold::platform::nostr::RelayUrl;
using fenwold_identity::identity::FenwoldIdentityId;
using fenwold_identity::identity::FenwoldIdentityPublic;
using fenwold_nostr_connect::permission::FenwoldNostrConnectPermissions;
using model::FenwoldNostrSignerConnectionId;

// How the local signer holds its account: by public identity only, or with
// its secret key. JSON: "PublicOnly", "SecretBacked".
enum class FenwoldNostrLocalSignerAvailability { PublicOnly, SecretBacked };

// The signer's own local account.
struct FenwoldNostrLocalSignerCapability {
  FenwoldIdentityId account_id;  // taken as written, unchecked
  FenwoldIdentityPublic public_identity;
  FenwoldNostrLocalSignerAvailability availability =
      FenwoldNostrLocalSignerAvailability::PublicOnly;
};

// One remote signer session.
struct FenwoldNostrRemoteSessionSignerCapability {
  FenwoldNostrSignerConnectionId connection_id;
  FenwoldIdentityPublic signer_identity;  // the key that signs
  FenwoldIdentityPublic user_identity;    // for whom it signs
  std::vector<RelayUrl> relays;
  FenwoldNostrConnectPermissions permissions;
};

}  // namespace fenwold_nostr_signer::capability
