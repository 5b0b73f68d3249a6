// What Emscripten 3.1.6's libc++ (13) lacks of C++20 and the game uses, forced into every
// source of the browser build (and only there): std::bit_cast, and std::from_chars for
// floating point. Nothing else may go here; each shim goes when the toolchain has it.
#pragma once
#ifdef __cplusplus
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace std {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

namespace grapplore_shim {
// strtod on a terminated copy, in the only locale a wasm program has ("C"); the end and error
// reported as from_chars would (no leading whitespace or '+', out of range is an error).
template <class F>
from_chars_result FloatFromChars(const char* first, const char* last, F& value) {
  if (first == last || *first == ' ' || *first == '\t' || *first == '\n' || *first == '+')
    return {first, errc::invalid_argument};
  const string text(first, last);
  char* end = nullptr;
  errno = 0;
  const long double v = strtold(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = static_cast<F>(v);
  return {stop, errc{}};
}
}  // namespace grapplore_shim

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
  return grapplore_shim::FloatFromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  return grapplore_shim::FloatFromChars(first, last, value);
}

}  // namespace std
#endif
