/*
 * Holds the code shared by preference stores, the in-memory store and the lookup of the default
 * save path. The memory store maps each key to one value tagged with its kind. A read of the other
 * kind leaves the value alone, returns the caller's default and goes through ReportWrongKind,
 * which logs a key once per store.
 */
#include "engine/store/PreferenceStore.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/core/Log.h"

namespace platform {

const char* SaveProblemName(SaveProblem problem) {
  switch (problem) {
    case SaveProblem::None: return nullptr;
    case SaveProblem::Held: return "held";
    case SaveProblem::DiskFull: return "diskFull";
    case SaveProblem::WriteFailing: return "writeFailing";
    case SaveProblem::ReadOnly: return "readOnly";
    case SaveProblem::OtherGame: return "otherGame";
    case SaveProblem::MemoryOnly: return "memoryOnly";
  }
  // Reached only by a value outside the enumerators; with no default label, compilers can warn
  // when a new one lacks a case.
  return nullptr;
}

// Int and string reads share this set and nothing is removed from it, so a key logged by either
// stays quiet afterwards, even if it is rewritten. The set's std::less<> lets find take the
// string_view without building a string.
bool PreferenceStore::FirstWrongKindReport(std::string_view key) {
  // Runs on every bad read, so the already-reported case must not allocate.
  if (_wrongKindReported.find(key) != _wrongKindReported.end()) return false;
  _wrongKindReported.emplace(key);
  return true;
}

void PreferenceStore::ReportWrongKind(std::string_view key, std::string_view found,
                                      int defaultValue) {
  if (!FirstWrongKindReport(key)) return;
  Log::Write("Saved setting '" + Log::Printable(key) + "' holds " + std::string(found) +
             ", not a number; using the default " + std::to_string(defaultValue) + " instead");
}

void PreferenceStore::ReportWrongKind(std::string_view key, std::string_view found,
                                      std::string_view defaultValue) {
  if (!FirstWrongKindReport(key)) return;
  Log::Write("Saved setting '" + Log::Printable(key) + "' holds " + std::string(found) +
             ", not text; using the default \"" + Log::Printable(defaultValue) + "\" instead");
}

bool MemoryPreferenceStore::HasKey(std::string_view key) { return _values.contains(key); }

int MemoryPreferenceStore::GetInt(std::string_view key, int defaultValue) {
  auto it = _values.find(key);
  if (it == _values.end()) return defaultValue;
  if (it->second.kind == Kind::Int) return it->second.intValue;
  ReportWrongKind(key, "text", defaultValue);
  return defaultValue;
}

void MemoryPreferenceStore::SetInt(std::string_view key, int value) {
  auto it = _values.find(key);
  // The key string is built only for a new key; overwriting reuses the node already found.
  if (it == _values.end()) it = _values.emplace(std::string(key), Value{}).first;
  it->second.kind = Kind::Int;
  it->second.intValue = value;
  // Clearing the unused field keeps the rule Entry states, so two listings compare equal whatever
  // the key held before.
  it->second.stringValue.clear();
}

std::string MemoryPreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
  auto it = _values.find(key);
  if (it == _values.end()) return std::string(defaultValue);
  if (it->second.kind == Kind::String) return it->second.stringValue;
  ReportWrongKind(key, "a number", defaultValue);
  return std::string(defaultValue);
}

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
  auto it = _values.find(key);
  if (it == _values.end()) it = _values.emplace(std::string(key), Value{}).first;
  it->second.kind = Kind::String;
  it->second.intValue = 0;
  it->second.stringValue.assign(value);
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
  auto it = _values.find(key);
  // Erasing through the iterator works with a string_view key; std::map::erase by key accepts one
  // directly only from C++23.
  if (it != _values.end()) _values.erase(it);
}

std::vector<PreferenceStore::Entry> MemoryPreferenceStore::List() {
  std::vector<Entry> entries;
  entries.reserve(_values.size());
  // The map iterates in std::string order, which compares bytes as unsigned, so the list needs no
  // sorting.
  for (const auto& [key, value] : _values) {
    entries.push_back(Entry{key, value.kind, value.intValue, value.stringValue});
  }
  return entries;
}

std::string MovedAsideTimestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's struct, where localtime would return a buffer shared across the
  // process.
  localtime_r(&now, &local);
  // With a four-digit year the text takes 8 + 1 + 6 = 15 characters and a terminator, well within
  // 32.
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

std::string UserFolder(const char* variable, const char* underHome) {
  // Relative values are ignored, as the XDG base directory rules ask.
  const char* set = std::getenv(variable);
  // The '/' test also turns down an empty value. With the variable set to "data" and HOME to
  // "/home/u", ".local/share" gives "/home/u/.local/share".
  if (set != nullptr && set[0] == '/') return set;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/" + underHome;
  return {};
}

std::string DefaultPreferencePath() {
  std::string data = UserFolder("XDG_DATA_HOME", ".local/share");
  // An empty folder is passed on as empty; appending to it would yield "/soulroad/prefs.db", a
  // path at the filesystem root.
  return data.empty() ? data : data + "/soulroad/prefs.db";
}

}  // namespace platform
