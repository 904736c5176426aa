// Defines each OpenSSL function the program calls, with the prototype of
// OpenSSL's own header, as a call through the function tables: the program
// links these in place of OpenSSL and the real library is opened on the
// first call. This unit is compiled with hidden visibility, so that once
// the libraries are loaded these definitions never stand in for theirs.
#include <cstddef>
#include <tuple>
#include <type_traits>

#include "function_tables.hpp"

namespace fenwold::platform::openssl {
namespace {

template <typename Function>
struct Prototype;

template <typename Result, typename... Parameters>
struct Prototype<Result (*)(Parameters...)> {
  using result = Result;
  using parameters = std::tuple<Parameters...>;
};

template <auto function>
using ResultOf = typename Prototype<decltype(function)>::result;

template <auto function, std::size_t index>
using ParameterOf = std::tuple_element_t<index, typename Prototype<decltype(function)>::parameters>;

template <auto function>
constexpr std::size_t arity_of =
    std::tuple_size_v<typename Prototype<decltype(function)>::parameters>;

// Calls the table's function, or answers with OpenSSL's failure value (zero
// or null) when the library could not be opened.
template <typename Table, typename Function, typename... Arguments>
auto forward(const Table* table, Function Table::*member, Arguments... arguments) {
  using Result = typename Prototype<Function>::result;
  if constexpr (std::is_void_v<Result>) {
    if (table != nullptr) {
      (table->*member)(arguments...);
    }
  } else {
    return table != nullptr ? (table->*member)(arguments...) : Result{};
  }
}

}  // namespace
}  // namespace fenwold::platform::openssl

#define FENWOLD_OPENSSL_PARAMETER(name, index) \
  fenwold::platform::openssl::ParameterOf<&::name, index> a##index
#define FENWOLD_OPENSSL_PARAMETERS_0(name)
#define FENWOLD_OPENSSL_PARAMETERS_1(name) FENWOLD_OPENSSL_PARAMETER(name, 0)
#define FENWOLD_OPENSSL_PARAMETERS_2(name) \
  FENWOLD_OPENSSL_PARAMETERS_1(name), FENWOLD_OPENSSL_PARAMETER(name, 1)
#define FENWOLD_OPENSSL_PARAMETERS_3(name) \
  FENWOLD_OPENSSL_PARAMETERS_2(name), FENWOLD_OPENSSL_PARAMETER(name, 2)
#define FENWOLD_OPENSSL_PARAMETERS_4(name) \
  FENWOLD_OPENSSL_PARAMETERS_3(name), FENWOLD_OPENSSL_PARAMETER(name, 3)
#define FENWOLD_OPENSSL_PARAMETERS_5(name) \
  FENWOLD_OPENSSL_PARAMETERS_4(name), FENWOLD_OPENSSL_PARAMETER(name, 4)
#define FENWOLD_OPENSSL_PARAMETERS_6(name) \
  FENWOLD_OPENSSL_PARAMETERS_5(name), FENWOLD_OPENSSL_PARAMETER(name, 5)
#define FENWOLD_OPENSSL_ARGUMENTS_0
#define FENWOLD_OPENSSL_ARGUMENTS_1 , a0
#define FENWOLD_OPENSSL_ARGUMENTS_2 FENWOLD_OPENSSL_ARGUMENTS_1, a1
#define FENWOLD_OPENSSL_ARGUMENTS_3 FENWOLD_OPENSSL_ARGUMENTS_2, a2
#define FENWOLD_OPENSSL_ARGUMENTS_4 FENWOLD_OPENSSL_ARGUMENTS_3, a3
#define FENWOLD_OPENSSL_ARGUMENTS_5 FENWOLD_OPENSSL_ARGUMENTS_4, a4
#define FENWOLD_OPENSSL_ARGUMENTS_6 FENWOLD_OPENSSL_ARGUMENTS_5, a5

// Defines `name` to call the same function of `Table`, filled by `table()`.
#define FENWOLD_OPENSSL_ENTRY_POINT(Table, table, name, arity)                       \
  static_assert(fenwold::platform::openssl::arity_of<&::name> == arity,              \
                #name " takes another number of parameters");                        \
  extern "C" fenwold::platform::openssl::ResultOf<&::name> name(                     \
      FENWOLD_OPENSSL_PARAMETERS_##arity(name)) {                                    \
    return fenwold::platform::openssl::forward(                                      \
        fenwold::platform::openssl::table(),                                         \
        &fenwold::platform::openssl::Table::name FENWOLD_OPENSSL_ARGUMENTS_##arity); \
  }

#define FENWOLD_OPENSSL_FUNCTION(name, arity) \
  FENWOLD_OPENSSL_ENTRY_POINT(CryptoFunctions, crypto_functions, name, arity)
#include "crypto_functions.inc"
#undef FENWOLD_OPENSSL_FUNCTION

#define FENWOLD_OPENSSL_FUNCTION(name, arity) \
  FENWOLD_OPENSSL_ENTRY_POINT(SslFunctions, ssl_functions, name, arity)
#include "ssl_functions.inc"
#undef FENWOLD_OPENSSL_FUNCTION
