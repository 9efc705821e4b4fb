#pragma once
// The game killed mid-play: the device launcher plays a recorded input
// script from a fresh storage folder and is killed with SIGKILL at a moment
// placed by its trace (after a line such as the level's start or end), not
// by the clock; then it is started again on the same folder. The file it
// left must pass SQLite's integrity check, the restart must read it without
// a word of complaint and end normally, and every row the game keeps must
// parse: the progress record, the inventory and the receipt table. A level
// whose end was traced before the kill must be in the progress record (the
// end is traced once its result is saved: only the level in progress may
// be lost), and after the restart the progress record's lives copy and the
// inventory's count agree.
// Used by the kill test and the kill benchmark.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

// When to kill: once these trace lines have been seen, one after the
// other (a line never traced: the run is not killed). The kill lands after
// the last of them and before the next line the launcher traces: the
// launcher's standard error is then a pipe held full, so its next trace
// line waits, and the kill comes while it waits or before it gets there.
struct Moment {
    std::vector<std::string> anchors;
    std::string describe() const {
        std::string out;
        for (const auto& a : anchors) out += (out.empty() ? "" : " then ") + a;
        return out;
    }
};

struct KilledRun {
    bool killed = false;    // SIGKILL came while it ran
    int exitCode = -1;      // when it ended by itself
    std::string trace;      // stderr up to the kill
    // The watched lines seen before the kill, each with its place in the
    // trace (bytes from the start).
    std::map<std::string, std::int64_t> seenAt;
};

// Fills the pipe to the last byte, so that the next write into it waits.
inline void fillPipe(int writeEnd) {
    static const std::string filler(65536, '.');
    for (std::size_t chunk = filler.size(); chunk > 0;) {
        if (::write(writeEnd, filler.data(), chunk) < 0) {
            if (errno == EINTR) continue;
            chunk /= 2; // full for this much: try less
        }
    }
}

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
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (pid <= 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return r;
    }
    // The write end stays open here (to fill the pipe at the moment), so
    // the end of the run shows in waitpid, not as the end of the pipe.
    ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
    std::size_t next = 0, scanFrom = 0;
    int status = 0;
    bool exited = false;
    while (true) {
        while (next < moment.anchors.size()) {
            const auto at = r.trace.find(moment.anchors[next], scanFrom);
            if (at == std::string::npos) break;
            scanFrom = at + moment.anchors[next].size();
            ++next;
        }
        if (!moment.anchors.empty() && next == moment.anchors.size()) {
            fillPipe(fds[1]);
            ::kill(pid, SIGKILL);
            r.killed = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n > 0) r.trace.append(buffer, static_cast<std::size_t>(n));
        } else if (::waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            break;
        }
        for (const auto& w : watch)
            if (!r.seenAt.count(w))
                if (const auto at = r.trace.find(w); at != std::string::npos)
                    r.seenAt[w] = static_cast<std::int64_t>(at);
    }
    ::close(fds[0]);
    ::close(fds[1]);
    if (!exited) ::waitpid(pid, &status, 0);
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
inline Verdict judge(const KilledRun& run, const fs::path& storage, const std::vector<std::string>& restart,
                     const fs::path& folder) {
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
    rt::json::Value progress, inventory;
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
            else
                inventory = parsed.value();
        } else {
            v.problems.push_back("a row kept aside: " + row[0]);
        }
    }
    // One lives count: the restart made the record follow the inventory.
    if (progress.is_object() && inventory.is_object() && inventory.contains("_lives") &&
        progress.value("lives", -1) != inventory.value("_lives", -2))
        v.problems.push_back("the progress record keeps " + std::to_string(progress.value("lives", -1)) +
                             " lives, the inventory " + std::to_string(inventory.value("_lives", -2)));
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

    // The level's end is traced once its result is saved: a level whose
    // end came before the kill is kept; only the level in progress may go.
    for (const char* end : kLevelEnds) {
        if (!run.seenAt.count(end) || levelOneScore(progress) > 0) continue;
        v.lostLevels = 1;
        v.problems.push_back(std::string("level 1 ended (") + end + ") before the " +
                             (run.killed ? "kill" : "run ended") + " but is not saved");
    }
    return v;
}

} // namespace killrun
