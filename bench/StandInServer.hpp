#pragma once
// The stand-in game server of build/bin as a process of its own for the
// server benchmarks, and the plain loopback socket calls they make to it.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// A connected socket to 127.0.0.1:port, or -1.
inline int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends every byte; false when the peer stopped taking them.
inline bool sendAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// Starts build/bin/game-server (found beside this benchmark's folder) on an
// ephemeral port with its records in `data`; its first line on stdout names
// the port. The process is killed, and `dir` removed, when this ends.
class StandInServer {
public:
    StandInServer(const std::filesystem::path& dir, const std::string& data) : dir_(dir) {
        const auto self = std::filesystem::read_symlink("/proc/self/exe");
        const std::string server = (self.parent_path().parent_path() / "bin" / "game-server").string();
        const std::string out = (dir / "stdout.txt").string();
        std::vector<std::string> args{server, "--port", "0", "--data", data};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const bool spawned = posix_spawn(&pid_, server.c_str(), &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (!spawned) {
            pid_ = 0;
            return;
        }
        for (int i = 0; i < 1000 && !port_; ++i) {
            std::ifstream f(out);
            std::string line;
            if (std::getline(f, line) && line.rfind("game-server listening on 127.0.0.1:", 0) == 0)
                port_ = std::stoi(line.substr(line.rfind(':') + 1));
            else
                ::usleep(10000);
        }
    }
    ~StandInServer() {
        if (pid_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    bool started() const { return pid_ != 0; }
    // The port it listens on; 0 when it did not come up.
    int port() const { return port_; }
    pid_t pid() const { return pid_; }

private:
    std::filesystem::path dir_;
    pid_t pid_ = 0;
    int port_ = 0;
};

} // namespace bench
