// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/sqlite_db.h"

namespace shop {

SqliteConnection::SqliteConnection(const std::filesystem::path& file, int flags) {
  // When the open fails, the message comes from the handle if SQLite made one, otherwise from the
  // generic text for the code.
  const int result = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
  if (result != SQLITE_OK) {
    const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(result);
    // A failed open can still leave a handle that must be closed.
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqliteError(result, message);
  }
  // With extended result codes, SqliteError keeps the extended code; code() masks it down to the
  // primary one.
  sqlite3_extended_result_codes(db_, 1);
}

SqliteConnection::~SqliteConnection() {
  // sqlite3_close_v2 delays the real close until every prepared statement is finalized.
  sqlite3_close_v2(db_);
}

void SqliteConnection::fail(int code) const {
  // sqlite3_errmsg describes the most recent failure on this connection.
  throw SqliteError(code, sqlite3_errmsg(db_));
}

void SqliteConnection::execute(const char* sql) {
  const int result = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (result != SQLITE_OK) {
    fail(result);
  }
}

std::int64_t SqliteConnection::query_integer(const char* sql) {
  SqliteStatement statement(*this, sql);
  // A query that yields no row gives 0, and so does a NULL value.
  return statement.step() ? statement.integer(0) : 0;
}

void SqliteConnection::set_busy_timeout(int milliseconds) {
  sqlite3_busy_timeout(db_, milliseconds);
}

SqliteStatement::SqliteStatement(SqliteConnection& connection, const char* sql)
    : connection_(connection) {
  // A length of -1 reads `sql` up to its terminating zero; only the first statement in it is
  // prepared.
  const int result = sqlite3_prepare_v2(connection.handle(), sql, -1, &statement_, nullptr);
  if (result != SQLITE_OK) {
    connection.fail(result);
  }
}

SqliteStatement::~SqliteStatement() {
  sqlite3_finalize(statement_);
}

void SqliteStatement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end once the call returns.
  const int result = sqlite3_bind_text64(statement_, index, text.data(), text.size(),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
  if (result != SQLITE_OK) {
    connection_.fail(result);
  }
}

void SqliteStatement::bind(int index, std::int64_t value) {
  const int result = sqlite3_bind_int64(statement_, index, value);
  if (result != SQLITE_OK) {
    connection_.fail(result);
  }
}

void SqliteStatement::bind(int index, std::optional<std::int64_t> value) {
  if (value) {
    bind(index, *value);
    return;
  }
  // An empty optional binds SQL NULL.
  const int result = sqlite3_bind_null(statement_, index);
  if (result != SQLITE_OK) {
    connection_.fail(result);
  }
}

bool SqliteStatement::step() {
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) {
    return true;
  }
  if (result == SQLITE_DONE) {
    return false;
  }
  // Resetting after a failure lets the statement run again once the exception is caught.
  sqlite3_reset(statement_);
  connection_.fail(result);
}

void SqliteStatement::reset() {
  sqlite3_reset(statement_);
}

std::string SqliteStatement::text(int column) const {
  // The text is fetched before the byte count so that the count is of the text form; a NULL column
  // gives an empty string, and zero bytes inside are kept.
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  const int size = sqlite3_column_bytes(statement_, column);
  return bytes == nullptr ? std::string() : std::string(bytes, static_cast<size_t>(size));
}

std::int64_t SqliteStatement::integer(int column) const {
  return sqlite3_column_int64(statement_, column);
}

std::optional<std::int64_t> SqliteStatement::optional_integer(int column) const {
  // Tells NULL apart from 0, which integer() cannot.
  if (sqlite3_column_type(statement_, column) == SQLITE_NULL) {
    return std::nullopt;
  }
  return integer(column);
}

SqliteTransaction::SqliteTransaction(SqliteConnection& connection) : connection_(connection) {
  // IMMEDIATE takes the write lock at once, so a busy database fails here rather than at the first
  // write.
  connection_.execute("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
  if (open_) {
    // The outcome of the rollback is not checked, so the destructor never throws.
    sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

void SqliteTransaction::commit() {
  connection_.execute("COMMIT");
  // open_ is cleared only after COMMIT succeeds; if COMMIT throws, the destructor still rolls
  // back.
  open_ = false;
}

}  // namespace shop
