#pragma once
// Runs build/bin/game-server (the stand-in game server) as a child process
// on a free loopback port, with a fresh SQLite data file that the test
// seeds, and stops it at the end of the test.

#include <fcntl.h>
#include <sqlite3.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

class GameServerProcess {
public:
    explicit GameServerProcess(const std::string& name) {
        dir_ = std::filesystem::temp_directory_path() / ("game-server-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        data_ = (dir_ / "server.db").string();
    }
    ~GameServerProcess() {
        stop();
        std::filesystem::remove_all(dir_);
    }

    const std::string& dataFile() const { return data_; }
    // Runs SQL on the data file (the server creates its tables on start;
    // call after start(), or create the tables yourself).
    bool sql(const std::string& statements) {
        sqlite3* db = nullptr;
        if (sqlite3_open(data_.c_str(), &db) != SQLITE_OK) return false;
        char* message = nullptr;
        const bool ok = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
        if (message) std::fprintf(stderr, "sql: %s\n", message);
        sqlite3_free(message);
        sqlite3_close(db);
        return ok;
    }
    void scenario(const std::string& json) {
        std::ofstream((dir_ / "scenario.json").string()) << json;
        scenario_ = true;
    }

    // Further command-line arguments of the next start().
    void arguments(std::vector<std::string> extra) { extra_ = std::move(extra); }

    // False when the server did not come up. Port 0 takes a free port.
    bool start(int port = 0) {
        const char* bin = std::getenv("DORVEL_BINARY_DIR");
        const std::string exe = std::string(bin ? bin : ".") + "/bin/game-server";
        const std::string out = (dir_ / "stdout.txt").string();
        std::vector<std::string> args{exe, "--port", std::to_string(port), "--data", data_};
        if (scenario_) args.insert(args.end(), {"--scenario", (dir_ / "scenario.json").string()});
        args.insert(args.end(), extra_.begin(), extra_.end());
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const bool spawned = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (!spawned) return false;
        for (int i = 0; i < 3000; ++i) {  // up to 30 s on a loaded machine
            std::ifstream f(out);
            std::string line;
            if (std::getline(f, line) && line.rfind("game-server listening on 127.0.0.1:", 0) == 0) {
                port_ = std::stoi(line.substr(line.rfind(':') + 1));
                return true;
            }
            ::usleep(10000);
        }
        return false;
    }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);  // no graceful wait for kept-alive connections
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
    }
    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    std::filesystem::path dir_;
    std::string data_;
    bool scenario_ = false;
    std::vector<std::string> extra_;
    pid_t pid_ = 0;
    int port_ = 0;
};

}  // namespace testsupport
