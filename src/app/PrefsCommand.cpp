#include "app/PrefsCommand.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <ostream>

#include "app/SavedKeys.h"
#include "engine/core/Log.h"
#include "engine/store/PreferenceStore.h"
#include "sqlite/SqlitePreferenceStore.h"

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

enum class Kind { Auto, Int, String };

// What the command line asks: the store's path, an explicit kind, and the verb and its words.
struct Request {
  std::string path;
  Kind kind = Kind::Auto;
  std::vector<std::string> args;  // verb first
  const std::string& Verb() const { return args[0]; }
};

// Reads the options out of the words; a status to exit with when they are not a request.
std::optional<int> ParseRequest(const std::vector<std::string>& words, Request& request,
                                std::ostream& err) {
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--prefs" && i + 1 < words.size()) {
      request.path = words[++i];
    } else if (words[i] == "--int") {
      request.kind = Kind::Int;
    } else if (words[i] == "--string") {
      request.kind = Kind::String;
    } else if (words[i] == "--prefs") {
      err << "--prefs needs a path\n";
      return 2;
    } else {
      request.args.push_back(words[i]);
    }
  }
  if (request.args.empty()) {
    err << kUsage << "\n";
    return 2;
  }
  const std::string& verb = request.Verb();
  size_t expected = verb == "list"                        ? 1
                    : verb == "set"                       ? 3
                    : (verb == "get" || verb == "delete") ? 2
                                                          : 0;
  if (expected == 0 || request.args.size() != expected ||
      (request.kind != Kind::Auto && verb != "set")) {
    err << kUsage << "\n";
    return 2;
  }
  return std::nullopt;
}

// A key the game reads takes the game's kind; a contradicting --int or --string is refused
// before the store is opened (the game would read such a value as missing).
std::optional<int> TakeGameKind(Request& request, std::ostream& err) {
  if (request.Verb() != "set") return std::nullopt;
  const SavedKey* known = FindGameSavedKey(request.args[1]);
  if (!known) return std::nullopt;
  Kind gameKind = known->kind == PreferenceStore::Kind::Int ? Kind::Int : Kind::String;
  if (request.kind != Kind::Auto && request.kind != gameKind) {
    err << "the game reads " << Log::Printable(request.args[1]) << " as "
        << (gameKind == Kind::Int ? "an int" : "a string") << "; refusing "
        << (request.kind == Kind::Int ? "--int" : "--string") << "\n";
    return 2;
  }
  request.kind = gameKind;
  return std::nullopt;
}

// A write the store could not make (another program held the file for the whole wait) is
// reported as not made, and not left to be tried again on close.
int WrittenStatus(SqlitePreferenceStore& store, std::ostream& err) {
  if (!store.HasPending()) return 0;
  const SaveProblem why = store.Problem();
  store.DiscardPending();
  err << "soulroad prefs: "
      << (why == SaveProblem::DiskFull ? "the disk is full"
          : why == SaveProblem::Held   ? "the saved game is in use by another program"
                                       : "the saved game cannot be written")
      << "; nothing was saved\n";
  return 1;
}

// The rows of the store, readable and not: rows the game cannot read are part of the file too,
// listed, marked malformed, and deletable.
struct Rows {
  std::vector<PreferenceStore::Entry> entries;
  std::vector<SqlitePreferenceStore::MalformedRow> malformed;
};

int ListKeys(const Rows& rows, std::ostream& out) {
  std::vector<std::pair<std::string_view, std::string>> lines;  // key, line
  for (const auto& e : rows.entries) {
    lines.emplace_back(e.key, Listed(e.key) + (e.kind == PreferenceStore::Kind::Int
                                                   ? "\tint\t" + std::to_string(e.intValue)
                                                   : "\tstring\t" + Listed(e.stringValue)));
  }
  for (const auto& m : rows.malformed)
    lines.emplace_back(m.key, Listed(m.key) + "\tmalformed\t" + m.holds);
  std::sort(lines.begin(), lines.end());
  for (const auto& line : lines) out << line.second << "\n";
  return 0;
}

int GetOrDeleteKey(const Request& request, const Rows& rows, SqlitePreferenceStore& store,
                   std::ostream& out, std::ostream& err) {
  const std::string& key = request.args[1];
  auto named = [&key](const auto& row) { return row.key == key; };
  auto found = std::find_if(rows.entries.begin(), rows.entries.end(), named);
  auto bad = std::find_if(rows.malformed.begin(), rows.malformed.end(), named);
  if (found == rows.entries.end() && bad == rows.malformed.end()) {
    err << "no key " << Log::Printable(key) << "\n";
    return 1;
  }
  if (request.Verb() == "delete") {
    store.DeleteKey(key);
    return WrittenStatus(store, err);
  }
  if (found == rows.entries.end()) {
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

// An explicit or the game's kind wins; otherwise keep the key's kind, or guess int for a new
// number.
int SetKey(const Request& request, const Rows& rows, SqlitePreferenceStore& store,
           std::ostream& err) {
  const std::string& key = request.args[1];
  const std::string& value = request.args[2];
  int number = 0;
  bool isNumber = ParseInt32(value, number);
  Kind kind = request.kind;
  if (kind == Kind::Auto) {
    kind = isNumber ? Kind::Int : Kind::String;
    for (auto& e : rows.entries)
      if (e.key == key) kind = e.kind == PreferenceStore::Kind::Int ? Kind::Int : Kind::String;
  }
  if (kind == Kind::Int) {
    if (!isNumber) {
      err << "not a 32-bit whole number: " << Log::Printable(value) << "\n";
      return 2;
    }
    store.SetInt(key, number);
  } else {
    store.SetString(key, value);
  }
  return WrittenStatus(store, err);
}

}  // namespace

int RunPrefs(const std::vector<std::string>& argsIn, std::ostream& out, std::ostream& err) {
  Request request;
  if (auto status = ParseRequest(argsIn, request, err)) return *status;
  if (auto status = TakeGameKind(request, err)) return *status;
  // list and get only read: no file is created, moved or written. set and delete may create a
  // store, but never move aside one they cannot read. Either way a store that cannot be used is
  // one line and a failing status, never a silent fresh start.
  const std::string& verb = request.Verb();
  const bool reads = verb == "list" || verb == "get";
  std::string problem;
  std::unique_ptr<SqlitePreferenceStore> store = SqlitePreferenceStore::OpenForTool(
      request.path.empty() ? DefaultPreferencePath() : request.path,
      reads ? SqlitePreferenceStore::ToolAccess::Inspect : SqlitePreferenceStore::ToolAccess::Edit,
      &problem);
  if (!store) {
    err << "soulroad prefs: " << problem << "\n";
    return 1;
  }
  const Rows rows{store->List(), store->ListMalformed()};
  if (verb == "list") return ListKeys(rows, out);
  if (verb == "get" || verb == "delete") return GetOrDeleteKey(request, rows, *store, out, err);
  return SetKey(request, rows, *store, err);
}

}  // namespace soulroad
