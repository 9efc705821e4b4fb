/*
 * Exercises the asynchronous SQL connection against real SQLite, first in memory and then with
 * files in a temporary folder. A test hands over statements with callbacks, then runs the event
 * loop until it settles, and only then looks at what the callbacks stored. The fixture wraps this
 * cycle in helpers that behave like blocking calls, while tests about ordering, threads or
 * shutdown use the connection directly. Outcomes hold either a result or an error, so failures are
 * checked as values and not as exceptions.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>
#include <thread>

#include "runtime/sql/Connection.hpp"

namespace {

using rt::sql::Blob;
using rt::sql::Connection;
using rt::sql::Null;
using rt::sql::Outcome;
using rt::sql::Params;
using rt::sql::Row;
using rt::sql::Value;

// Gives a test an open in-memory database and a loop with a virtual clock.
class Sql : public ::testing::Test {
protected:
    void SetUp() override { openAt(":memory:"); }

    // The callback writes to a local variable, so the loop has to settle before this returns. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    void openAt(const std::filesystem::path& path, rt::sql::OpenOptions options = {}) {
        std::optional<Outcome> opened;
        db->open(path, options, [&](const Outcome& o) { opened = o; });
        ASSERT_TRUE(loop.settle());
        ASSERT_TRUE(opened && opened->ok()) << (opened ? opened->error().message : "no answer");
    }

    // Runs one statement and waits for its answer.
    Outcome run(const std::string& sql, const Params& params = {}) {
        // Stays empty if the callback is not called, which is how a missing answer is told from a
        // failed statement. The caller then gets an error outcome it can inspect like any other.
        std::optional<Outcome> answer;
        db->execute(sql, params, [&](const Outcome& o) { answer = o; });
        EXPECT_TRUE(loop.settle());
        EXPECT_TRUE(answer.has_value());
        return answer ? *answer : Outcome(rt::sql::Error{"no answer", 0, {}});
    }

    // Turns "no rows" into an empty vector, so this suits tests that look at contents. Those that
    // care whether rows are absent use run() instead.
    std::vector<Row> rowsOf(const std::string& sql, const Params& params = {}) {
        Outcome o = run(sql, params);
        // The streamed message is evaluated only when the check fails, so error() is not called on
        // a successful outcome.
        EXPECT_TRUE(o.ok()) << o.error().message;
        return o.ok() && o.value().rows ? *o.value().rows : std::vector<Row>{};
    }

    // Must be declared before the connection: members are destroyed in reverse order, and the
    // connection works with this loop until it is gone.
    rt::EventLoop loop{rt::ClockMode::Virtual};
    std::unique_ptr<Connection> db = std::make_unique<Connection>(loop);
};

// Mixes 200 writes with 4 reads without running the loop in between, so they are outstanding
// together.
TEST_F(Sql, StatementsSubmittedTogetherRunAndAnswerInOrder) {
    ASSERT_TRUE(run("CREATE TABLE t (n INTEGER)").ok());
    std::vector<int> answered;
    std::vector<std::int64_t> countsSeen;
    for (int i = 0; i < 200; ++i) {
        // i is captured by value because the callback runs after the for loop has moved on.
        db->execute("INSERT INTO t (n) VALUES (:n)", {{":n", i}}, [&answered, i](const Outcome& o) {
            EXPECT_TRUE(o.ok());
            answered.push_back(i);
        });
        // True at i = 49, 99, 149 and 199, when 50, 100, 150 and 200 rows have been handed over.
        // The counts seen must be just these.
        if (i % 50 == 49) {
            // A read handed over after writes sees all of them.
            db->execute("SELECT count(*) AS c FROM t", {}, [&](const Outcome& o) {
                countsSeen.push_back(std::get<std::int64_t>(o.value().rows->at(0).at("c")));
            });
        }
    }
    // Outstanding statements hold the loop open. Without a hold, the loop could find itself idle
    // and stop before the worker has answered.
    EXPECT_GT(loop.holds(), 0);
    ASSERT_TRUE(loop.settle());
    std::vector<int> expected(200);
    for (int i = 0; i < 200; ++i) expected[i] = i;
    EXPECT_EQ(answered, expected);
    EXPECT_EQ(countsSeen, (std::vector<std::int64_t>{50, 100, 150, 200}));
    // A hold left behind would keep the loop from ever being idle, so the count must be back at
    // zero.
    EXPECT_EQ(loop.holds(), 0);
    EXPECT_EQ(db->outstanding(), 0u);
}

TEST_F(Sql, AnswersArriveOnTheLoopNeverInsideTheCall) {
    const auto loopThread = std::this_thread::get_id();
    int answers = 0;
    db->execute("SELECT 1", {}, [&](const Outcome& o) {
        EXPECT_TRUE(o.ok());
        // The statement may be executed on a worker, but its callback has to run on the thread
        // that drives the loop.
        EXPECT_EQ(std::this_thread::get_id(), loopThread);
        ++answers;
    });
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(db->outstanding(), 1u);
    // Even once the worker is done, nothing arrives until the loop runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(answers, 0);
    ASSERT_TRUE(loop.settle());
    EXPECT_EQ(answers, 1);
}

// A virtual clock jumps to the next timer when the loop has nothing to do. With a statement
// pending it must not jump, so the answer is seen at 0 and the timer fires at 5 afterwards.
TEST_F(Sql, HoldKeepsTheVirtualClockStillUntilTheAnswer) {
    std::int64_t answeredAt = -1, timerAt = -1;
    loop.callLater(5, [&] { timerAt = loop.now(); });
    db->execute("SELECT 1", {}, [&](const Outcome&) { answeredAt = loop.now(); });
    loop.run();
    EXPECT_EQ(answeredAt, 0);
    EXPECT_EQ(timerAt, 5);
}

// Rows are optional, and they are absent both for statements that return no columns and for a
// SELECT that matches nothing. Callers must test for presence before using them.
TEST_F(Sql, NoRowIsNoneNeverAnEmptyList) {
    ASSERT_TRUE(run("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)").ok());

    Outcome created = run("CREATE TABLE u (x)");
    EXPECT_FALSE(created.value().rows);

    Outcome empty = run("SELECT * FROM t WHERE name = :n", {{":n", "nobody"}});
    ASSERT_TRUE(empty.ok());
    EXPECT_FALSE(empty.value().rows.has_value());
    EXPECT_TRUE(empty.value().complete);

    Outcome first = run("INSERT INTO t (name) VALUES ('a')");
    EXPECT_FALSE(first.value().rows.has_value());
    EXPECT_EQ(first.value().lastInsertRowID, 1);
    EXPECT_EQ(first.value().rowsAffected, 1);
    Outcome second = run("INSERT INTO t (name) VALUES ('b')");
    EXPECT_EQ(second.value().lastInsertRowID, 2);

    // Counts belong to the statement itself, not to the one before it.
    Outcome read = run("SELECT id, name FROM t ORDER BY id");
    ASSERT_TRUE(read.value().rows);
    ASSERT_EQ(read.value().rows->size(), 2u);
    EXPECT_EQ(read.value().rows->at(1).at("name"), Value("b"));
    // SQLite itself keeps the last row id and change count on the connection, so after the second
    // insert it would still report 2 and 1. The result has to show zeros for a statement that
    // inserted or changed nothing.
    EXPECT_EQ(read.value().lastInsertRowID, 0);
    EXPECT_EQ(read.value().rowsAffected, 0);

    Outcome noMatch = run("UPDATE t SET name = 'z' WHERE id = 99");
    EXPECT_EQ(noMatch.value().rowsAffected, 0);
    EXPECT_FALSE(noMatch.value().rows);
    Outcome all = run("UPDATE t SET name = 'z'");
    // Both rows are counted because both match. An update inserts nothing, so its row id stays 0.
    EXPECT_EQ(all.value().rowsAffected, 2);
    EXPECT_EQ(all.value().lastInsertRowID, 0);
}

TEST_F(Sql, ValuesAreBoundAsDataNeverAsSql) {
    ASSERT_TRUE(run("CREATE TABLE t (k TEXT, v)").ok());
    const std::string hostile = "x'); DROP TABLE t; --";
    // Names may be given with or without the colon: ":k" and "v" both find their placeholders.
    ASSERT_TRUE(run("INSERT INTO t (k, v) VALUES (:k, :v)", {{":k", hostile}, {"v", "it's \"quoted\""}}).ok());

    auto rows = rowsOf("SELECT k, v FROM t WHERE k = :k", {{"k", hostile}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("k"), Value(hostile));
    EXPECT_EQ(rows[0].at("v"), Value("it's \"quoted\""));
    // The table is still in the schema, so the DROP inside the text was stored and not run.
    EXPECT_EQ(rowsOf("SELECT name FROM sqlite_schema WHERE name = 't'").size(), 1u);
}

TEST_F(Sql, EveryKindOfValueRoundTrips) {
    // v has no declared type, so SQLite keeps the kind of value it is given. A TEXT column would
    // turn the numbers into text and break the comparison.
    ASSERT_TRUE(run("CREATE TABLE t (id INTEGER PRIMARY KEY, v)").ok());
    // Chosen for the edges: both ends of the integer range, a fraction with no exact binary form,
    // a very large exponent, and the empty string and empty blob, which must not come back as
    // NULL.
    const std::vector<Value> values = {
        Null{},
        std::int64_t{INT64_MIN},
        std::int64_t{INT64_MAX},
        0.1,
        -2.5e300,
        std::string(),
        std::string("a\0b \xE2\x82\xAC", 7),  // a zero byte inside and a euro sign
        Blob{},
        Blob{0, 255, 0, 7},
    };
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE(run("INSERT INTO t (id, v) VALUES (:id, :v)",
                        {{":id", static_cast<std::int64_t>(i)}, {":v", values[i]}}).ok());
    auto rows = rowsOf("SELECT v FROM t ORDER BY id");
    ASSERT_EQ(rows.size(), values.size());
    // The comparison covers the kind as well as the content, so an empty string read back as an
    // empty blob would fail.
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(rows[i].at("v"), values[i]) << "value " << i;
}

TEST_F(Sql, FailuresAreErrorValuesAndLaterStatementsStillRun) {
    ASSERT_TRUE(run("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT NOT NULL)").ok());
    ASSERT_TRUE(run("INSERT INTO t VALUES (1, 'a')").ok());
    struct Case {
        std::string sql;
        Params params;
        int code;
    };
    // Syntax and constraint failures carry SQLite's own codes, in extended form for constraints.
    // Misuse covers a parameter name that does not match, more than one statement, no statement at
    // all, and text after a zero byte. The length 23 counts that byte: 8 + 1 + 14.
    const std::vector<Case> cases = {
        {"SELEC * FROM t", {}, SQLITE_ERROR},
        {"SELECT * FROM missing", {}, SQLITE_ERROR},
        {"INSERT INTO t VALUES (1, 'again')", {}, SQLITE_CONSTRAINT_PRIMARYKEY},
        {"INSERT INTO t VALUES (2, NULL)", {}, SQLITE_CONSTRAINT_NOTNULL},
        {"SELECT * FROM t WHERE id = :id", {{":other", 1}}, SQLITE_MISUSE},
        {"SELECT 1; DROP TABLE t", {}, SQLITE_MISUSE},
        {"SELECT 1; SELECT 2", {}, SQLITE_MISUSE},
        {"   -- only a comment", {}, SQLITE_MISUSE},
        {std::string("SELECT 1\0; DROP TABLE t", 23), {}, SQLITE_MISUSE},
    };
    std::vector<std::optional<Outcome>> answers(cases.size());
    // The failing statements are queued together, ahead of the final SELECT, so an error that
    // stopped the queue would leave later slots empty.
    for (std::size_t i = 0; i < cases.size(); ++i)
        db->execute(cases[i].sql, cases[i].params, [&answers, i](const Outcome& o) { answers[i] = o; });
    std::optional<Outcome> after;
    db->execute("SELECT name FROM t", {}, [&](const Outcome& o) { after = o; });
    ASSERT_TRUE(loop.settle());

    for (std::size_t i = 0; i < cases.size(); ++i) {
        ASSERT_TRUE(answers[i]) << cases[i].sql;
        ASSERT_FALSE(answers[i]->ok()) << cases[i].sql;
        EXPECT_EQ(answers[i]->error().code, cases[i].code) << cases[i].sql;
        // The error returns the text exactly as given, including the part behind the zero byte.
        EXPECT_EQ(answers[i]->error().sql, cases[i].sql);
        EXPECT_FALSE(answers[i]->error().message.empty());
    }
    ASSERT_TRUE(after && after->ok());
    ASSERT_TRUE(after->value().rows);
    EXPECT_EQ(after->value().rows->size(), 1u);  // nothing was dropped or added
    // A trailing semicolon and comment are not a second statement.
    EXPECT_TRUE(run("SELECT 1; -- done").ok());
}

// Leaves out the base setup, so no database is open until a test calls openAt with a path in its
// own folder.
class SqlFile : public Sql {
protected:
    void SetUp() override {
        std::random_device rd;
        // The random number keeps test processes running side by side out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("dorvel-sql-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The connection goes first, so the database file is no longer in use when its folder is
        // removed.
        db.reset();
        std::filesystem::remove_all(dir);
    }
    Outcome closeDb() {
        std::optional<Outcome> closed;
        db->close([&](const Outcome& o) { closed = o; });
        EXPECT_TRUE(loop.settle());
        return closed ? *closed : Outcome(rt::sql::Error{"no answer", 0, {}});
    }
    std::filesystem::path dir;
};

// SQLite fixes the page size and auto-vacuum mode when the first table is written, so the options
// have to be applied before any statement runs.
TEST_F(SqlFile, NewFileGetsItsPageSizeAndCompactionBeforeTheFirstTable) {
    const auto path = dir / "game.db";
    openAt(path, {.create = true, .pageSize = 1024, .autoVacuum = false});
    ASSERT_TRUE(run("CREATE TABLE IF NOT EXISTS t (v TEXT)").ok());
    ASSERT_TRUE(run("INSERT INTO t VALUES ('kept')").ok());
    EXPECT_EQ(rowsOf("PRAGMA page_size").at(0).at("page_size"), Value(std::int64_t{1024}));
    EXPECT_EQ(rowsOf("PRAGMA auto_vacuum").at(0).at("auto_vacuum"), Value(std::int64_t{0}));
    ASSERT_TRUE(closeDb().ok());
    EXPECT_TRUE(std::filesystem::exists(path));

    // A later start keeps the rows; the pragmas do not rewrite the file.
    openAt(path, {.pageSize = 4096, .autoVacuum = true});
    ASSERT_TRUE(run("CREATE TABLE IF NOT EXISTS t (v TEXT)").ok());
    EXPECT_EQ(rowsOf("SELECT v FROM t").at(0).at("v"), Value("kept"));
    // The second open asked for 4096, but the existing file keeps the 1024 it was created with.
    EXPECT_EQ(rowsOf("PRAGMA page_size").at(0).at("page_size"), Value(std::int64_t{1024}));
}

// Close takes its place in the queue like a statement. What was handed over earlier still runs,
// and what comes later is answered with an error.
TEST_F(SqlFile, CloseRunsQueuedStatementsFirst) {
    openAt(dir / "a.db");
    std::vector<std::string> order;
    // Each callback owns its label but shares the order list by reference, so the list must
    // outlive the settling of the loop.
    auto note = [&order](std::string what) {
        return [&order, what](const Outcome& o) { order.push_back(what + (o.ok() ? "" : " failed")); };
    };
    db->execute("CREATE TABLE t (v)", {}, note("create"));
    db->execute("INSERT INTO t VALUES (1)", {}, note("insert"));
    db->close(note("close"));
    db->execute("SELECT * FROM t", {}, note("select"));
    ASSERT_TRUE(loop.settle());
    EXPECT_EQ(order, (std::vector<std::string>{"create", "insert", "close", "select failed"}));

    // The same connection object can be opened again after a close. The row found here shows that
    // the insert reached the file.
    openAt(dir / "a.db");
    EXPECT_EQ(rowsOf("SELECT count(*) AS c FROM t").at(0).at("c"), Value(std::int64_t{1}));
}

TEST_F(SqlFile, OpenFailuresAreErrorValues) {
    const std::filesystem::path notADb = dir / "notes.txt";
    { std::FILE* f = std::fopen(notADb.c_str(), "w"); std::fputs("plain text, not a database file at all", f); std::fclose(f); }
    struct Case {
        std::filesystem::path path;
        rt::sql::OpenOptions options;
    };
    // In turn: a parent folder that does not exist, a missing file that may not be created, a page
    // size that is not a power of two, and a file without SQLite's header.
    const std::vector<Case> cases = {
        {dir / "no" / "such" / "folder.db", {}},
        {dir / "missing.db", {.create = false}},
        {dir / "bad-page.db", {.pageSize = 1000}},
        {notADb, {}},
    };
    for (const auto& c : cases) {
        std::optional<Outcome> opened;
        db->open(c.path, c.options, [&](const Outcome& o) { opened = o; });
        ASSERT_TRUE(loop.settle());
        ASSERT_TRUE(opened);
        ASSERT_FALSE(opened->ok()) << c.path;
        EXPECT_FALSE(opened->error().message.empty());
        // No statement was involved, so the error names none.
        EXPECT_TRUE(opened->error().sql.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.db"));
    // The page size has to be refused before the file is created, or an empty file would remain.
    EXPECT_FALSE(std::filesystem::exists(dir / "bad-page.db"));
    // The connection is still usable.
    openAt(dir / "good.db");
    EXPECT_TRUE(run("SELECT 1").ok());
}

TEST_F(SqlFile, DestroyingWithWorkQueuedFinishesItAndDeliversNothing) {
    openAt(dir / "d.db");
    ASSERT_TRUE(run("CREATE TABLE t (v)").ok());
    int answers = 0;
    for (int i = 0; i < 50; ++i)
        db->execute("INSERT INTO t VALUES (:v)", {{":v", i}}, [&](const Outcome&) { ++answers; });
    // Destroys the connection while inserts may still be waiting and before the loop has delivered
    // anything. By the time this returns, its holds on the loop must be released.
    db.reset();
    EXPECT_EQ(loop.holds(), 0);
    // Gives callbacks that might already be posted a chance to run, so the zero below means they
    // were really dropped.
    loop.drain();
    EXPECT_EQ(answers, 0);

    db = std::make_unique<Connection>(loop);
    openAt(dir / "d.db");
    // A count of 50 shows that dropping the answers did not drop the writes.
    EXPECT_EQ(rowsOf("SELECT count(*) AS c FROM t").at(0).at("c"), Value(std::int64_t{50}));
}

}  // namespace
