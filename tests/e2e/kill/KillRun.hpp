#pragma once
// The game killed mid-play: the device launcher plays a recorded input
// script from a fresh storage folder and is killed with SIGKILL at a chosen
// moment (a time after the start, or after a line of its trace such as the
// level's start or end); then it is started again on the same folder. The
// file it left must pass SQLite's integrity check, the restart must read it
// without a word of complaint and end normally, and every row the game
// keeps must parse: the progress record, the inventory and the receipt
// table. A level whose end was traced a while before the kill must be in
// the progress record (only the level in progress may be lost).
// Used by the kill test and the kill benchmark.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "support/LauncherRun.hpp"

extern char** environ;

namespace killrun {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// When to kill: `afterMs` of wall time after the start, or after the first
// trace line holding `anchor` (none seen: the run is not killed).
struct Moment {
    std::string anchor;
    std::int64_t afterMs = 0;
};

struct KilledRun {
    bool killed = false;    // SIGKILL came while it ran
    int exitCode = -1;      // when it ended by itself
    std::string trace;      // stderr up to the kill
    // Wall time from the start at which a trace line was first seen.
    std::map<std::string, std::int64_t> seenAt;
    std::int64_t killedAt = -1;
};

// Runs `args` (program first) in `folder`, watching stderr for `watch`
// lines, and kills it at `moment`.
inline KilledRun runAndKill(const std::vector<std::string>& args, const fs::path& folder,
                            const std::vector<std::string>& watch, const Moment& moment) {
    KilledRun r;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const auto started = Clock::now();
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (pid <= 0) {
        ::close(fds[0]);
        return r;
    }
    const auto now = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    };
    std::int64_t anchorAt = moment.anchor.empty() ? 0 : -1;
    bool open = true;
    while (open) {
        if (anchorAt < 0 && r.trace.find(moment.anchor) != std::string::npos) anchorAt = now();
        int wait = 200;
        if (anchorAt >= 0) {
            const std::int64_t left = anchorAt + moment.afterMs - now();
            if (left <= 0) {
                ::kill(pid, SIGKILL);
                r.killed = true;
                r.killedAt = now();
                break;
            }
            wait = static_cast<int>(std::min<std::int64_t>(left, 200));
        }
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, wait) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n <= 0) open = false;
            else r.trace.append(buffer, static_cast<std::size_t>(n));
        }
        for (const auto& w : watch)
            if (!r.seenAt.count(w) && r.trace.find(w) != std::string::npos) r.seenAt[w] = now();
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && r.killed) return r;
    r.killed = false;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// What a killed run left behind.
struct Verdict {
    bool corrupt = false;   // the file fails the integrity check
    int lostLevels = 0;     // ended levels missing from the progress record
    std::vector<std::string> problems;
};

// PRAGMA integrity_check of the file, opened for writing as the game opens
// it (a hot journal is rolled back); true when it says "ok".
inline bool integrityOk(const fs::path& db) {
    sqlite3* handle = nullptr;
    bool ok = sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(handle, 2000);
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
         sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0) &&
         std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    sqlite3_close(handle);
    return ok;
}

// Every row of a query as texts; false when it cannot run.
inline bool rowsOf(const fs::path& db, const std::string& sql, std::vector<std::vector<std::string>>& rows) {
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return false;
    }
    sqlite3_busy_timeout(handle, 2000);
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(handle, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, c));
            row.emplace_back(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
        }
        rows.push_back(std::move(row));
    }
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(st);
    sqlite3_close(handle);
    return ok;
}

// The score of area 1 / level 1 in a progress record (0: not played).
inline std::int64_t levelOneScore(const rt::json::Value& progress) {
    if (!progress.is_object() || !progress.contains("areas") || !progress["areas"].is_array()) return 0;
    for (const auto& area : progress["areas"]) {
        if (!area.is_object() || area.value("area", 1) != 1 || !area.contains("levels")) continue;
        for (const auto& l : area["levels"])
            if (l.is_object() && l.value("level", 0) == 1) return l.value("score", std::int64_t{0});
    }
    return 0;
}

inline constexpr const char* kLevelEnds[] = {"/levelPassed/area_1/level_1", "/levelFailed/area_1/level_1"};

// Checks the storage folder a kill left, restarts the game on it (`restart`:
// the launcher's arguments, program first) and checks it again.
// `settleMs`: the time after a level's end by which its save is expected
// to be in the file.
inline Verdict judge(const KilledRun& run, const fs::path& storage, const std::vector<std::string>& restart,
                     const fs::path& folder, std::int64_t settleMs) {
    Verdict v;
    const fs::path db = storage / "DorvelCat.db";
    if (fs::exists(db) && !integrityOk(db)) {
        v.corrupt = true;
        v.problems.push_back("the file the kill left fails the integrity check");
        return v;
    }
    const auto again = testsupport::runLauncher(folder, fs::path(restart.front()).filename().string(),
                                                std::vector<std::string>(restart.begin() + 1, restart.end()),
                                                storage.parent_path() / "restart.txt");
    if (again.exitCode != 0)
        v.problems.push_back("the restart ended with " + std::to_string(again.exitCode) + ":\n" +
                             again.stderrText.substr(again.stderrText.size() > 3000 ? again.stderrText.size() - 3000 : 0));
    for (const char* complaint : {"could not be read", "could not be opened", "cannot be written", "kept as",
                                  "could not be made", "ERROR: AddressSanitizer", "runtime error:"})
        if (again.stderrText.find(complaint) != std::string::npos)
            v.problems.push_back(std::string("the restart traced \"") + complaint + "\"");
    if (!fs::exists(db)) {
        v.problems.push_back("no DorvelCat.db after the restart");
        return v;
    }
    if (!integrityOk(db)) {
        v.corrupt = true;
        v.problems.push_back("the file fails the integrity check after the restart");
        return v;
    }
    std::vector<std::vector<std::string>> player;
    if (!rowsOf(db, "SELECT key, playerData FROM PlayerData WHERE userId = 0", player))
        v.problems.push_back("the PlayerData table cannot be read");
    std::map<std::string, int> keys;
    rt::json::Value progress;
    bool progressSeen = false, inventorySeen = false;
    for (const auto& row : player) {
        ++keys[row[0]];
        if (row[0] == "0") {
            progressSeen = true;
            // An empty record is a new player's.
            if (row[1].empty()) continue;
            auto parsed = rt::json::parse(row[1]);
            if (!parsed.ok() || !parsed.value().is_object()) v.problems.push_back("the progress record does not parse: " + row[1]);
            else progress = parsed.value();
        } else if (row[0] == "inventory") {
            inventorySeen = true;
            auto parsed = rt::json::parse(row[1]);
            if (!parsed.ok() || !parsed.value().is_object()) v.problems.push_back("the inventory does not parse: " + row[1]);
        } else {
            v.problems.push_back("a row kept aside: " + row[0]);
        }
    }
    for (const auto& [key, n] : keys)
        if (n > 1) v.problems.push_back("the row " + key + " is there " + std::to_string(n) + " times");
    if (!progressSeen) v.problems.push_back("no progress record after the restart");
    if (!inventorySeen) v.problems.push_back("no inventory after the restart");
    std::vector<std::vector<std::string>> receipts;
    if (!rowsOf(db, "SELECT id, userId, market, sku, receipt, isConsumed, isNotified FROM PURCHASE_DETAILS_TABLE",
                receipts))
        v.problems.push_back("the receipt table cannot be read");
    for (const auto& r : receipts)
        if (r[3].empty() || r[4].empty() || (r[6] != "0" && r[6] != "1"))
            v.problems.push_back("a receipt row is damaged (id " + r[0] + ")");

    // The level's end: kept once it had time to be saved; at most the level
    // in progress goes.
    for (const char* end : kLevelEnds) {
        const auto seen = run.seenAt.find(end);
        if (seen == run.seenAt.end() || levelOneScore(progress) > 0) continue;
        v.lostLevels = 1;
        if (!run.killed)
            v.problems.push_back(std::string("level 1 ended (") + end + ") in a run that ended normally but is not saved");
        else if (run.killedAt - seen->second >= settleMs)
            v.problems.push_back(std::string("level 1 ended (") + end + ") " +
                                 std::to_string(run.killedAt - seen->second) + " ms before the kill but is not saved");
    }
    return v;
}

} // namespace killrun
