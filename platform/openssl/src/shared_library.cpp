#include "shared_library.hpp"

#include <dlfcn.h>

#include <fmt/format.h>

namespace fenwold::platform::openssl {

std::expected<SharedLibrary, LibraryUnavailable> SharedLibrary::open(const char* soname) {
  // Local, so that its symbols never stand in for another library's.
  void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    return std::unexpected(
        LibraryUnavailable(fmt::format("could not load {}: {}", soname, ::dlerror())));
  }
  return SharedLibrary(soname, handle);
}

void* SharedLibrary::find(const char* name) const { return ::dlsym(handle_, name); }

std::unexpected<LibraryUnavailable> SharedLibrary::missing(const char* name) const {
  return std::unexpected(LibraryUnavailable(fmt::format("{} lacks {}", soname_, name)));
}

}  // namespace fenwold::platform::openssl
