/*
 * Holds the distribution contract as TOML text built into the library, which the resolver's
 * parse_str turns into records. Its tables refer to each other by name: a runtime row names an
 * artifact adapter and often a target set, a target set lists targets, and a target may name an
 * archive format. Parsing doesn't check these names; they are followed when an artifact is
 * resolved, so a misspelt name shows up only then. For example, cli leads to cli_default, then to
 * x86_64-unknown-linux-gnu, then to tar.gz and its extension .tar.gz.
 */
#include "fenwold_runtime_distribution/resolver.hpp"

namespace fenwold_runtime_distribution {

// The four root keys must stay above [family], because a TOML key belongs to the nearest header
// before it. A format name with a dot, such as tar.gz, has its table under tar_gz, since a bare
// dot in a header would open a nested table. The first row with a matching id and the first target
// with a matching os and arch win, so order counts. Installability follows human_installable, not
// distribution_state: the desktop row is only "defined" and still resolves. The final newline lets
// further tables be appended, and the tests replace exact fragments of this text.
const std::string_view DISTRIBUTION_CONTRACT_TOML = R"toml(schema = "fenwold-runtime-distribution"
schema_version = 1
owner_doc = "docs/runtime/distribution-contract.md"
runtime_registry = "registry.toml"

[family]
id = "fenwold-runtime-family"
canonical_installer_engine = "single_runtime_selected"
human_install_facade = "delivery_publication_only"
tooling_consumption = "shared_distribution_library"
independent_runtime_versions = true
version_resolution = "runtime_scoped_channel_latest"
artifact_verification_required = true

[channels]
active = ["stable"]
defined = ["stable", "candidate", "nightly"]

[artifact_adapters.native_binary_archive]
kind = "binary_archive"
supported_archive_formats = ["tar.gz", "zip"]
layout = "single_binary_plus_supporting_files"

[artifact_adapters.desktop_bundle]
kind = "desktop_bundle"
supported_archive_formats = ["tar.gz", "zip", "dmg"]
layout = "host_native_bundle"

[artifact_adapters.mobile_store_package]
kind = "mobile_store_package"
supported_archive_formats = []
layout = "platform_store_managed"

[artifact_adapters.browser_static_delivery]
kind = "browser_static_delivery"
supported_archive_formats = []
layout = "delivery_plane_managed"

[artifact_adapters.mojo_workspace_archive]
kind = "workspace_archive"
supported_archive_formats = ["tar.gz"]
layout = "workspace_tree"

[archive_formats.tar_gz]
extension = ".tar.gz"
platforms = ["linux", "macos"]

[archive_formats.zip]
extension = ".zip"
platforms = ["windows"]

[archive_formats.dmg]
extension = ".dmg"
platforms = ["macos"]

[target_sets.server_default]
targets = [
  "x86_64-unknown-linux-gnu",
  "aarch64-unknown-linux-gnu",
  "x86_64-apple-darwin",
  "aarch64-apple-darwin",
]

[target_sets.cli_default]
targets = [
  "x86_64-unknown-linux-gnu",
  "aarch64-unknown-linux-gnu",
  "x86_64-apple-darwin",
  "aarch64-apple-darwin",
]

[target_sets.desktop_default]
targets = [
  "x86_64-apple-darwin",
  "aarch64-apple-darwin",
]

[target_sets.mojo_workspace_default]
targets = [
  "osx-arm64",
  "linux-64",
]

[targets.x86_64-unknown-linux-gnu]
os = "linux"
arch = "amd64"
archive_format = "tar.gz"

[targets.aarch64-unknown-linux-gnu]
os = "linux"
arch = "arm64"
archive_format = "tar.gz"

[targets.x86_64-apple-darwin]
os = "macos"
arch = "amd64"
archive_format = "tar.gz"

[targets.aarch64-apple-darwin]
os = "macos"
arch = "arm64"
archive_format = "tar.gz"

[targets.osx-arm64]
os = "macos"
arch = "arm64"

[targets.linux-64]
os = "linux"
arch = "amd64"

[[runtime]]
id = "cli"
distribution_state = "active"
release_unit = "cli"
package_name = "fenwold_cli"
binary_name = "fenwold"
artifact_adapter = "native_binary_archive"
target_set = "cli_default"
default_channel = "stable"
human_installable = true
notes = "first-wave management client and human-facing runtime shell"

[[runtime]]
id = "sirl"
distribution_state = "active"
release_unit = "sirl"
package_name = "sirl"
binary_name = "sirl"
artifact_adapter = "native_binary_archive"
target_set = "server_default"
default_channel = "stable"
human_installable = true
notes = "signer-plane provider; management and attach flows are deferred from the first modular wave"

[[runtime]]
id = "fenwoldd"
distribution_state = "active"
release_unit = "fenwoldd"
package_name = "fenwoldd"
binary_name = "fenwoldd"
artifact_adapter = "native_binary_archive"
target_set = "server_default"
default_channel = "stable"
human_installable = true
notes = "first-wave managed provider example"

[[runtime]]
id = "ulvo"
distribution_state = "active"
release_unit = "ulvo"
package_name = "ulvo"
binary_name = "ulvo"
artifact_adapter = "native_binary_archive"
target_set = "server_default"
default_channel = "stable"
human_installable = true
notes = "workflow provider; standalone worker execution is active while managed-runtime and cli/provider composition adoption stay deferred from the first wave"

[[runtime]]
id = "brisolt-app-desktop"
distribution_state = "defined"
release_unit = "brisolt-app-desktop"
package_name = "fenwold_app"
binary_name = "fenwold_app"
artifact_adapter = "desktop_bundle"
target_set = "desktop_default"
default_channel = "stable"
human_installable = true
notes = "desktop app remains standalone-capable; shared runtime-manager adoption is deferred"

[[runtime]]
id = "brisolt-app-ios"
distribution_state = "external_platform_managed"
release_unit = "brisolt-app-ios"
package_name = "fenwold_app_ios"
artifact_adapter = "mobile_store_package"
default_channel = "stable"
human_installable = false
notes = "reserved native mobile distribution posture remains platform-managed and is outside the first modular install wave"

[[runtime]]
id = "brisolt-app-android"
distribution_state = "external_platform_managed"
release_unit = "brisolt-app-android"
package_name = "fenwold_app_android"
artifact_adapter = "mobile_store_package"
default_channel = "stable"
human_installable = false
notes = "reserved native mobile distribution posture remains platform-managed and is outside the first modular install wave"

[[runtime]]
id = "brisolt-app-web"
distribution_state = "delivery_plane_managed"
release_unit = "brisolt-app-web"
package_name = "fenwold_app_web"
artifact_adapter = "browser_static_delivery"
default_channel = "stable"
human_installable = false
notes = "reserved browser delivery posture remains a delivery-control-plane concern rather than a local runtime-manager target and is not a v1 app web build requirement"

[[runtime]]
id = "pemb"
distribution_state = "bootstrap_only"
release_unit = "pemb"
package_name = "pemb"
binary_name = "pemb"
artifact_adapter = "mojo_workspace_archive"
target_set = "mojo_workspace_default"
default_channel = "stable"
human_installable = false
notes = "bootstrap-only Mojo runtime; managed-runtime and published-artifact posture remain deferred"
)toml";

}  // namespace fenwold_runtime_distribution
