/*
 * Keeps the server's data in one SQLite file and sends nearly all access through query, which runs
 * a single statement with text parameters and returns its cells as text or none. open must succeed
 * before the other methods are used, since it makes the connection and the tables. mutex_ guards
 * the connection and the random generator; some methods hold it while they call query, which takes
 * it again, so it has to be recursive. Passwords are kept as salted hashes, and clear ones found
 * in the table are converted on opening and before each password check.
 */
#include "tools/game-server/GameServerStore.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace gs {

namespace {
// The prefix is what tells a hash from a clear password. If it changed, stored hashes would be
// taken for clear passwords and hashed once more.
constexpr const char* kHashPrefix = "pbkdf2-sha256$";
// passwordMatches hashes with this constant and not with the number in the stored text, so a
// change here would stop existing hashes from matching.
constexpr int kHashRounds = 10000;

std::string hex(const unsigned char* bytes, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

// IF NOT EXISTS lets this run at each opening. It does not alter a table that exists, so a column
// added here would not reach an older data file.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY, userName TEXT UNIQUE NOT NULL, password TEXT, token TEXT,
  worldId INTEGER NOT NULL DEFAULT 1, socialId TEXT);
CREATE INDEX IF NOT EXISTS users_by_social_id ON users (socialId);
CREATE TABLE IF NOT EXISTS sessions (userId INTEGER PRIMARY KEY, tag INTEGER NOT NULL, info INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS settings (name TEXT PRIMARY KEY, value TEXT);
CREATE TABLE IF NOT EXISTS form_replies (command TEXT PRIMARY KEY, reply TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS saves (userId INTEGER NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, metric REAL,
  PRIMARY KEY (userId, key));
CREATE TABLE IF NOT EXISTS friends (userId INTEGER NOT NULL, friendId INTEGER NOT NULL, PRIMARY KEY (userId, friendId));
CREATE TABLE IF NOT EXISTS purchases (id INTEGER PRIMARY KEY, userId INTEGER, market TEXT, sku TEXT, receipt TEXT,
  accepted INTEGER);
CREATE TABLE IF NOT EXISTS skus (sku TEXT PRIMARY KEY);
CREATE TABLE IF NOT EXISTS sdk_sessions (sessionId TEXT PRIMARY KEY, userId INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS friend_items (userId INTEGER NOT NULL, fromAccount TEXT, sku TEXT);
CREATE TABLE IF NOT EXISTS friend_requests (requestId TEXT NOT NULL, fromUser INTEGER NOT NULL, toAccount TEXT NOT NULL,
  sku TEXT, answer INTEGER, PRIMARY KEY (requestId, toAccount));
)sql";
}  // namespace

Store::~Store() {
    // SQLite usually hands out a handle even when opening fails, so this also releases the one
    // from a failed open.
    if (db_) sqlite3_close(db_);
}

rt::Result<void, rt::Error> Store::open(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
        SQLITE_OK)
        return rt::Error{"cannot open data file " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory")};
    // Owner only, whatever the umask made of a new file.
    if (::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0)
        return rt::Error{"cannot make data file " + path + " private: " + std::strerror(errno)};
    // A lock held by another connection is waited for up to 2 seconds before a statement fails as
    // busy.
    sqlite3_busy_timeout(db_, 2000);
    char* message = nullptr;
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
        rt::Error error{"data file " + path + " is not usable: " + (message ? message : "")};
        // SQLite allocated the text, so it must be freed by SQLite, and only after the error has
        // copied it.
        sqlite3_free(message);
        return error;
    }
    // This reads the table users, so it has to follow the schema.
    hashClearPasswords();
    return {};
}

// The result reads prefix, rounds, "$", salt, "$" and 64 hex digits. The salt is hashed as the
// text that is stored, not as the bytes it spells, so passwordMatches can pass the piece it cuts
// out straight back in.
std::string Store::hashPassword(const std::string& password, const std::string& salt) {
    unsigned char out[32];
    PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                      int(salt.size()), kHashRounds, EVP_sha256(), int(sizeof out), out);
    return kHashPrefix + std::to_string(kHashRounds) + "$" + salt + "$" + hex(out, sizeof out);
}

bool Store::passwordMatches(const std::string& stored, const std::string& password) {
    if (password.empty() || stored.rfind(kHashPrefix, 0) != 0) return false;
    // The search starts behind the prefix, which itself ends in "$". In
    // "pbkdf2-sha256$10000$ab$..." it finds the "$" at 19 and then the one at 22, so the salt is
    // the two characters from 20.
    const auto saltStart = stored.find('$', std::strlen(kHashPrefix));
    const auto saltEnd = saltStart == std::string::npos ? saltStart : stored.find('$', saltStart + 1);
    if (saltEnd == std::string::npos) return false;
    const std::string expected = hashPassword(password, stored.substr(saltStart + 1, saltEnd - saltStart - 1));
    // CRYPTO_memcmp takes the same time wherever the texts differ. It reads the same length from
    // both, so the sizes are compared first.
    return expected.size() == stored.size() && CRYPTO_memcmp(expected.data(), stored.data(), stored.size()) == 0;
}

void Store::hashClearPasswords() {
    // Held from the SELECT through the last UPDATE, so that no other thread using this Store
    // changes a password in between.
    std::lock_guard lock(mutex_);
    // Parameters are bound as text, and substr turns the prefix length "14" back into a number.
    auto rows = query("SELECT id, password FROM users WHERE password IS NOT NULL AND password <> '' AND "
                      "substr(password, 1, ?) <> ?",
                      {std::to_string(std::strlen(kHashPrefix)), std::string(kHashPrefix)});
    for (const auto& row : rows) {
        if (!row[0] || !row[1]) continue;
        unsigned char salt[12];
        // Each user gets a salt of 12 bytes, written as 24 hex digits, so equal passwords give
        // different hashes.
        for (auto& b : salt) b = static_cast<unsigned char>(random_());
        query("UPDATE users SET password = ? WHERE id = ?", {hashPassword(*row[1], hex(salt, sizeof salt)), *row[0]});
    }
}

std::vector<std::vector<std::optional<std::string>>> Store::query(const std::string& sql,
                                                                  const std::vector<std::optional<std::string>>& params,
                                                                  bool* ok, std::size_t maxBytes) {
    std::lock_guard lock(mutex_);
    std::vector<std::vector<std::optional<std::string>>> rows;
    sqlite3_stmt* st = nullptr;
    // Set before anything can fail, so the early return below already reports failure. The rows
    // alone cannot tell a failed statement from one that found nothing.
    if (ok) *ok = false;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return rows;
    for (std::size_t i = 0; i < params.size(); ++i) {
        // SQLite counts parameters from 1. All values are bound as text, and a column declared
        // INTEGER or REAL converts numeric text when it is stored.
        if (params[i]) sqlite3_bind_text(st, int(i + 1), params[i]->c_str(), int(params[i]->size()), SQLITE_TRANSIENT);
        else sqlite3_bind_null(st, int(i + 1));
    }
    int rc;
    std::size_t bytes = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<std::optional<std::string>> row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            // NULL stays apart from the empty string: it becomes an empty optional.
            if (sqlite3_column_type(st, c) == SQLITE_NULL) {
                row.emplace_back();
                continue;
            }
            // The text is fetched before the size, because fetching may convert a number to text
            // and the size has to be that of the converted form.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            const std::size_t size = std::size_t(sqlite3_column_bytes(st, c));
            bytes += size;
            row.emplace_back(std::string(text, size));
        }
        // An answer over the limit is dropped whole, never cut short: with a limit of 10, two rows
        // of 6 bytes each give no rows and `ok` false.
        if (bytes > maxBytes) {
            rc = SQLITE_FULL;
            rows.clear();
            break;
        }
        rows.push_back(std::move(row));
    }
    // Only a statement that ran to its end counts as done; an error in the middle leaves the rows
    // read so far with `ok` false.
    if (ok) *ok = rc == SQLITE_DONE;
    sqlite3_finalize(st);
    return rows;
}

std::int64_t Store::lastInsertId() {
    std::lock_guard lock(mutex_);
    // The id belongs to the latest insert on this connection, whichever thread made it.
    return sqlite3_last_insert_rowid(db_);
}

std::optional<User> Store::userWhere(const std::string& column, const std::string& value, const std::string& secretColumn,
                                     const std::string& secret) {
    // A placeholder cannot stand for a column name, so the names are pasted into the SQL and must
    // be fixed by the calling code. Values are bound.
    std::string sql = "SELECT id, userName, worldId FROM users WHERE " + column + " = ?";
    std::vector<std::optional<std::string>> params{value};
    if (!secretColumn.empty()) {
        // An empty or missing secret never matches.
        if (secret.empty()) return std::nullopt;
        sql += " AND " + secretColumn + " = ? AND " + secretColumn + " <> ''";
        params.push_back(secret);
    }
    auto rows = query(sql, params);
    if (rows.empty() || !rows[0][0]) return std::nullopt;
    User u;
    u.id = std::stoi(*rows[0][0]);
    u.userName = rows[0][1].value_or("");
    u.worldId = rows[0][2] ? std::stoi(*rows[0][2]) : 0;
    return u;
}

std::optional<User> Store::checkPassword(const std::string& userName, const std::string& password) {
    // A clear password written to the table since opening is hashed first, because passwordMatches
    // refuses anything without the prefix.
    hashClearPasswords();
    auto rows = query("SELECT password FROM users WHERE userName = ?", {userName});
    if (rows.empty() || !rows[0][0] || !passwordMatches(*rows[0][0], password)) return std::nullopt;
    // The secret has been checked by now, so the user is fetched by name alone.
    return userWhere("userName", userName, "", "");
}
std::optional<User> Store::checkToken(const std::string& userName, const std::string& token) {
    return userWhere("userName", userName, "token", token);
}
std::optional<User> Store::userById(std::int32_t id) { return userWhere("id", std::to_string(id), "", ""); }

Session Store::openSession(const User& user) {
    std::lock_guard lock(mutex_);
    Session s;
    // The range leaves out 0 and negative numbers.
    s.tag = std::int32_t(std::uniform_int_distribution<std::int32_t>(1, 0x7FFFFFFE)(random_));
    s.info = 1;
    s.userId = user.id;
    s.worldId = user.worldId;
    // userId is the primary key, so a new session replaces the user's former one and its tag.
    query("INSERT OR REPLACE INTO sessions (userId, tag, info) VALUES (?, ?, ?)",
          {std::to_string(user.id), std::to_string(s.tag), std::to_string(s.info)});
    return s;
}

std::optional<Session> Store::sessionForUser(std::int32_t userId) {
    // The world is read from users at each call, so a user who has changed worlds gets the new one
    // without a new session.
    auto rows = query("SELECT s.tag, s.info, u.worldId FROM sessions s JOIN users u ON u.id = s.userId WHERE s.userId = ?",
                      {std::to_string(userId)});
    if (rows.empty() || !rows[0][0]) return std::nullopt;
    Session s;
    s.tag = std::stoi(*rows[0][0]);
    s.info = rows[0][1] ? std::stoi(*rows[0][1]) : 0;
    s.userId = userId;
    s.worldId = rows[0][2] ? std::stoi(*rows[0][2]) : 0;
    return s;
}

std::optional<std::string> Store::setting(const std::string& name) {
    auto rows = query("SELECT value FROM settings WHERE name = ?", {name});
    if (rows.empty()) return std::nullopt;
    // A setting stored as NULL reads the same as one that does not exist.
    return rows[0][0];
}

std::optional<std::string> Store::formReply(const std::string& command) {
    auto rows = query("SELECT reply FROM form_replies WHERE command = ?", {command});
    if (rows.empty()) return std::nullopt;
    return rows[0][0];
}

}  // namespace gs
