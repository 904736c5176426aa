#pragma once

#include <expected>
#include <type_traits>

#include "fenwold/platform/openssl/openssl_library.hpp"

namespace fenwold::platform::openssl {

// A shared library opened by its soname and never closed: the functions
// taken from it stay valid for the life of the process.
class SharedLibrary {
 public:
  static std::expected<SharedLibrary, LibraryUnavailable> open(const char* soname);

  // Points `function` at the library's symbol `name`.
  template <typename Function>
  std::expected<void, LibraryUnavailable> take(const char* name, Function& function) const {
    static_assert(std::is_pointer_v<Function> &&
                  std::is_function_v<std::remove_pointer_t<Function>>);
    void* symbol = find(name);
    if (symbol == nullptr) {
      return missing(name);
    }
    function = reinterpret_cast<Function>(symbol);
    return {};
  }

 private:
  SharedLibrary(const char* soname, void* handle) : soname_(soname), handle_(handle) {}

  void* find(const char* name) const;
  std::unexpected<LibraryUnavailable> missing(const char* name) const;

  const char* soname_;
  void* handle_;
};

}  // namespace fenwold::platform::openssl
