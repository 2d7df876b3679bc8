#include "app/PrefsCommand.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <ostream>

#include "app/SavedKeys.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/SqlitePreferenceStore.h"

using namespace platform;

namespace soulroad {
namespace {

constexpr const char* kUsage =
    "usage: soulroad prefs [--prefs PATH] list | get KEY | set KEY VALUE [--int|--string] | "
    "delete KEY";

bool ParseInt32(const std::string& s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// One key a line, whatever a key or value holds: tabs, newlines and control bytes as \xNN. A
// listing cuts long text short (with its length); `get` prints a value whole.
std::string Listed(std::string_view text) { return Log::Printable(text); }
std::string Whole(std::string_view text) { return Log::Printable(text, SIZE_MAX); }

}  // namespace

int RunPrefs(const std::vector<std::string>& argsIn, std::ostream& out, std::ostream& err) {
  std::string path;
  enum class Kind { Auto, Int, String } kind = Kind::Auto;
  std::vector<std::string> args;
  for (size_t i = 0; i < argsIn.size(); ++i) {
    if (argsIn[i] == "--prefs" && i + 1 < argsIn.size()) {
      path = argsIn[++i];
    } else if (argsIn[i] == "--int") {
      kind = Kind::Int;
    } else if (argsIn[i] == "--string") {
      kind = Kind::String;
    } else if (argsIn[i] == "--prefs") {
      err << "--prefs needs a path\n";
      return 2;
    } else {
      args.push_back(argsIn[i]);
    }
  }
  if (args.empty()) {
    err << kUsage << "\n";
    return 2;
  }
  const std::string& verb = args[0];
  size_t expected = verb == "list"                        ? 1
                    : verb == "set"                       ? 3
                    : (verb == "get" || verb == "delete") ? 2
                                                          : 0;
  if (expected == 0 || args.size() != expected || (kind != Kind::Auto && verb != "set")) {
    err << kUsage << "\n";
    return 2;
  }
  // A key the game reads takes the game's kind; a contradicting --int or --string is refused
  // before the store is opened (the game would read such a value as missing).
  if (verb == "set") {
    if (const SavedKey* known = FindGameSavedKey(args[1])) {
      Kind gameKind = known->kind == PreferenceStore::Kind::Int ? Kind::Int : Kind::String;
      if (kind != Kind::Auto && kind != gameKind) {
        err << "the game reads " << Log::Printable(args[1]) << " as "
            << (gameKind == Kind::Int ? "an int" : "a string") << "; refusing "
            << (kind == Kind::Int ? "--int" : "--string") << "\n";
        return 2;
      }
      kind = gameKind;
    }
  }
  // list and get only read: no file is created, moved or written. set and delete may create a
  // store, but never move aside one they cannot read. Either way a store that cannot be used is
  // one line and a failing status, never a silent fresh start.
  const bool reads = verb == "list" || verb == "get";
  std::string problem;
  std::unique_ptr<SqlitePreferenceStore> store = SqlitePreferenceStore::OpenForTool(
      path.empty() ? DefaultPreferencePath() : path,
      reads ? SqlitePreferenceStore::ToolAccess::Inspect : SqlitePreferenceStore::ToolAccess::Edit,
      &problem);
  if (!store) {
    err << "soulroad prefs: " << problem << "\n";
    return 1;
  }
  // A write the store could not make (another program held the file for the whole wait) is
  // reported as not made, and not left to be tried again on close.
  auto written = [&]() {
    if (!store->HasPending()) return 0;
    const SaveProblem why = store->Problem();
    store->DiscardPending();
    err << "soulroad prefs: "
        << (why == SaveProblem::DiskFull ? "the disk is full"
            : why == SaveProblem::Held   ? "the saved game is in use by another program"
                                         : "the saved game cannot be written")
        << "; nothing was saved\n";
    return 1;
  };

  // Rows the game cannot read are part of the file too: listed, marked malformed, and deletable.
  const std::vector<PreferenceStore::Entry> entries = store->List();
  const std::vector<SqlitePreferenceStore::MalformedRow> malformed = store->ListMalformed();
  if (verb == "list") {
    std::vector<std::pair<std::string_view, std::string>> lines;  // key, line
    for (const auto& e : entries) {
      lines.emplace_back(e.key, Listed(e.key) + (e.kind == PreferenceStore::Kind::Int
                                                     ? "\tint\t" + std::to_string(e.intValue)
                                                     : "\tstring\t" + Listed(e.stringValue)));
    }
    for (const auto& m : malformed)
      lines.emplace_back(m.key, Listed(m.key) + "\tmalformed\t" + m.holds);
    std::sort(lines.begin(), lines.end());
    for (const auto& line : lines) out << line.second << "\n";
    return 0;
  }
  const std::string& key = args[1];
  if (verb == "get" || verb == "delete") {
    auto named = [&key](const auto& row) { return row.key == key; };
    auto found = std::find_if(entries.begin(), entries.end(), named);
    auto bad = std::find_if(malformed.begin(), malformed.end(), named);
    if (found == entries.end() && bad == malformed.end()) {
      err << "no key " << Log::Printable(key) << "\n";
      return 1;
    }
    if (verb == "delete") {
      store->DeleteKey(key);
      return written();
    }
    if (found == entries.end()) {
      err << "soulroad prefs: " << Log::Printable(key) << " holds a malformed value: " << bad->holds
          << "; the game uses its default instead\n";
      return 1;
    }
    if (found->kind == PreferenceStore::Kind::Int)
      out << found->intValue << "\n";
    else
      out << Whole(found->stringValue) << "\n";
    return 0;
  }
  // set: an explicit or the game's kind wins; otherwise keep the key's kind, or guess int for
  // a new number.
  const std::string& value = args[2];
  int number = 0;
  bool isNumber = ParseInt32(value, number);
  if (kind == Kind::Auto) {
    kind = isNumber ? Kind::Int : Kind::String;
    for (auto& e : entries)
      if (e.key == key) kind = e.kind == PreferenceStore::Kind::Int ? Kind::Int : Kind::String;
  }
  if (kind == Kind::Int) {
    if (!isNumber) {
      err << "not a 32-bit whole number: " << Log::Printable(value) << "\n";
      return 2;
    }
    store->SetInt(key, number);
  } else {
    store->SetString(key, value);
  }
  return written();
}

}  // namespace soulroad
