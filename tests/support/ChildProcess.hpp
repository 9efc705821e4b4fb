#pragma once
// Runs a test scenario in a child process of its own. Module files, the
// one-instance rule of services, the class registry and the core's
// critical-error flag are process-wide, so scenarios that load modules each
// need a fresh process. The test fails when the child reports a failure (the
// child's own failure messages are printed as they happen).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace testsupport {

inline void inChild(const std::function<void()>& body) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0) << "fork failed";
    if (pid == 0) {
        try {
            body();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the scenario threw: " << e.what();
        }
#if defined(__SANITIZE_ADDRESS__)
        // The child ends with _exit, which skips the leak check at exit.
        if (__lsan_do_recoverable_leak_check() != 0) ADD_FAILURE() << "the scenario leaked memory";
#endif
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the scenario's process ended abnormally (signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the scenario failed in its own process (see the failures above)";
}

}  // namespace testsupport
