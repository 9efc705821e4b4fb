/*
 * Unless it only traces, starts one opener process per address and keeps its pid until a later
 * open() or the destructor finds it ended, so finished children do not pile up as zombies.
 */
#include "runtime/platform/DesktopPageNavigator.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

extern char** environ;

namespace rt::platform {

DesktopPageNavigator::DesktopPageNavigator(bool traceOnly, std::function<void(const std::string&)> trace,
                                           std::string opener)
    : traceOnly_(traceOnly), trace_(std::move(trace)), opener_(std::move(opener)) {}

DesktopPageNavigator::~DesktopPageNavigator() { reap(); }

void DesktopPageNavigator::reap() {
    std::erase_if(children_, [](int pid) {
        int status = 0;
        // WNOHANG keeps this from blocking: 0 means still running and stays listed; the pid
        // (ended) or -1 (error) drops the entry.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

bool DesktopPageNavigator::open(const std::string& url, const std::string&) {
    reap();
    if (traceOnly_) {
        if (trace_) trace_("open address " + url);
        return true;
    }
    // No shell: the address is the opener's one argument, whatever it holds.
    std::string program = opener_, argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // Success means the opener started, not that it could show the address.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        if (trace_) trace_("the address opener " + opener_ + " could not be started");
        return false;
    }
    children_.push_back(pid);
    if (trace_) trace_("open address " + url);
    return true;
}

} // namespace rt::platform
