#pragma once
// Random picks, shuffling, null removal and log dumps for lists (std::vector) and arrays
// (std::array). Every draw uses the shared random generator.
#include <array>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Random.h"

namespace Zundral {

class CollectionsExtensions {
 public:
  /// A draw from 0 to the count (excluded); 0 for an empty collection.
  template <class T>
  static int GetRandomIndex(const std::vector<T>& list) {
    return platform::Random::Range(0, static_cast<int>(list.size()));
  }
  template <class T, size_t N>
  static int GetRandomIndex(const std::array<T, N>& /*array*/) {
    return platform::Random::Range(0, static_cast<int>(N));
  }
  /// The element at GetRandomIndex; a value-initialised element for an empty collection.
  template <class T>
  static T GetRandomItem(const std::vector<T>& list) {
    int i = GetRandomIndex(list);
    return list.empty() ? T{} : list[static_cast<size_t>(i)];
  }
  template <class T, size_t N>
  static T GetRandomItem(const std::array<T, N>& array) {
    int i = GetRandomIndex(array);
    return N == 0 ? T{} : array[static_cast<size_t>(i)];
  }

  /// Random swaps from the back; the loop stops above index 1, so there is no step for i = 1.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    ShuffleRange(list);
  }
  template <class T, size_t N>
  static void Shuffle(std::array<T, N>& array) {
    ShuffleRange(array);
  }

  /// A new collection without the null references, in order; the argument is left unchanged.
  /// A handle whose object was destroyed is not a null reference and stays.
  template <class T>
  static std::vector<T> RemoveNullElements(const std::vector<T>& list) {
    std::vector<T> out;
    for (const T& e : list)
      if (!IsNull(e)) out.push_back(e);
    return out;
  }
  template <class T, size_t N>
  static std::vector<T> RemoveNullElements(const std::array<T, N>& array) {
    std::vector<T> out;
    for (const T& e : array)
      if (!IsNull(e)) out.push_back(e);
    return out;
  }

  template <class T>
  static void DebugList(const std::vector<T>& list, const std::string& listName, bool inLine) {
    Dump(list,
         "-- Debugging list " + listName + " (Count = " + std::to_string(list.size()) + ") --",
         inLine);
  }
  template <class T, size_t N>
  static void DebugArray(const std::array<T, N>& array, const std::string& arrayName, bool inLine) {
    Dump(array, "-- Debugging array " + arrayName + " (Length = " + std::to_string(N) + ") --",
         inLine);
  }
  template <class T>
  static void DebugArray(const std::vector<T>& array, const std::string& arrayName, bool inLine) {
    Dump(array,
         "-- Debugging array " + arrayName + " (Length = " + std::to_string(array.size()) + ") --",
         inLine);
  }

  /// The text an element is written as in the dumps ("null" for a null reference).
  template <class T>
  static std::string ToText(const T& e) {
    if constexpr (std::is_pointer_v<T>) {
      if (!e) return "null";
      return ToText(*e);
    } else if constexpr (std::is_convertible_v<const T&, std::string>) {
      return std::string(e);
    } else if constexpr (requires(std::ostream & os) { os << e; }) {
      std::ostringstream os;
      os << e;
      return os.str();
    } else if constexpr (requires { e.name; }) {
      return e.name;
    } else {
      return "object";
    }
  }

 private:
  template <class C>
  static void ShuffleRange(C& c) {
    for (int i = static_cast<int>(c.size()) - 1; i > 1; --i) {
      int j = platform::Random::Range(0, i + 1);
      std::swap(c[static_cast<size_t>(j)], c[static_cast<size_t>(i)]);
    }
  }
  template <class T>
  static bool IsNull(const T& e) {
    if constexpr (std::is_pointer_v<T>)
      return e == nullptr;
    else if constexpr (requires { e.Id(); })
      return e.Id().IsNone();
    else
      return false;
  }
  template <class C>
  static void Dump(const C& c, const std::string& header, bool inLine) {
    platform::Log::Write(header);
    if (inLine) {
      std::string line;
      bool first = true;
      for (const auto& e : c) {
        if (!first) line += ", ";
        line += ToText(e);
        first = false;
      }
      platform::Log::Write(line);
    } else {
      for (const auto& e : c) platform::Log::Write(ToText(e));
    }
  }
};

}  // namespace Zundral
