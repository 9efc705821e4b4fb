#pragma once
// Rows that a run left behind: the player's PlayerData rows in the real
// DorvelCat.db of a storage folder, and a player's saved records in the
// stand-in game server's data file.

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wholepath {

namespace fs = std::filesystem;

// The first column of the first row of a query with bound text
// parameters, read-only; none when the file or the row is missing.
inline std::optional<std::string> firstValue(const fs::path& db, const char* query,
                                             const std::vector<std::string>& params) {
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return std::nullopt;
    }
    sqlite3_busy_timeout(handle, 2000);
    std::optional<std::string> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, query, -1, &st, nullptr) == SQLITE_OK) {
        for (std::size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(st, static_cast<int>(i + 1), params[i].c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, 0));
            out = std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(handle);
    return out;
}

// The text of a PlayerData row of user 0, or none.
inline std::optional<std::string> playerData(const fs::path& db, const std::string& key) {
    return firstValue(db, "SELECT playerData FROM PlayerData WHERE userId = 0 AND key = ?", {key});
}

// The record `key` that the account saved on the stand-in server, or none.
inline std::optional<std::string> serverRecord(const fs::path& data, const std::string& account, const std::string& key) {
    return firstValue(data, "SELECT s.value FROM saves s JOIN users u ON u.id = s.userId WHERE u.socialId = ? AND s.key = ?",
                      {account, key});
}

} // namespace wholepath
