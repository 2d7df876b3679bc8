// The rows of the SQLite store that no read can use, for the save editor: the game reads them as
// missing (and says so), the editor shows them, so nothing in the file hides.
#include "engine/core/Log.h"
#include "sqlite/SqlitePreferenceStore.h"
#include "sqlite/SqliteRows.h"

namespace platform {
namespace {

using namespace sqliterows;

// What one column holds, in words.
std::string ColumnInWords(sqlite3_stmt* row, int column) {
  switch (sqlite3_column_type(row, column)) {
    case SQLITE_NULL: return "NULL";
    case SQLITE_INTEGER: return "the number " + ColumnString(row, column);
    case SQLITE_FLOAT: return "the real number " + ColumnString(row, column);
    case SQLITE_TEXT: return "the text \"" + Log::Printable(ColumnString(row, column)) + "\"";
    default: return std::to_string(sqlite3_column_bytes(row, column)) + " bytes of binary data";
  }
}

// A row of _list (key, kind, int_value, text_value) that holds neither an int nor a string.
std::string MalformedInWords(sqlite3_stmt* row) {
  const bool known =
      sqlite3_column_type(row, 1) == SQLITE_INTEGER &&
      (sqlite3_column_int64(row, 1) == kKindInt || sqlite3_column_int64(row, 1) == kKindString);
  if (!known) return "a value of an unknown kind (" + ColumnInWords(row, 1) + ")";
  if (sqlite3_column_int64(row, 1) == kKindInt) {
    // A whole number makes an int row malformed only when it needs more than 32 bits.
    const bool wide = sqlite3_column_type(row, 2) == SQLITE_INTEGER;
    return "an int holding " + ColumnInWords(row, 2) + (wide ? ", outside 32 bits" : "");
  }
  return "a string holding " + ColumnInWords(row, 3);
}

}  // namespace

std::vector<SqlitePreferenceStore::MalformedRow> SqlitePreferenceStore::ListMalformed() {
  std::vector<MalformedRow> rows;
  StatementUse use(_list);
  int rc;
  while ((rc = sqlite3_step(_list)) == SQLITE_ROW) {
    if (HoldsInt(_list, 1) || HoldsString(_list, 1)) continue;
    std::string key = ColumnString(_list, 0);
    if (Kept(key)) continue;  // a kept write replaces it
    rows.push_back(MalformedRow{std::move(key), MalformedInWords(_list)});
  }
  if (rc != SQLITE_DONE && !_failing) ReportFailure("the settings could not be listed");
  return rows;
}

}  // namespace platform
