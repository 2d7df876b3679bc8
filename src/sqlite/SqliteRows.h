#pragma once
// How the saved game's rows are read and bound: shared by the store's opening and its access.
// Internal to the SQLite store.
#include <sqlite3.h>

#include <climits>
#include <string>
#include <string_view>

namespace platform::sqliterows {

inline constexpr sqlite3_int64 kKindInt = 0;
inline constexpr sqlite3_int64 kKindString = 1;

// Resets a statement when a call is done with it, so no read stays open and no bound pointer
// outlives the caller's string.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : _statement(statement) {}
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  ~StatementUse() {
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
  }

 private:
  sqlite3_stmt* _statement;
};

inline void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // An empty string_view may have a null data pointer, which SQLite would store as NULL.
  const char* data = text.data() != nullptr ? text.data() : "";
  sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

inline bool HoldsInt(sqlite3_stmt* row, int kindColumn) {
  if (sqlite3_column_type(row, kindColumn) != SQLITE_INTEGER) return false;
  if (sqlite3_column_int64(row, kindColumn) != kKindInt) return false;
  if (sqlite3_column_type(row, kindColumn + 1) != SQLITE_INTEGER) return false;
  sqlite3_int64 value = sqlite3_column_int64(row, kindColumn + 1);
  return value >= INT_MIN && value <= INT_MAX;
}

inline bool HoldsString(sqlite3_stmt* row, int kindColumn) {
  return sqlite3_column_type(row, kindColumn) == SQLITE_INTEGER &&
         sqlite3_column_int64(row, kindColumn) == kKindString &&
         sqlite3_column_type(row, kindColumn + 2) == SQLITE_TEXT;
}

inline std::string ColumnString(sqlite3_stmt* row, int column) {
  auto text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  int size = sqlite3_column_bytes(row, column);
  return text != nullptr ? std::string(text, static_cast<size_t>(size)) : std::string();
}

// What a row holds, in words, for wrong-kind reports. Literals only: this runs on every bad read.
inline const char* Describe(sqlite3_stmt* row, int kindColumn) {
  if (HoldsInt(row, kindColumn)) return "a number";
  if (HoldsString(row, kindColumn)) return "text";
  sqlite3_int64 kind = sqlite3_column_int64(row, kindColumn);
  bool known = sqlite3_column_type(row, kindColumn) == SQLITE_INTEGER &&
               (kind == kKindInt || kind == kKindString);
  return known ? "a malformed value" : "a value of an unknown kind";
}

/// Another connection holds the file: worth waiting for, no fault of the file.
inline bool IsBusy(int code) {
  return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

}  // namespace platform::sqliterows
