// The player's world end to end: headless runs of the device launcher on a
// copy of this build's application folder against the stand-in game
// server, the pet and user rows in the real DorvelCat.db, a second run
// without the server that reads them back, and model-dump against the
// same server.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "support/GameServerProcess.hpp"
#include "support/LauncherRun.hpp"
#include "support/TempFolderTest.hpp"

namespace {

namespace fs = std::filesystem;

fs::path binaryDir() {
    // An empty DORVEL_BINARY_DIR counts as unset. The fallback is the parent of the application
    // folder fixed at compile time, so tools are looked up beside that folder, as in
    // bin/model-dump.
    if (const char* bin = std::getenv("DORVEL_BINARY_DIR"); bin && *bin) return bin;
    return fs::path(DORVEL_APP_FALLBACK).parent_path();
}

std::string readFile(const fs::path& p) {
    // Binary mode keeps the bytes as written. A file that cannot be opened reads as an empty
    // string.
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Runs a program; its standard output and error go to the two files.
int run(std::vector<std::string> args, const fs::path& out, const fs::path& err, const fs::path& dir,
        const std::vector<std::string>& env = {}) {
    // The child performs these actions in the order they were added. Both output files are opened
    // before the folder change, so relative paths for them still resolve against the test's own
    // folder.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    // The pointers lead into the strings of args, which is taken by value and so stays alive and
    // writable until the spawn. The list must end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The list is filled completely before the next loop takes pointers into it, because a growing
    // vector may move its strings and leave earlier pointers dangling.
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    // Stays -1 when the program cannot be spawned, which no real exit status equals.
    int code = -1;
    // posix_spawn does not search PATH, so the first argument has to be a path to the program.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A run killed by a signal gives 128 plus its number, as in a shell: signal 11 becomes
        // 139, distinct from the 0, 1 and 2 the tests expect.
        code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    return code;
}

// The rows of a statement on a database file, as text.
std::vector<std::vector<std::string>> rows(const fs::path& file, const std::string& sql) {
    // Stays empty when the file cannot be opened, the statement does not compile or nothing
    // matches, so callers check the size before they index.
    std::vector<std::vector<std::string>> out;
    sqlite3* db = nullptr;
    // Read-only, so that looking at a missing database does not create one. SQLite can hand back a
    // handle even when opening fails, hence the close on that path too.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                auto* t = sqlite3_column_text(st, c);
                // SQLite converts each column to text, so the integer 3 arrives as "3". NULL
                // becomes an empty string and cannot be told from one.
                row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
            }
            out.push_back(row);
        }
    }
    // The statement has to be finalized before the close, or sqlite3_close refuses with the
    // database busy. Finalizing a null statement does nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

class WorldRun : public testsupport::TempFolderTest {
protected:
    WorldRun() : TempFolderTest("e2e-world") {}
    // The pet world of user ann (id 1): money, a friend, an active pet whose
    // name holds quotes, another pet and dock items.
    void seed(testsupport::GameServerProcess& server) {
        // The doubled quote is SQL escaping, so the stored name has a single one. User 2's money
        // 777 and pet Rex are there to be told apart from user 1's 321 and pets 3 and 4. The
        // assertion leaves only this function when it fails, not the calling test.
        ASSERT_TRUE(server.sql(
            "INSERT INTO users (id, userName, password, token) VALUES (1, 'ann', 'secret-pw-55',"
            " '00112233445566778899aabbccddeeff'), (2, 'bob', 'x', 'ffeeddccbbaa99887766554433221100');"
            "INSERT INTO world_users (userId, money, tier) VALUES (2, 777, 1);"
            "INSERT INTO world_pets (id, userId, classId, name, active) VALUES (9, 2, 15, 'Rex', 1);"
            "INSERT INTO settings (name, value) VALUES ('key', '000102030405060708090a0b0c0d0e0f');"
            "INSERT INTO friends (userId, friendId) VALUES (1, 2);"
            "INSERT INTO world_users (userId, money, tier) VALUES (1, 321, 4);"
            "INSERT INTO world_pets (id, userId, classId, name, active, happiness, health, hunger, backpack) VALUES"
            " (3, 1, 12, 'Mo''ss\"; DROP TABLE PetInfo; --', 1, 90, 70, 60, 40), (4, 1, 13, 'Tig', 0, 50, 50, 50, 41);"
            "INSERT INTO world_items (userId, classId, itemTypeId, name, containerTypeId, containerId) VALUES"
            " (1, 700, 4, 'Fish', 1, 15), (1, 701, 9, 'Hat', 3, 40);"));
    }
};

TEST_F(WorldRun, TheAppFillsTheWorldFromTheServerAndReadsItBackOffline) {
    privateApp();
    testsupport::GameServerProcess server("e2e-world");
    ASSERT_TRUE(server.start());
    seed(server);
    std::string config = readFile(dir / "app" / "flashvars.xml");
    config = testsupport::withServerPort(config, server.port());
    // The closing tag is matched and written back after the two login entries, so they end up
    // inside the flashvars element.
    config = std::regex_replace(config, std::regex("</flashvars>"),
                                "\t<userName>ann</userName>\n\t<password>secret-pw-55</password>\n</flashvars>");
    testsupport::replaceFile(dir / "app" / "flashvars.xml", config);
    // Both launches share the application folder and the storage folder, which is how the second
    // finds what the first saved. The name only keeps their output files apart. The exit code is
    // checked with EXPECT because ASSERT cannot be used in a lambda that returns a value.
    auto launch = [&](const char* name) {
        const int code = run({(dir / "app" / "DorvelCat").string(), "--verbose", "--headless", "--virtual-clock",
                              "--run-for", "5000", "--storage-dir", (dir / "storage").string()},
                             dir / (std::string(name) + ".out"), dir / (std::string(name) + ".err"), dir / "app");
        EXPECT_EQ(code, 0) << name;
        return readFile(dir / (std::string(name) + ".err"));
    };

    const std::string online = launch("online");
    EXPECT_TRUE(has(online, "(dispatchResponseReceived) AccountService.load")) << online;
    EXPECT_TRUE(has(online, "[ModelService] (proxyDispatchEvent) MODEL_CHANGE_PET"));
    EXPECT_TRUE(has(online, "[ModelService] (proxyDispatchEvent) CONFIG_READY"));
    EXPECT_FALSE(has(online, "secret-pw-55"));
    EXPECT_FALSE(has(online, "was not applied"));
    fs::path database;
    // The search is recursive, so the test does not depend on where under the storage folder the
    // database is placed.
    for (const auto& entry : fs::recursive_directory_iterator(dir / "storage"))
        if (entry.path().filename() == "DorvelCat.db") database = entry.path();
    ASSERT_FALSE(database.empty()) << "no DorvelCat.db in the storage folder";
    auto pets = rows(database, "SELECT userId, petId, petClassId, petName, happiness, hunger, health FROM PetInfo");
    // One row although the server holds two pets for this user: only the active pet 3 is expected
    // in the table.
    ASSERT_EQ(pets.size(), 1u);
    // The values follow the SELECT, with hunger before health, while the seed lists health first:
    // 90, 70, 60 there is 90, 60, 70 here. The name must come back character for character, which
    // it would not if its quotes ended a SQL literal on the way.
    EXPECT_EQ(pets[0], (std::vector<std::string>{"1", "3", "12", "Mo'ss\"; DROP TABLE PetInfo; --", "90", "60", "70"}));
    auto users = rows(database, "SELECT userId, username, tier FROM UserInfo");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0], (std::vector<std::string>{"1", "ann", "2"}));

    // Without the server the network is down: the login is answered from
    // the device's last login (no user id is configured), the offline pet
    // and user come from the rows, and the rows stay one each.
    server.stop();
    const std::string offline = launch("offline");
    EXPECT_FALSE(has(offline, "AccountService.load"));
    EXPECT_TRUE(has(offline, "(checkForOfflineModel) the offline pet 3 is the current pet")) << offline;
    EXPECT_TRUE(has(offline, "(checkForOfflineModel) the offline user 1 is the user"));
    EXPECT_TRUE(has(offline, "offline login of the stored user 1")) << offline;
    EXPECT_FALSE(has(offline, "secret-pw-55"));
    EXPECT_TRUE(has(offline, "[ModelService] (proxyDispatchEvent) MODEL_CHANGE_PET"));
    // A second run that inserted its pet or user again instead of keeping the row would give two
    // here.
    EXPECT_EQ(rows(database, "SELECT petId FROM PetInfo").size(), 1u);
    EXPECT_EQ(rows(database, "SELECT userId FROM UserInfo").size(), 1u);
}

TEST_F(WorldRun, ModelDumpPrintsEveryModelAndEventWithSecretsRedacted) {
    testsupport::GameServerProcess server("e2e-dump");
    ASSERT_TRUE(server.start());
    seed(server);
    const std::string exe = (binaryDir() / "bin" / "model-dump").string();
    // The login goes in through the environment, not the arguments. The key equals the one in the
    // seeded settings row, and the token is user 1's.
    const std::vector<std::string> login{"MODEL_DUMP_USER_NAME=ann", "MODEL_DUMP_PASSWORD=secret-pw-55",
                                         "MODEL_DUMP_KEY=000102030405060708090a0b0c0d0e0f",
                                         "MODEL_DUMP_TOKEN=00112233445566778899aabbccddeeff"};
    // Each call truncates dump.out and dump.err, so a later check on those files sees the latest
    // run only. The exit status comes back through code.
    auto dump = [&](std::vector<std::string> args, const std::vector<std::string>& env, int& code) {
        args.insert(args.begin(), exe);
        code = run(args, dir / "dump.out", dir / "dump.err", dir, env);
        std::vector<rt::json::Value> lines;
        std::istringstream in(readFile(dir / "dump.out"));
        for (std::string line; std::getline(in, line);) {
            // Lines that are not JSON objects, such as the help text, are passed over. One that
            // starts like an object but does not parse fails the test, and reading goes on.
            if (line.empty() || line[0] != '{') continue;
            auto parsed = rt::json::parse(line);
            EXPECT_TRUE(parsed) << line;
            if (parsed) lines.push_back(*parsed);
        }
        return lines;
    };
    // Gives the first model line with that name, or a default Value when there is none. The
    // lookups have defaults, so lines without these keys simply do not match.
    auto model = [](const std::vector<rt::json::Value>& lines, const std::string& name) {
        for (const auto& l : lines)
            if (l.value("event", "") == "model" && l.value("name", "") == name) return l;
        return rt::json::Value();
    };
    int code = -1;
    auto device = dump({"--gateway", server.base()}, login, code);
    EXPECT_EQ(code, 0) << readFile(dir / "dump.err");
    std::vector<std::string> names;
    for (const auto& l : device)
        if (l.value("event", "") == "model") names.push_back(l["name"]);
    // Comparing whole vectors checks the order too, and that no model is missing, extra or printed
    // twice.
    EXPECT_EQ(names, (std::vector<std::string>{"user", "login", "pets", "dock", "friends", "actions", "rooms", "map",
                                              "style"}));
    EXPECT_EQ(model(device, "user")["money"], 321);
    EXPECT_EQ(model(device, "pets")["currentPet"], 3);
    EXPECT_EQ(model(device, "pets")["pets"][0]["clothing"], rt::json::Value::array({2}));
    // The device run has no friends model to offer, whereas the web run below lists bob.
    EXPECT_FALSE(model(device, "friends")["available"].get<bool>());
    bool sawChange = false;
    // The event kind is tested first, so the type is read on bus lines only.
    for (const auto& l : device) sawChange = sawChange || (l.value("event", "") == "bus" && l["type"] == "MODEL_CHANGE_PET");
    EXPECT_TRUE(sawChange);
    EXPECT_FALSE(has(readFile(dir / "dump.out") + readFile(dir / "dump.err"), "secret-pw-55"));

    auto web = dump({"--gateway", server.base(), "--web", "--user", "1"}, login, code);
    EXPECT_EQ(code, 0) << readFile(dir / "dump.err");
    EXPECT_EQ(model(web, "user")["id"], 1);
    EXPECT_EQ(model(web, "friends")["friends"][0]["name"], "bob");
    EXPECT_EQ(model(web, "dock")["totalItemCount"], 1);
    // Both of user 1's pets, 3 and 4, are listed, the inactive one included.
    EXPECT_EQ(model(web, "pets")["pets"].size(), 2u);

    // A configured user other than the session's shows the session's world,
    // and a token login without a password reaches the init reply too.
    web = dump({"--gateway", server.base(), "--web", "--user", "2"}, login, code);
    EXPECT_EQ(code, 0) << readFile(dir / "dump.err");
    // User 2 was asked for, but the session belongs to user 1: id 1 and money 321 must show, not 2
    // and 777, and user 2's pet must not appear.
    EXPECT_EQ(model(web, "user")["id"], 1);
    EXPECT_EQ(model(web, "user")["money"], 321);
    EXPECT_FALSE(has(readFile(dir / "dump.out"), "Rex"));
    web = dump({"--gateway", server.base(), "--web"},
               {"MODEL_DUMP_USER_NAME=ann", "MODEL_DUMP_KEY=000102030405060708090a0b0c0d0e0f",
                "MODEL_DUMP_TOKEN=00112233445566778899aabbccddeeff"},
               code);
    EXPECT_EQ(code, 0) << readFile(dir / "dump.err");
    EXPECT_EQ(model(web, "user")["id"], 1);
    EXPECT_EQ(model(web, "pets")["pets"].size(), 2u);

    // A failed login is 1, bad arguments 2, help 0.
    dump({"--gateway", server.base()}, {"MODEL_DUMP_USER_NAME=ann", "MODEL_DUMP_PASSWORD=wrong"}, code);
    EXPECT_EQ(code, 1);
    // A user id that is not a number, an option without its value and an unknown option. The first
    // entry spells out its type so that the element type of the list can be deduced.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--user", "1 OR 1"}, {"--gateway"}, {"--nope"}}) {
        dump(bad, {}, code);
        EXPECT_EQ(code, 2);
    }
    dump({"--help"}, {}, code);
    EXPECT_EQ(code, 0);
    // The usage text is on standard output and is read from the file, since the lines returned by
    // dump hold JSON only.
    EXPECT_TRUE(has(readFile(dir / "dump.out"), "usage: model-dump --gateway URL [--web] [--user ID]"));
}

}  // namespace
