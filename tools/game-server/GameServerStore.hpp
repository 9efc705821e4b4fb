#pragma once
// The stand-in game server's records in one SQLite file. Every statement
// binds its values; the server's threads share one connection under a lock.
// The file is made readable by its owner only. Passwords are kept as salted
// hashes ("pbkdf2-sha256$ROUNDS$SALT$HASH"); a password written in clear
// (by a test or a seeding script) is hashed when the store opens and before
// each password check.

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runtime/data/Result.hpp"

namespace gs {

struct User {
    std::int32_t id = 0;
    std::string userName;
    std::int32_t worldId = 0;
};

struct Session {
    std::int32_t tag = 0;  // as issued; the client sends it back scrambled
    std::int32_t info = 0;
    std::int32_t userId = 0;
    std::int32_t worldId = 0;
};

class Store {
public:
    ~Store();
    rt::Result<void, rt::Error> open(const std::string& path);

    std::optional<User> checkPassword(const std::string& userName, const std::string& password);
    std::optional<User> checkToken(const std::string& userName, const std::string& token);
    std::optional<User> userById(std::int32_t id);
    Session openSession(const User& user);
    std::optional<Session> sessionForUser(std::int32_t userId);
    std::optional<std::string> setting(const std::string& name);
    std::optional<std::string> formReply(const std::string& command);

    // Runs one statement with text parameters bound in order; rows of text.
    // Rows holding more than maxBytes of text in all are not read: no rows
    // then, and ok false.
    std::vector<std::vector<std::optional<std::string>>> query(const std::string& sql,
                                                               const std::vector<std::optional<std::string>>& params,
                                                               bool* ok = nullptr, std::size_t maxBytes = SIZE_MAX);
    std::int64_t lastInsertId();

    // Replaces every password still in clear by its hash.
    void hashClearPasswords();
    static std::string hashPassword(const std::string& password, const std::string& salt);
    static bool passwordMatches(const std::string& stored, const std::string& password);

private:
    std::optional<User> userWhere(const std::string& column, const std::string& value, const std::string& secretColumn,
                                  const std::string& secret);
    sqlite3* db_ = nullptr;
    std::recursive_mutex mutex_;
    std::mt19937 random_{std::random_device{}()};
};

}  // namespace gs
