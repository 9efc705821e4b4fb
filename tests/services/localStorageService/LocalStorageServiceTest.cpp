// The local storage service against a real database file in a temporary
// storage folder: the first start creates both tables, a later start keeps
// the rows, the statements of both query sets, none versus rows, order and
// asynchrony of answers, a database that cannot be opened, and the file
// operations with their path mapping.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/DebugOutput.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "services/deviceDataService/DeviceDataService.hpp"
#include "services/deviceDataService/FoundationTestRig.hpp"
#include "services/localStorageService/LocalStorageService.hpp"
#include "services/localStorageService/ServiceUtilityAccessor.hpp"
#include "services/localStorageService/StoragePaths.hpp"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using services::localStorageService::ISQLResultProxy;
using services::localStorageService::LocalStorageService;
using services::localStorageService::ServiceUtilityAccessor;
using Parameters = services::localStorageService::ILocalStorageService::Parameters;
namespace ls = services::localStorageService;

namespace {

// Gives a test a new folder of its own under /tmp and removes it with everything in it at the end,
// so that no test sees another's files.
class TempFolder {
public:
    TempFolder() {
        // The pattern has to be a writable array, because mkdtemp puts the unique name in place of
        // the six X characters.
        char pattern[] = "/tmp/dorvel-storage-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempFolder() {
        // With an error code, remove_all reports a file system failure there and not by an
        // exception, which must not leave a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// Mapping works on the text alone and touches no file. The row with two .com/ parts shows the
// order: the leading ../ goes first, then the address up to the first .com/, which leaves b.com/c.
// The localhost address has no such part and maps to nothing.
TEST(StoragePaths, Mapping) {
    struct Case {
        const char* path;
        std::optional<std::string> mapped;
    };
    const Case cases[] = {
        {"saves/slot1.json", "saves/slot1.json"},
        {"../saves/slot1.json", "saves/slot1.json"},
        {"../../saves/slot1.json", "../saves/slot1.json"},  // only once; then refused below
        {"http://assets.example.com/pics/cat.png", "pics/cat.png"},
        {"../http://a.example.com/b.com/c", "b.com/c"},
        {"http://localhost/pics/cat.png", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ls::mapStoragePath(c.path), c.mapped) << c.path;
}

TEST(StoragePaths, ResolutionStaysInsideTheFolder) {
    TempFolder folder;
    fs::create_directory(folder.path / "saves");
    // escape/passwd is relative and has no dots in it, so only following this link shows that it
    // leads out of the folder.
    fs::create_directory_symlink("/etc", folder.path / "escape");
    const auto inside = [&](const char* p) { return ls::resolveStoragePath(folder.path, p).has_value(); };
    // The file does not exist yet, so the expected path is made with weakly_canonical, which
    // accepts a missing tail where canonical would fail.
    EXPECT_EQ(ls::resolveStoragePath(folder.path, "../saves/a.bin"), fs::weakly_canonical(folder.path / "saves/a.bin"));
    EXPECT_TRUE(inside("http://cdn.example.com/saves/a.bin"));
    // Some of these are refused although they would end inside: a/../b resolves to b, but an inner
    // .. is not accepted. ../../etc/passwd loses one ../ in the mapping and still climbs with the
    // other. An https address is refused where the http one above is accepted.
    for (const char* refused : {"/etc/passwd", "../../etc/passwd", "saves/../../x", "a/../b", "escape/passwd",
                                "https://cdn.example.com/a", "file:///etc/passwd", "", "http://host/x"})
        EXPECT_FALSE(inside(refused)) << refused;
}

TEST(StoragePaths, DefaultFolderFollowsXdgDataHome) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    // The value is copied at once, since setenv may invalidate what getenv returned. Afterwards
    // the pointer serves only to tell whether the variable was set.
    const std::string saved = savedXdg ? savedXdg : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    // An empty path lifts the override, so that the environment decides; a folder set by other
    // code would hide it.
    rt::fs::setStorageFolder({});
    setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(ls::applicationStorageFolder(), fs::path("/srv/data/DorvelCat"));
    // An empty or relative value counts as not set, and the folder falls back to .local/share
    // below the home folder.
    for (const char* invalid : {"", "relative/data"}) {
        setenv("XDG_DATA_HOME", invalid, 1);
        if (!home.empty()) {
            EXPECT_EQ(ls::applicationStorageFolder(), fs::path(home) / ".local/share/DorvelCat");
        }
    }
    // The variable still holds relative/data here, so this shows that a folder set by the program
    // goes before the environment.
    rt::fs::setStorageFolder("/var/lib/dorvel-test");
    EXPECT_EQ(ls::applicationStorageFolder(), fs::path("/var/lib/dorvel-test"));
    rt::fs::setStorageFolder({});
    // A variable that was not set before is removed again, not left behind as an empty one.
    if (savedXdg) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

// Each test works in its own temporary folder, with the storage folder at store inside it. That
// leaves room beside store, where a test can look for files that got out.
class LocalStorageServiceTest : public svctest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // The folder is only named here, not made: the service's first start has to create it, and
        // one test puts a plain file in its place.
        rt::fs::setStorageFolder(folder.path / "store");
    }
    void TearDown() override {
        // The core and the fixture both let go of the service before the storage override is
        // lifted and the base fixture ends, so the service does not outlast the surroundings it
        // was started in.
        core.services.erase("LocalStorageService");
        service.reset();
        ServiceUtilityAccessor::clear();
        rt::fs::setStorageFolder({});
        FoundationTest::TearDown();
    }

    // A fresh service (the previous one, if any, ends first), started and
    // settled.
    void startService() {
        // Both references go before the new service is made, so that the old one can end and leave
        // the database file to its successor.
        core.services.erase("LocalStorageService");
        service.reset();
        // Each start counts in an integer of its own, so the count read afterwards belongs to the
        // new service alone.
        ready = std::make_shared<int>(0);
        service = std::make_shared<LocalStorageService>();
        EXPECT_FALSE(svctest::startModule(core, service, "LocalStorageService", 140, ready));
        // An ASSERT in a helper leaves only the helper: the test itself goes on after this call
        // even when the loop did not settle.
        ASSERT_TRUE(loop.settle());
    }

    // Runs one statement and waits for its answer.
    std::shared_ptr<const ISQLResultProxy> run(const std::string& sql, std::optional<Parameters> params = {}) {
        // The callbacks write into these locals, so the loop has to settle before the return. A
        // failed statement fails the test and gives null back. The checks are EXPECT and not
        // ASSERT because the function returns a value.
        std::shared_ptr<const ISQLResultProxy> answer;
        std::optional<std::string> failure;
        service->executeSQLStatement(sql, params, [&](auto r) { answer = r; },
                                     [&](const rt::sql::Error& e) { failure = e.message; });
        EXPECT_TRUE(loop.settle());
        EXPECT_FALSE(failure) << *failure;
        return answer;
    }
    std::vector<std::string> columns(const std::string& table) {
        std::vector<std::string> names;
        const auto info = run("PRAGMA table_info(" + table + ")");
        for (const auto& row : *info->data()) {
            names.push_back(std::get<std::string>(row.at("name")) + " " + std::get<std::string>(row.at("type")) +
                            (std::get<std::int64_t>(row.at("notnull")) ? " NOT NULL" : ""));
        }
        return names;
    }

    // Declared before the service, so it is destroyed after it: the files are removed once the
    // fixture has let go of the service that uses them.
    TempFolder folder;
    std::shared_ptr<int> ready = std::make_shared<int>(0);
    std::shared_ptr<LocalStorageService> service;
};

TEST_F(LocalStorageServiceTest, FirstStartCreatesTheDatabaseAndBothTables) {
    startService();
    EXPECT_EQ(*ready, 1);
    EXPECT_EQ(service->applicationStorageDirectory(), (folder.path / "store").string());
    EXPECT_TRUE(fs::is_regular_file(folder.path / "store" / "DorvelCat.db"));
    // SQLite fixes the page size once the database has content, short of a VACUUM, so the service
    // has to ask for 1024 before it makes its first table.
    EXPECT_EQ(std::get<std::int64_t>(run("PRAGMA page_size")->data()->at(0).at("page_size")), 1024);
    // 0 means that SQLite does not shrink the file by itself when rows are deleted.
    EXPECT_EQ(std::get<std::int64_t>(run("PRAGMA auto_vacuum")->data()->at(0).at("auto_vacuum")), 0);
    // SQLite gives the standard type names in capitals.
    EXPECT_THAT(columns("PlayerData"), ElementsAre("userId INT NOT NULL", "key varchar(255)", "playerData BLOB"));
    EXPECT_THAT(columns("PURCHASE_DETAILS_TABLE"),
                ElementsAre("id INTEGER", "userId INT", "market char(8)", "sku TEXT", "receipt TEXT",
                            "isConsumed tinyint", "isNotified tinyint"));
    // The service has no dependency but the device data service.
    EXPECT_EQ(service->serviceVersion(), "0.0.0");
}

TEST_F(LocalStorageServiceTest, PlayerDataRoundTripAcrossStarts) {
    startService();
    const auto& q = service->playerDataQueries();
    // A query without a match still gives an answer object; only its data is none. Callers have to
    // test data() before they read rows from it.
    auto none = run(q.selectPlayerData(), Parameters{{"userId", 0}, {"key", "0"}});
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->data().has_value());  // none, not an empty list

    EXPECT_GT(run(q.insertPlayerData(), Parameters{{"userId", 0}, {"key", "inventory"}, {"playerData", "{}"}})
                  ->lastInsertRowID(),
              0);
    EXPECT_EQ(run(q.updatePlayerData(), Parameters{{"userId", 0}, {"key", "inventory"}, {"playerData", "{\"a\":1}"}})
                  ->rowsAffected(),
              1);
    // An update of a key that has no row changes nothing and adds nothing; the count of 0 is how a
    // caller learns that it has to insert.
    EXPECT_EQ(run(q.updatePlayerData(), Parameters{{"userId", 0}, {"key", "0"}, {"playerData", "x"}})->rowsAffected(),
              0);

    startService();  // a later run on the same file
    // The queries are fetched again from the new service, because q refers into the one that
    // startService has just let go.
    auto rows = run(service->playerDataQueries().selectPlayerData(), Parameters{{"userId", 0}, {"key", "inventory"}});
    ASSERT_TRUE(rows->data());
    ASSERT_EQ(rows->data()->size(), 1u);
    // The column is a BLOB, but text bound to it is stored as text and comes back as a string, not
    // as bytes.
    EXPECT_EQ(std::get<std::string>(rows->data()->at(0).at("playerData")), "{\"a\":1}");
    EXPECT_TRUE(rows->complete());
}

TEST_F(LocalStorageServiceTest, PurchaseStatements) {
    startService();
    const auto& q = service->purchaseQueries();
    // Binds user 1 for each purchase and returns the new row's id, which the updates below use to
    // pick a single row.
    const auto insert = [&](const char* sku, int consumed, int notified) {
        return run(q.insert(), Parameters{{"userId", 1}, {"market", "Android"}, {"sku", sku},
                                          {"receipt", std::string("sig|") + sku}, {"isConsumed", consumed},
                                          {"isNotified", notified}})
            ->lastInsertRowID();
    };
    // The three rows cover the flags: consumed only, notified only, and both. A purchase is
    // pending while at least one flag is missing, so lives is left out from the start.
    const auto first = insert("gems.small", 1, 0);
    const auto second = insert("gems.large", 0, 1);
    const auto third = insert("lives", 1, 1);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    insert("other.user", 0, 0);
    // The helper inserts for user 1 only, so the row is moved to user 2 by hand. With both flags
    // at 0 it would show up as pending if the query did not filter by user.
    run("UPDATE PURCHASE_DETAILS_TABLE SET userId = 2 WHERE sku = 'other.user'");

    const auto pendingSkus = [&] {
        std::vector<std::string> skus;
        // With nothing pending, data() is none, and the list stays empty without a read from it.
        if (auto rows = run(q.selectPending(), Parameters{{"userId", 1}})->data())
            for (const auto& row : *rows) skus.push_back(std::get<std::string>(row.at("sku")));
        return skus;
    };
    EXPECT_THAT(pendingSkus(), ElementsAre("gems.small", "gems.large"));

    // Each row gets the flag it lacked: gems.small goes from 1, 0 to 1, 1 and gems.large from 0, 1
    // to 1, 1, so nothing is pending after the two updates.
    EXPECT_EQ(run(q.updateNotified(), Parameters{{"id", first}})->rowsAffected(), 1);
    EXPECT_EQ(run(q.updateConsumed(), Parameters{{"id", second}})->rowsAffected(), 1);
    EXPECT_THAT(pendingSkus(), IsEmpty());

    // The three rows of user 1 go; the row moved to user 2 is not counted.
    EXPECT_EQ(run(q.deleteRecord(), Parameters{{"userId", 1}})->rowsAffected(), 3);
    // Ids keep growing after the largest ones were deleted.
    EXPECT_GT(insert("again", 0, 0), third + 1);
}

TEST_F(LocalStorageServiceTest, AnswersComeLaterStrictlyInOrder) {
    startService();
    std::vector<std::string> answers;
    const auto& q = service->playerDataQueries();
    service->executeSQLStatement(q.insertPlayerData(), Parameters{{"userId", 5}, {"key", "k"}, {"playerData", "v"}},
                                 [&](auto) { answers.push_back("insert"); });
    // A broken statement in the middle answers through its error callback and must not hold up or
    // cancel those queued after it.
    service->executeSQLStatement("SELEKT nonsense", std::nullopt, [&](auto) { answers.push_back("wrong"); },
                                 [&](const rt::sql::Error& e) { answers.push_back("error: " + e.message); });
    service->executeSQLStatement("SELEKT dropped", std::nullopt);  // no callbacks: the failure is dropped
    // Queued before the insert has answered; finding one row shows that the statements run in the
    // order they were given.
    service->executeSQLStatement(q.selectPlayerData(), Parameters{{"userId", 5}, {"key", "k"}},
                                 [&](std::shared_ptr<const ISQLResultProxy> r) {
                                     answers.push_back("select " + std::to_string(r->data() ? r->data()->size() : 0));
                                 });
    // No callback may run inside executeSQLStatement itself: code after the call can rely on
    // running before the answer.
    EXPECT_THAT(answers, IsEmpty());
    loop.drain();
    ASSERT_TRUE(loop.settle());
    // Four statements give three answers, as the one without callbacks leaves no trace. The size
    // is asserted because the entries are read by index next.
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], "insert");
    EXPECT_THAT(answers[1], HasSubstr("error: "));
    EXPECT_EQ(answers[2], "select 1");
}

TEST_F(LocalStorageServiceTest, ParametersAreBoundByNameAndItemClassesBuildRows) {
    startService();
    // Derives from rt::Object, as the item list hands its entries out by a base type and the check
    // below casts them back.
    struct Saved : rt::Object {
        std::string key;
    };
    std::shared_ptr<const ISQLResultProxy> answer;
    // Values that look like SQL stay values.
    run(service->playerDataQueries().insertPlayerData(),
        Parameters{{"userId", 0}, {"key", "x'); DROP TABLE PlayerData; --"}, {"playerData", rt::sql::Null{}}});
    // The last argument builds one object for each row. The empty one before it stands for the
    // error callback, so a failure would show only as an answer that stays null, which the
    // assertion after the loop catches.
    service->executeSQLStatement(
        "SELECT key FROM PlayerData WHERE userId = :userId", Parameters{{"userId", 0}},
        [&](auto r) { answer = r; }, {},
        [](const rt::sql::Row& row) {
            auto s = std::make_shared<Saved>();
            s->key = std::get<std::string>(row.at("key"));
            return s;
        });
    ASSERT_TRUE(loop.settle());
    ASSERT_TRUE(answer && answer->items());
    ASSERT_EQ(answer->items()->size(), 1u);
    // A cast to a reference throws when the type is wrong, so this also checks that the objects
    // are the ones the function made. The text comes back whole, which shows that it was bound as
    // a value and never run as SQL.
    EXPECT_EQ(dynamic_cast<Saved&>(*answer->items()->at(0)).key, "x'); DROP TABLE PlayerData; --");
    // The plain rows stay available beside the items.
    EXPECT_EQ(answer->data()->size(), 1u);
}

TEST_F(LocalStorageServiceTest, DatabaseThatCannotBeOpenedIsReportedAndStartUpGoesOn) {
    // A plain file takes the name of the storage folder, so the folder cannot be made and the open
    // has to fail. The temporary stream closes at the end of this statement, before the service
    // starts.
    std::ofstream(folder.path / "store") << "a file where the folder should be";
    base::DebugCapture debug;
    std::vector<std::string> traced;
    service = std::make_shared<LocalStorageService>();
    // Set before the start, since the failure is reported during it. startService would make a
    // service of its own and leave no moment to do this, hence the direct startModule call.
    base::Report::SET_TRACE_FUNCTION(*service, [&](const std::string& t) { traced.push_back(t); });
    svctest::startModule(core, service, "LocalStorageService", 140, ready);
    ASSERT_TRUE(loop.settle());

    // The game has to go on without local storage, so the service reports ready even though its
    // database did not open.
    EXPECT_EQ(*ready, 1);
    EXPECT_EQ(service->opened(), false);
    ASSERT_GE(debug.lines().size(), 2u);
    EXPECT_THAT(debug.lines(), ::testing::Contains(
                                   "[LocalStorageService] LocalStorageService::onOpenError :: local database could not "
                                   "be opened"));
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_THAT(traced[0], HasSubstr((folder.path / "store" / "DorvelCat.db").string()));

    std::optional<std::string> failure;
    // A statement sent after the failed open still gets an answer, through its error callback, so
    // a caller does not wait forever.
    service->executeSQLStatement(service->playerDataQueries().selectPlayerData(),
                                 Parameters{{"userId", 0}, {"key", "0"}}, {},
                                 [&](const rt::sql::Error& e) { failure = e.message; });
    ASSERT_TRUE(loop.settle());
    EXPECT_TRUE(failure.has_value());
}

// A database that opens but is not as this game keeps it is reported, and
// every row in it stays.
TEST_F(LocalStorageServiceTest, ADatabaseOfAnotherLayoutOrThatCannotBeWrittenIsReportedAndKeptWhole) {
    const fs::path file = folder.path / "store" / "DorvelCat.db";
    // The traces of a restart (the reports, through Report, land there
    // while no error service runs).
    auto restart = [&] {
        // Does the work of startService, but puts the trace function in between making the service
        // and starting it, and returns what was reported during the start.
        core.services.erase("LocalStorageService");
        service.reset();
        std::vector<std::string> traced;
        service = std::make_shared<LocalStorageService>();
        base::Report::SET_TRACE_FUNCTION(*service, [&](const std::string& t) { traced.push_back(t); });
        ready = std::make_shared<int>(0);
        svctest::startModule(core, service, "LocalStorageService", 140, ready);
        EXPECT_TRUE(loop.settle());
        EXPECT_EQ(*ready, 1);
        return traced;
    };
    EXPECT_THAT(restart(), IsEmpty()) << "a new database is as it should be";
    EXPECT_THAT(restart(), IsEmpty()) << "and so is the one it made";
    // The model service keeps its user and pet rows in the same file.
    run("CREATE TABLE IF NOT EXISTS PetInfo (userId INTEGER, petId INTEGER, petClassId INTEGER, skeletonId INTEGER, "
        "petName TEXT, happiness INTEGER, hunger INTEGER, health INTEGER)");
    run("CREATE TABLE IF NOT EXISTS UserInfo (userId INTEGER, username TEXT, tier INTEGER)");
    EXPECT_THAT(restart(), IsEmpty()) << "the model service's tables are known";

    // Tables of the same names but other columns, and one more.
    run("DROP TABLE PlayerData");
    // The name is one the service knows, but the columns are name and score in place of userId,
    // key and playerData. A look at the table names alone would not notice.
    run("CREATE TABLE PlayerData (name text, score int)");
    run("INSERT INTO PlayerData VALUES ('pat', 7)");
    run("CREATE TABLE notes (t text)");
    run("INSERT INTO notes VALUES ('keep me')");
    const auto foreign = restart();
    // One report for the changed table and one for the unknown one. PetInfo and UserInfo are still
    // in the file and cause none.
    ASSERT_EQ(foreign.size(), 2u);
    EXPECT_THAT(foreign, ::testing::Contains(::testing::AllOf(
                             HasSubstr(file.string()), HasSubstr("holds a table PlayerData that this game did not make"))));
    EXPECT_THAT(foreign, ::testing::Contains(::testing::AllOf(HasSubstr(file.string()),
                                                              HasSubstr("holds tables this game does not know (notes)"))));
    // The row written before the restart is still there: the service reports a foreign table but
    // neither drops nor rebuilds it.
    EXPECT_EQ(run("SELECT * FROM PlayerData")->data()->size(), 1u);
    EXPECT_EQ(run("SELECT * FROM notes")->data()->size(), 1u);

    // A file that cannot be written (as the superuser may write anything,
    // the file is made immutable).
    run("DROP TABLE notes");
    // The service lets go of the file before it is made immutable, so that the restart has to open
    // it in that state.
    core.services.erase("LocalStorageService");
    service.reset();
    // Setting the flag needs the right to do so and a file system that knows it. Where either is
    // lacking the rest of the test is skipped, not failed.
    if (std::system(("chattr +i '" + file.string() + "' 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "the file system cannot make a file immutable";
    }
    const auto readOnly = restart();
    // Lifted right after the restart: an immutable file cannot be deleted, so the temporary folder
    // could not be removed with the flag still set.
    std::system(("chattr -i '" + file.string() + "'").c_str());
    EXPECT_THAT(readOnly, ::testing::Contains(::testing::AllOf(HasSubstr(file.string()), HasSubstr("cannot be written"))));
    EXPECT_EQ(run("SELECT * FROM PlayerData")->data()->size(), 1u);
}

TEST_F(LocalStorageServiceTest, FileOperationsOnAndOffADevice) {
    startService();
    const fs::path store = folder.path / "store";
    std::ofstream(store / "note.txt") << "hello";
    const ls::ILocalStorageService::Bytes bytes{'h', 'e', 'l', 'l', 'o'};

    // Off a device (no device data service, then a web one).
    for (bool withService : {false, true}) {
        // The first round has no device data service at all. The second has one without base
        // properties, which does not count as a device either; the answers have to be the same.
        if (withService) ServiceUtilityAccessor::DEVICE_DATA_SERVICE = std::make_shared<services::deviceDataService::DeviceDataService>();
        // The file does exist, so the no comes from not being on a device and not from the disk.
        EXPECT_FALSE(service->checkLocalFile("note.txt"));
        EXPECT_FALSE(service->geFileModificationDateIfFileExists("note.txt"));
        // Off a device a save does nothing and tells the caller nothing, so the check is made on
        // the folder.
        service->saveLocalFile("written.txt", bytes);
        EXPECT_FALSE(fs::exists(store / "written.txt"));
        // Reading does not ask.
        auto read = service->readLocalFile("../note.txt");
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(read.value(), bytes);
        ServiceUtilityAccessor::DEVICE_DATA_SERVICE.reset();
    }

    core.device = true;
    auto device = std::make_shared<services::deviceDataService::DeviceDataService>();
    // The device service learns from the core that this is a device, so it gets its base
    // properties here, unlike the one in the loop above.
    device->setBaseProperties(&core, "DeviceDataService", 137);
    ServiceUtilityAccessor::DEVICE_DATA_SERVICE = device;
    EXPECT_TRUE(service->checkLocalFile("note.txt"));
    EXPECT_FALSE(service->checkLocalFile("missing.txt"));
    const auto date = service->geFileModificationDateIfFileExists("note.txt");
    ASSERT_TRUE(date);
    // Only nearness to the present is checked, in either direction, which leaves room for a slow
    // run and for small differences between file time and system time.
    EXPECT_LT(std::chrono::abs(*date - std::chrono::system_clock::now()), std::chrono::minutes(5));
    EXPECT_FALSE(service->geFileModificationDateIfFileExists("missing.txt"));

    // The address maps to cache/pic.bin. No cache folder exists yet, so the save has to make it,
    // and the plain path then reads the same file.
    service->saveLocalFile("http://cdn.example.com/cache/pic.bin", bytes);
    EXPECT_TRUE(fs::is_regular_file(store / "cache" / "pic.bin"));
    EXPECT_EQ(service->readLocalFile("cache/pic.bin").value(), bytes);

    // Paths that would leave the folder, and missing files, are error values.
    service->saveLocalFile("../../outside.bin", bytes);
    // The mapping takes one ../ away, and the one that remains would lead to this place right
    // beside the storage folder.
    EXPECT_FALSE(fs::exists(folder.path / "outside.bin"));
    std::vector<std::string> traced;
    // Set after the refused save, so the count at the end covers the two failed reads alone.
    base::Report::SET_TRACE_FUNCTION(*service, [&](const std::string& t) { traced.push_back(t); });
    auto missing = service->readLocalFile("missing.txt");
    ASSERT_FALSE(missing.ok());
    // The error names the path as the caller gave it, not the full path in the storage folder.
    EXPECT_EQ(missing.error().path, "missing.txt");
    EXPECT_EQ(missing.error().describe(), "missing.txt: no such file");
    EXPECT_FALSE(service->readLocalFile("/etc/hostname").ok());
    EXPECT_EQ(traced.size(), 2u);
}

} // namespace
