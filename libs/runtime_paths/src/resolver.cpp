/*
 * Maps a profile, a platform and four captured environment roots to a set of six directories, or
 * to a typed error when a needed root is absent. The environment is read once, when current()
 * builds the resolver; resolve() then works on that stored copy and does not look at the disk. It
 * picks a branch by profile, and the layouts that grow from a base are put together by join and
 * below. default_shared_identity_path runs on top of resolve() and hands its errors on.
 */
#include <cstdlib>

#include "fenwold/platform/result/try.hpp"
#include "fenwold_runtime_paths/paths.hpp"

namespace fenwold_runtime_paths {
namespace {

using std::filesystem::path;
using Error = FenwoldRuntimePathsError;

template <class Alternative>
std::unexpected<Error> fail(Alternative alternative) {
  return std::unexpected(Error(std::move(alternative)));
}

// Windows roots are written with its own separator even when the layout
// is computed elsewhere, so every row can be checked on any host.
path join(const path& base, std::string_view name, FenwoldHostPlatform platform) {
  if (platform != FenwoldHostPlatform::Windows) {
    return base / name;
  }
  std::string text = base.string();
  // A base that already ends in a backslash gets no second one, so `C:\` and `Fenwold` give
  // `C:\Fenwold`. An empty base gets none either, which leaves the bare name.
  if (!text.empty() && text.back() != '\\') {
    text += '\\';
  }
  return path(text + std::string(name));
}

// The six values are matched to fields by position, so their order here must follow the field
// order of FenwoldPaths.
FenwoldPaths below(const path& base, FenwoldHostPlatform platform) {
  return FenwoldPaths{join(base, "config", platform), join(base, "data", platform),
                      join(base, "cache", platform),  join(base, "logs", platform),
                      join(base, "run", platform),    join(base, "secrets", platform)};
}

bool is_unix(FenwoldHostPlatform platform) {
  return platform == FenwoldHostPlatform::Linux || platform == FenwoldHostPlatform::Macos;
}

bool is_mobile(FenwoldHostPlatform platform) {
  return platform == FenwoldHostPlatform::Android || platform == FenwoldHostPlatform::Ios;
}

std::expected<FenwoldPaths, Error> interactive_user(const FenwoldHostEnvironment& environment,
                                                    FenwoldHostPlatform platform) {
  if (is_unix(platform)) {
    if (!environment.home) {
      return fail(Error::MissingHomeDir{platform});
    }
    // A HOME that is set but empty passes the test above and is refused here, because an empty
    // path is not absolute.
    if (!environment.home->is_absolute()) {
      return fail(Error::RelativeHomeDir{platform, environment.home->string()});
    }
    return below(*environment.home / ".fenwold", platform);
  }
  if (platform == FenwoldHostPlatform::Windows) {
    // Both are needed at once: config and secrets go under the roaming root, the other four under
    // the local one.
    if (!environment.app_data || !environment.local_app_data) {
      return fail(Error::MissingWindowsUserDirs{});
    }
    const path roaming = join(*environment.app_data, "Fenwold", platform);
    const path local = join(*environment.local_app_data, "Fenwold", platform);
    return FenwoldPaths{join(roaming, "config", platform), join(local, "data", platform),
                        join(local, "cache", platform),   join(local, "logs", platform),
                        join(local, "run", platform),     join(roaming, "secrets", platform)};
  }
  return fail(
      Error::UnsupportedProfilePlatform{FenwoldPathProfile::InteractiveUser, platform});
}

std::expected<FenwoldPaths, Error> service_host(const FenwoldHostEnvironment& environment,
                                                FenwoldHostPlatform platform) {
  if (is_unix(platform)) {
    // Fixed paths that use nothing from the environment, so this branch cannot fail. Secrets sit
    // inside the config directory here, not beside it.
    return FenwoldPaths{"/etc/fenwold",       "/var/lib/fenwold", "/var/cache/fenwold",
                        "/var/log/fenwold",   "/run/fenwold",     "/etc/fenwold/secrets"};
  }
  if (platform == FenwoldHostPlatform::Windows) {
    if (!environment.program_data) {
      return fail(Error::MissingWindowsProgramDataDir{});
    }
    return below(join(*environment.program_data, "Fenwold", platform), platform);
  }
  return fail(
      Error::UnsupportedProfilePlatform{FenwoldPathProfile::ServiceHost, platform});
}

// Copies the value into a path, since later changes to the environment may invalidate the pointer
// from getenv. Unset gives nullopt, while set but empty gives an empty path.
std::optional<path> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return path(value);
}

}  // namespace

FenwoldHostEnvironment FenwoldHostEnvironment::from_current_process() {
  return FenwoldHostEnvironment{variable("HOME"), variable("APPDATA"), variable("LOCALAPPDATA"),
                                variable("ProgramData")};
}

// The platform is fixed at compile time, with Linux as the fallback. No branch gives Android or
// Ios, so MobileNative fails on a resolver made here.
FenwoldPathResolver FenwoldPathResolver::current() {
#if defined(__APPLE__)
  constexpr FenwoldHostPlatform platform = FenwoldHostPlatform::Macos;
#elif defined(_WIN32)
  constexpr FenwoldHostPlatform platform = FenwoldHostPlatform::Windows;
#else
  constexpr FenwoldHostPlatform platform = FenwoldHostPlatform::Linux;
#endif
  return FenwoldPathResolver{FenwoldHostEnvironment::from_current_process(), platform};
}

std::expected<FenwoldPaths, Error> FenwoldPathResolver::resolve(
    FenwoldPathProfile profile, const FenwoldPathOverrides& overrides) const {
  switch (profile) {
    case FenwoldPathProfile::InteractiveUser:
      return interactive_user(environment, platform);
    case FenwoldPathProfile::ServiceHost:
      return service_host(environment, platform);
    case FenwoldPathProfile::RepoLocal:
      if (!overrides.repo_local_root) {
        return fail(Error::MissingRepoLocalRoot{});
      }
      return below(*overrides.repo_local_root, platform);
    case FenwoldPathProfile::MobileNative:
      // The platform is tested before the roots, so a desktop host is refused even when logical
      // roots are supplied.
      if (!is_mobile(platform)) {
        return fail(Error::UnsupportedProfilePlatform{profile, platform});
      }
      if (!overrides.logical_roots) {
        return fail(Error::MissingMobileRoots{});
      }
      return *overrides.logical_roots;
  }
  // Reached only by a profile value outside the enumerators above, since each case returns.
  return fail(Error::UnsupportedProfilePlatform{profile, platform});
}

std::expected<path, Error> default_shared_identity_path(const FenwoldPathResolver& resolver,
                                                        FenwoldPathProfile profile,
                                                        const FenwoldPathOverrides& overrides) {
  auto identities =
      FenwoldRuntimeNamespace::make(FenwoldRuntimeNamespaceKind::Shared, "identities");
  FENWOLD_TRY(identities);
  auto roots = resolver.resolve(profile, overrides);
  FENWOLD_TRY(roots);
  // With home `/h` on macOS, InteractiveUser gives
  // `/h/.fenwold/secrets/shared/identities/default.json`. The path is only computed; nothing
  // checks that the file exists.
  return roots->namespaced(*identities).secrets / "default.json";
}

}  // namespace fenwold_runtime_paths
