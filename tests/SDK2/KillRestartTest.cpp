// Purchases killed at any moment: a child process buys again and again
// (store proof, receipt row, server acceptance, the row marked) and is
// killed with SIGKILL at a different moment each run, then started again on
// the same DorvelCat.db. After every kill the file must open, pass SQLite's
// integrity check and hold well-formed receipt rows, losing at most the
// purchase in progress; at the end a normal start recovers every row the
// server has not confirmed. Prints
// "kill-restart runs=N lost_levels_max=M corrupt=C" (M: the most purchases
// of one run that were not failed and left no row). Every purchase the
// server accepted must have its row, whatever the moment of the kill.
// DORVEL_KILL_RESTART_RUNS sets N (12).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PurchaseFixture.hpp"

namespace purchasetest {
namespace {

class KillRestart : public PurchaseFixture {
protected:
    // Opens the file as a restart would (a hot journal is rolled back) and
    // runs the integrity check; false when it does not pass.
    bool fileIsSound() {
        sqlite3* db = nullptr;
        bool ok = sqlite3_open_v2(databaseFile().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* st = nullptr;
        ok = ok && sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
             sqlite3_step(st) == SQLITE_ROW &&
             std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
        sqlite3_finalize(st);
        sqlite3_close(db);
        return ok;
    }

    // The child: starts on the file, logs in and buys until it is killed,
    // writing "b" to the pipe before each purchase and "s" or "f" once it
    // succeeded or failed.
    [[noreturn]] void buyForever(int fd) {
        startStorage("store");
        if (!HasFatalFailure()) makeSdk(Platform::Android, 8000);
        if (!HasFatalFailure()) login();
        while (!HasFatalFailure()) {
            billing->clearCalls();
            const char* ended = nullptr;
            if (::write(fd, "b", 1) != 1) break;
            sync().makePurchase("gems.small", [&](const Json&) { ended = "s"; }, [&](const Json&) { ended = "f"; });
            completeInStore("gems.small");
            if (!waitFor([&] { return ended != nullptr; }, 10000)) break;
            if (::write(fd, ended, 1) != 1) break;
        }
        ::_exit(3);
    }
};

TEST_F(KillRestart, NoReceiptIsLostOrDamagedByAKill) {
    startServer();
    storeFolder = root / "store";
    const char* env = std::getenv("DORVEL_KILL_RESTART_RUNS");
    const int runs = env && std::atoi(env) > 0 ? std::atoi(env) : 12;
    int lostMax = 0, corrupt = 0;
    std::size_t rowsBefore = 0, begunTotal = 0, failedTotal = 0, acceptedWithoutRow = 0;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            buyForever(fds[1]);
        }
        ::close(fds[1]);
        // From the start-up to several purchases in: the moment moves on by
        // an odd step so that it lands in every phase of a purchase.
        ::usleep(useconds_t((150 + (run * 337) % 2500) * 1000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
        std::string marks;
        char buffer[256];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) marks.append(buffer, std::size_t(n));
        ::close(fds[0]);
        const auto begun = std::size_t(std::count(marks.begin(), marks.end(), 'b'));
        const auto succeeded = std::size_t(std::count(marks.begin(), marks.end(), 's'));
        const auto failed = std::size_t(std::count(marks.begin(), marks.end(), 'f'));
        begunTotal += begun;
        failedTotal += failed;

        if (!std::filesystem::exists(databaseFile())) {
            EXPECT_EQ(begun, 0u) << "purchases began without a database";
            continue;
        }
        if (!fileIsSound()) {
            ++corrupt;
            continue;
        }
        const auto rows = fileRows();
        for (const auto& r : rows) {
            EXPECT_EQ(r.userId, 1001);
            EXPECT_EQ(r.market, "Android");
            EXPECT_EQ(r.sku, "gems.small");
            EXPECT_NE(r.receipt.find("gems.small"), std::string::npos);
        }
        ASSERT_GE(rows.size(), rowsBefore) << "rows went missing";
        const std::size_t added = rows.size() - rowsBefore;
        EXPECT_LE(added, begun);
        // A purchase is kept by its row, stored before the proof goes out,
        // so every accepted purchase has one; a failed one may have none
        // (the store gave no proof). Of the rest only the one in progress
        // may be missing.
        const std::size_t unfailed = begun - failed;
        lostMax = std::max(lostMax, int(unfailed - std::min(unfailed, added)));
        if (added < succeeded) ++acceptedWithoutRow;
        rowsBefore = rows.size();
    }
    EXPECT_EQ(corrupt, 0);
    EXPECT_LE(lostMax, 1);
    EXPECT_EQ(acceptedWithoutRow, 0u) << "an accepted purchase had no receipt row";
    EXPECT_GT(begunTotal, std::size_t(runs)) << "the kills should land among purchases";

    // A normal start recovers every row the server has not confirmed.
    startStorage("store");
    makeSdk(Platform::Android, 8000);
    login();
    std::vector<FileRow> rows;
    EXPECT_TRUE(waitFor([&] {
        rows = fileRows();
        return std::all_of(rows.begin(), rows.end(), [](const FileRow& r) { return r.isNotified == 1; });
    }, 20000)) << "rows left pending after the restart";
    EXPECT_EQ(rows.size(), rowsBefore);
    std::printf("kill-restart runs=%d lost_levels_max=%d corrupt=%d\n", runs, lostMax, corrupt);
    std::printf("kill-restart purchases=%zu failed=%zu rows=%zu runs_with_an_accepted_purchase_without_row=%zu\n",
                begunTotal, failedTotal, rowsBefore, acceptedWithoutRow);
}

}  // namespace
}  // namespace purchasetest
