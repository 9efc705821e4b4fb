#pragma once
// One SQLite database handle used from one thread at a time: the
// synchronous half of Connection, which runs it on its worker thread.

#include <filesystem>

#include "runtime/sql/SqlTypes.hpp"

struct sqlite3;

namespace rt::sql {

struct OpenOptions {
    // Create the file when it does not exist; otherwise a missing file is
    // an error.
    bool create = true;
    // Page size in bytes (a power of two from 512 to 65536; 0 keeps
    // SQLite's default). Like autoVacuum it takes effect only on a file
    // that holds no table yet, so it is applied right after opening.
    int pageSize = 0;
    // Automatic compaction: off (0) or full (1).
    bool autoVacuum = false;
    // Keep the file private to the player: a new file is created with mode
    // 0600, and an existing one (with its journal files) is narrowed to it.
    // SQLite gives its journal files the database file's mode. A symbolic
    // link in the file's place is not opened.
    bool privateFile = false;
};

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    Outcome open(const std::filesystem::path& path, const OpenOptions& options);
    Outcome close();
    // Runs exactly one statement; trailing statements are refused.
    Outcome execute(const std::string& sql, const Params& params);

private:
    Error lastError(const std::string& sql) const;
    sqlite3* db_ = nullptr;
};

} // namespace rt::sql
