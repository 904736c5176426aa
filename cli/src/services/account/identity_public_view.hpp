/*
 * Copies the id and the two public key forms of an identity into plain strings, and maps each to
 * the JSON field of the same name. The factory fills the view and the schema reaches it through
 * member pointers, so a new member needs an entry in both.
 */
#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "fenwold/platform/json/record.hpp"
#include "fenwold_identity/identity.hpp"

namespace fenwold::services::account {

// The public keys of an identity as views show them; the profile is not
// carried.
struct IdentityPublicView {
  std::string id{};
  std::string public_key_hex{};
  std::string public_key_npub{};

  static IdentityPublicView from_public_identity(
      const fenwold_identity::identity::FenwoldIdentityPublic& identity) {
    // Filled by position, so the order must follow the member declarations; swapping the two key
    // forms would still compile.
    return {identity.id.as_str(), identity.public_key_hex, identity.public_key_npub};
  }
};

}  // namespace fenwold::services::account

namespace fenwold::platform::json {

template <>
struct RecordSchema<services::account::IdentityPublicView> {
  static constexpr std::string_view name = "IdentityPublicView";
  static constexpr FieldList fields{
      field("id", &services::account::IdentityPublicView::id),
      field("public_key_hex", &services::account::IdentityPublicView::public_key_hex),
      field("public_key_npub", &services::account::IdentityPublicView::public_key_npub),
  };
};

}  // namespace fenwold::platform::json
