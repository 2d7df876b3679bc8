#pragma once
// std::bit_cast for every toolchain we build with: the web build's standard library lacks it,
// while both compilers offer the builtin it is made of.
#include <type_traits>

namespace platform {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To BitCast(const From& from) {
  return __builtin_bit_cast(To, from);
}

}  // namespace platform
