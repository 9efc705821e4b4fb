#include "runtime/sql/Database.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <memory>

#include "runtime/fs/PrivateFiles.hpp"

namespace rt::sql {

namespace {

struct StmtCloser {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtCloser>;

Error misuse(std::string message, const std::string& sql = {}) {
    return Error{std::move(message), SQLITE_MISUSE, sql};
}

bool validPageSize(int n) { return n >= 512 && n <= 65536 && (n & (n - 1)) == 0; }

std::string parameterName(const std::string& key) {
    if (!key.empty() && (key[0] == ':' || key[0] == '@' || key[0] == '$')) return key;
    return ":" + key;
}

int bind(sqlite3_stmt* stmt, int index, const Value& v) {
    struct Binder {
        sqlite3_stmt* s;
        int i;
        int operator()(Null) const { return sqlite3_bind_null(s, i); }
        int operator()(std::int64_t n) const { return sqlite3_bind_int64(s, i, n); }
        int operator()(double d) const { return sqlite3_bind_double(s, i, d); }
        int operator()(const std::string& t) const {
            return sqlite3_bind_text64(s, i, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        int operator()(const Blob& b) const {
            // A zero-length blob stays a blob, not a null.
            if (b.empty()) return sqlite3_bind_zeroblob(s, i, 0);
            return sqlite3_bind_blob64(s, i, b.data(), b.size(), SQLITE_TRANSIENT);
        }
    };
    return std::visit(Binder{stmt, index}, v);
}

Value columnValue(sqlite3_stmt* stmt, int col) {
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(stmt, col));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, col);
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)));
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, col));
        return p ? Blob(p, p + sqlite3_column_bytes(stmt, col)) : Blob{};
    }
    default:
        return Null{};
    }
}

} // namespace

Database::~Database() { (void)close(); }

Error Database::lastError(const std::string& sql) const {
    return Error{sqlite3_errmsg(db_), sqlite3_extended_errcode(db_), sql};
}

Outcome Database::open(const std::filesystem::path& path, const OpenOptions& options) {
    if (db_) return misuse("the database is already open");
    if (options.pageSize != 0 && !validPageSize(options.pageSize))
        return misuse("page size " + std::to_string(options.pageSize) +
                      " is not a power of two from 512 to 65536");
    const int flags = SQLITE_OPEN_READWRITE | (options.create ? SQLITE_OPEN_CREATE : 0) |
                      SQLITE_OPEN_NOMUTEX;
    if (options.privateFile) {
        // The player's own file is never reached through a link.
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            return Error{"the database file is a symbolic link; it is not opened through it (" + path.string() + ")",
                         SQLITE_CANTOPEN,
                         {}};
        // Best effort: a file that cannot be narrowed (an immutable one, one
        // of another user) is still opened, and SQLite reports the file
        // problems that matter to the caller.
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) (void)fs::narrowToPrivate(path);
        else if (options.create) (void)fs::touchPrivateFile(path);
        for (const char* suffix : {"-journal", "-wal", "-shm"}) (void)fs::narrowToPrivate(path.string() + suffix);
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        Error e{db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), db ? sqlite3_extended_errcode(db) : rc, {}};
        e.message += " (" + path.string() + ")";
        sqlite3_close(db);
        return e;
    }
    db_ = db;
    sqlite3_extended_result_codes(db_, 1);
    // Another process (a test reading the file) may hold a lock briefly.
    sqlite3_busy_timeout(db_, 2000);
    // Both settings only bite while the file holds no table, which is why
    // they run before any statement of the caller; on an existing file they
    // change nothing (a mode change would need a rewrite). Reading the
    // schema turns "not a database" into an open error instead of a
    // failure of the first statement.
    std::vector<std::string> setup;
    if (options.pageSize != 0) setup.push_back("PRAGMA page_size = " + std::to_string(options.pageSize));
    setup.push_back(options.autoVacuum ? "PRAGMA auto_vacuum = 1" : "PRAGMA auto_vacuum = 0");
    setup.push_back("SELECT count(*) FROM sqlite_schema");
    for (const auto& sql : setup) {
        Outcome r = execute(sql, {});
        if (!r.ok()) {
            Error e = r.error();
            e.sql.clear();  // an open error, not one of the caller's statements
            e.message += " (" + path.string() + ")";
            (void)close();
            return e;
        }
    }
    return Result{};
}

Outcome Database::close() {
    if (!db_) return misuse("the database is not open");
    // Every statement is finalized by execute(), so close cannot be busy.
    sqlite3_close(db_);
    db_ = nullptr;
    return Result{};
}

Outcome Database::execute(const std::string& sql, const Params& params) {
    if (!db_) return misuse("the database is not open", sql);
    // SQLite stops reading at a zero byte; text after one would be
    // silently dropped, so such text is refused as a whole.
    if (sql.find('\0') != std::string::npos) return misuse("the text holds a zero byte", sql);
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &raw, &tail) != SQLITE_OK)
        return lastError(sql);
    Stmt stmt(raw);
    if (!stmt) return misuse("the text holds no statement", sql);
    {
        // Only comments and blanks may follow the one statement.
        sqlite3_stmt* extra = nullptr;
        const int rc = sqlite3_prepare_v2(db_, tail, -1, &extra, nullptr);
        Stmt trailing(extra);
        if (rc != SQLITE_OK || trailing) return misuse("only one statement per call is allowed", sql);
    }

    for (const auto& [key, value] : params) {
        const std::string name = parameterName(key);
        const int index = sqlite3_bind_parameter_index(stmt.get(), name.c_str());
        if (index == 0) return misuse("the statement has no parameter " + name, sql);
        if (bind(stmt.get(), index, value) != SQLITE_OK) return lastError(sql);
    }

    const sqlite3_int64 changesBefore = sqlite3_total_changes64(db_);
    sqlite3_set_last_insert_rowid(db_, 0);
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        Row row;
        const int n = sqlite3_column_count(stmt.get());
        for (int c = 0; c < n; ++c) row[sqlite3_column_name(stmt.get(), c)] = columnValue(stmt.get(), c);
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) return lastError(sql);

    Result result;
    if (!rows.empty()) result.rows = std::move(rows);
    result.lastInsertRowID = sqlite3_last_insert_rowid(db_);
    // sqlite3_changes() keeps the count of the last data change, so a
    // statement that changed nothing must not report it again.
    if (sqlite3_total_changes64(db_) != changesBefore) result.rowsAffected = sqlite3_changes64(db_);
    return result;
}

} // namespace rt::sql
