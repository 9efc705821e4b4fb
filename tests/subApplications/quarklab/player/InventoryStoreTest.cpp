// The inventory record in a real DorvelCat.db (devices) and on the stand-in
// game server (web), and purchases through the SDK: accepted, refused,
// overlapping and restored at start-up.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "ProgressTestSupport.hpp"
#include "SDK2/PurchaseFixture.hpp"
#include "SDK2/transportLayer/communicationAgents/EscapeText.hpp"
#include "SDK2/transportLayer/communicationAgents/RecoveryAgent.hpp"
#include "base/DebugOutput.hpp"
#include "runtime/platform/StoreBilling.hpp"
#include "subApplications/quarklab/player/PlayerInventory.hpp"
#include "subApplications/quarklab/player/PlayerLocalData.hpp"

namespace {

using namespace progresstest;
using purchasetest::Platform;
using quarklab::PlayerInventory;
using quarklab::PlayerLocalData;

// Start of every item id on a device, as in com.dorvel.game.lives. It has to match the start of
// the device skus that startShop puts on the server, or the server would not know the items
// bought.
constexpr const char* kApp = "com.dorvel.game";


class InventoryStoreTest : public purchasetest::PurchaseFixture {
protected:
    // The numbers here are what the purchase tests count with: a Lives pack adds 5, a Head Start
    // pack 3. Unlock Area has a label for the popup but no quantity, so buying it succeeds and
    // leaves the inventory as it was. The areas and the config are globals, which is why TearDown
    // empties them again.
    void SetUp() override {
        PurchaseFixture::SetUp();
        quarklab::References::gameInfo.areas = definitions();
        quarklab::References::configInfo =
            Json{{"LivesMax", 5},
                 {"FBDisconnected", "Disconnected."},
                 {"BoostDataPurchase", {{"Lives", 5}, {"Head Start", 3}}},
                 {"BoostDataLabelMap", {{"Lives", "5 Lives"}, {"Head Start", "3 Head Starts"}, {"Unlock Area", "a new area"}}}};
    }
    void TearDown() override {
        // Both objects are let go before the base fixture is torn down, because make gave them a
        // raw pointer to its SDK object.
        inventory.reset();
        data.reset();
        PurchaseFixture::TearDown();
        quarklab::References::gameInfo.areas.clear();
        quarklab::References::configInfo = Json::object();
    }
    // Starts the server, with an optional scenario of scripted answers, and lists what it sells. A
    // device item is listed by its full id, the web item by its short id and buy address joined
    // with a bar. An item that is not in this list, such as "15 Seconds", is refused by the
    // server, and one test depends on that.
    void startShop(const std::string& scenario = "") {
        startServer(scenario);
        ASSERT_TRUE(server->sql("INSERT INTO skus (sku) VALUES ('com.dorvel.game.lives'), "
                                "('com.dorvel.game.head_start'), ('com.dorvel.game.unlock_area'), "
                                "('lives|https://shop.example/buy');"));
    }
    // Rows written into the file before the service opens it.
    void seedLocal(const std::string& progress, const std::string& inventoryText) {
        storeFolder = root / "store";
        // SQLite creates a missing database file but not a missing folder, so the folder has to be
        // there before the open.
        std::filesystem::create_directories(storeFolder);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((storeFolder / "DorvelCat.db").c_str(), &db), SQLITE_OK);
        // The two rows the game keeps for local player 0: key '0' is the progress record and key
        // 'inventory' the inventory. Both texts go in exactly as given, so a test can also store
        // something that is not valid JSON.
        const std::string sql =
            "CREATE TABLE IF NOT EXISTS PlayerData (userId int NOT NULL, key varchar(255), playerData blob NULL);"
            "INSERT INTO PlayerData VALUES (0, '0', " + quoteSql(progress) + "), (0, 'inventory', " +
            quoteSql(inventoryText) + ");";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // Reads the database file by its path instead of asking the storage service, so a test sees
    // what has landed on disk and not what the game holds in memory. A missing row gives "<no
    // row>", which cannot be mistaken for a stored JSON text.
    std::string localRow(const std::string& key) {
        for (const auto& r : query(databaseFile().string(), "SELECT key, playerData FROM PlayerData ORDER BY rowid"))
            if (r[0] == key) return r[1];
        return "<no row>";
    }
    // Gives null when the row is missing or is not JSON, instead of throwing. A waitFor condition
    // that compares the result with an expected object is then just false and gets asked again.
    Json localInventory() {
        const auto text = localRow("inventory");
        try {
            return Json::parse(text);
        } catch (...) {
            return nullptr;
        }
    }
    // Looks the record up through the account with social id 1001. An empty optional means that no
    // such row exists, which differs from a row with an empty text.
    std::optional<std::string> serverRecord(const std::string& key) {
        const auto rows = query(server->dataFile(),
                                "SELECT s.value FROM saves s JOIN users u ON u.id = s.userId WHERE u.socialId = '1001' "
                                "AND s.key = " + quoteSql(key));
        if (rows.empty()) return std::nullopt;
        return rows[0][0];
    }
    // The row is selected from the users table, so the statement inserts nothing, and reports no
    // error, while the server has no user 1001. The tests therefore log in before they seed.
    void seedServer(const std::string& key, const std::string& text) {
        ASSERT_TRUE(server->sql("INSERT OR REPLACE INTO saves (userId, key, value, metric) SELECT id, " +
                                quoteSql(key) + ", " + quoteSql(text) + ", 0 FROM users WHERE socialId = '1001';"));
    }
    // Builds the pair anew over whatever the storage, SDK and server hold. A second make followed
    // by load thus plays the next start of the game: only what was saved comes back. The web gets
    // no storage at all, which leaves the server as its only place for records.
    void make(bool network = true) {
        const bool device = platform != Platform::Web;
        inventory.reset();
        data.reset();
        PlayerLocalData::Services s{device ? storage : nullptr, sdkObject.get(), dialogs, device};
        data = std::make_unique<PlayerLocalData>(device ? "android" : "facebook", s);
        PlayerInventory::Services is;
        is.player = s;
        is.networkAvailable = [network] { return network; };
        is.applicationIdentifier = kApp;
        is.buyURL = "https://shop.example/buy";
        inventory = std::make_unique<PlayerInventory>(*data, is);
        // The hooks have to be joined before load. load asks only the progress object for its
        // data, and it is through these hooks that the inventory is read and saved along with it.
        data->setInventory(inventory->hooks());
    }
    // Waits until the progress object reports its data. The tests read item counts straight
    // afterwards, so they count on the inventory having been read by the time this notice comes.
    void load() {
        bool loaded = false;
        data->notifyWhenAvailable([&](const Json&) { loaded = true; });
        ASSERT_TRUE(waitFor([&] { return loaded; }));
    }
    // Buys and waits for the answer: {"ok": result} or {"failed": object}.
    Json buy(const std::string& item, bool completeStore = true) {
        // Stays empty until one of the two handlers runs. If neither does in time, the check below
        // fails and the caller gets null, which contains neither "ok" nor "failed".
        std::optional<Json> outcome;
        inventory->buyConsumable(
            item, [&](const Json& r) { outcome = Json{{"ok", r}}; }, [&](const Json& f) { outcome = Json{{"failed", f}}; });
        // The store is told to complete the id that the inventory itself makes from the
        // lower-cased name, so "Lives" and "head start" can both be passed as they are. Pass
        // completeStore as false where the store answers by itself, as a declining page does.
        if (completeStore) completeInStore(inventory->makeItemId(PlayerInventory::lowerCase(item)));
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }));
        return outcome.value_or(Json(nullptr));
    }
    // Builds the SQL values of one stored receipt for user 1001, to be given to seedRows. The
    // receipt is a text, a bar and a JSON object with the product and order ids.
    std::string receiptRow(const std::string& sku) {
        std::string quoted = "'";
        const std::string receipt =
            std::string("c2ln+/=") + "|" + rt::json::stringify(Json{{"productId", sku}, {"orderId", "o1"}});
        // The receipt is escaped first and its single quotes are doubled second, for SQL alone.
        // The database undoes the doubling, so the column holds exactly what escapeText returned.
        for (char c : sdk::escapeText(receipt)) quoted += c == '\'' ? std::string("''") : std::string(1, c);
        return "(1001, 'Android', '" + sku + "', " + quoted + "', 1, 0)";
    }

    // The inventory is built on a reference to data. Members are destroyed in reverse order, so
    // declaring data first makes it outlive the inventory.
    std::unique_ptr<PlayerLocalData> data;
    std::unique_ptr<PlayerInventory> inventory;
};

TEST_F(InventoryStoreTest, ANewDevicePlayerGetsFiveLivesInTheRowAndTheNextStartReadsIt) {
    startShop();
    startStorage();
    makeSdk(Platform::Android);
    make();
    load();
    EXPECT_EQ(inventory->getConsumable("Lives"), 5);
    // A key is the account id, an underscore and the item name in lower case. Without an account
    // the id part is empty, hence "_lives"; for account 1001 it would be "1001_lives".
    ASSERT_TRUE(waitFor([&] { return localInventory() == Json{{"_lives", 5}}; })) << localRow("inventory");
    // The fresh progress saved before the inventory was read kept its own lives copy.
    EXPECT_EQ(Json::parse(localRow("0"))["lives"], 5);
    inventory->setConsumable("Head Start", 2);
    inventory->consume({}, "Lives");
    // Waiting for the later of the two changes is enough. The inventory is stored as one JSON
    // text, so the row that shows 5 - 1 = 4 lives also holds the 2 head starts set before it.
    ASSERT_TRUE(waitFor([&] { return localInventory().value("_lives", 0) == 4; }));

    make();
    load();
    // Asked in lower case here and as "Lives" above: the case of the name makes no difference.
    EXPECT_EQ(inventory->getConsumable("lives"), 4);
    EXPECT_EQ(inventory->getConsumable("head start"), 2);
    EXPECT_GT(inventory->livesGivenOn(), 0);
    EXPECT_EQ(sentCount("UpdateGameData"), 0u);  // a device never sends the inventory
}

TEST_F(InventoryStoreTest, TheProgressAndTheInventoryOfASaveLandTogetherOrNotAtAll) {
    startShop();
    startStorage();
    makeSdk(Platform::Android);
    make();
    load();
    ASSERT_TRUE(waitFor([&] { return localInventory() == Json{{"_lives", 5}}; })) << localRow("inventory");
    const std::string before = localRow("0");
    // Every statement handed over before this one has run once it answers.
    auto settled = [&] {
        bool done = false;
        // Both handlers set the flag, so the wait also ends when the statement itself fails.
        storage->executeSQLStatement("SELECT 1", std::nullopt, [&](auto) { done = true; },
                                     [&](const rt::sql::Error&) { done = true; });
        return waitFor([&] { return done; });
    };
    // The save stops where the inventory is written, as a kill there would
    // stop it: the progress written just before must not land alone.
    auto exec = [&](const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(databaseFile().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    // RAISE(ROLLBACK) undoes the whole open transaction, including the progress row already
    // written in it. If the two rows were saved in separate transactions, the progress would stay
    // in the file and the comparison with the text kept in before would fail.
    exec("CREATE TRIGGER stop_at_inventory BEFORE UPDATE ON PlayerData WHEN NEW.key = 'inventory' "
         "BEGIN SELECT RAISE(ROLLBACK, 'stopped'); END");
    // Both records are changed in memory ahead of the save, so the save has something new for each
    // row and a half-landed one would show.
    data->totalStars = 7;
    inventory->setConsumable("Head Start", 2, false);
    data->savePlayerData();
    ASSERT_TRUE(settled());
    EXPECT_EQ(localRow("0"), before) << "the progress landed without its inventory";
    EXPECT_EQ(localInventory(), (Json{{"_lives", 5}}));

    exec("DROP TRIGGER stop_at_inventory");
    // Nothing is changed again before this save. The 7 stars and 2 head starts it writes are those
    // that stayed in memory when the first save was undone.
    data->savePlayerData();
    ASSERT_TRUE(settled());
    EXPECT_EQ(Json::parse(localRow("0"))["totalStars"], 7) << localRow("0");
    EXPECT_EQ(localInventory().value("_head start", 0), 2) << localRow("inventory");
}

// A write that fails (a full disk, stood in for by the database refusing
// the statement, or a reader that keeps the commit from landing) is shown
// to the player with the storage check's words, once, and traced; the data
// stays in memory and the next save of either kind, or the end of the
// objects, writes both rows whole.
TEST_F(InventoryStoreTest, AFailedSaveIsShownKeptAndWrittenAtTheNextSaveOrAtTheEnd) {
    // One way for a save to fail, what the file holds afterwards, and which later event has to
    // mend it. The three cases cover the three places of failure and the three ways of mending.
    struct Case {
        const char* name;
        const char* failing; // what the trace names
        const char* trigger; // the key whose update is refused; none: the commit is held off
        bool progressLands;  // whether the progress row of the failed save is in the file
        bool inventoryLands;
        const char* next; // "inventory", "progress" or "end"
    };
    // RAISE(ABORT) undoes only the refused statement and leaves the transaction open, so the other
    // row can still be committed. Refusing key '0' leaves 2 head starts beside the old progress;
    // refusing 'inventory' leaves 7 stars beside the old inventory. A commit that is held off
    // lands neither.
    const std::vector<Case> cases = {
        {"the first write", "the progress row", "0", false, true, "inventory"},
        {"the commit", "the save's commit", nullptr, false, false, "progress"},
        {"the inventory row", "the inventory row", "inventory", true, false, "end"},
    };
    auto exec = [&](const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(databaseFile().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    auto settled = [&] {
        bool done = false;
        storage->executeSQLStatement(
            "SELECT 1", std::nullopt, [&](auto) { done = true; }, [&](const rt::sql::Error&) { done = true; });
        return waitFor([&] { return done; });
    };
    startShop();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, such as store-inventory, so no rows or trigger of
        // the case before are found in it.
        startStorage(std::string("store-") + c.next);
        makeSdk(Platform::Android);
        make();
        load();
        ASSERT_TRUE(waitFor([&] { return localInventory() == Json{{"_lives", 5}}; })) << localRow("inventory");
        const std::string progressBefore = localRow("0");
        base::DebugCapture trace;

        sqlite3* reader = nullptr;
        if (c.trigger) {
            exec(std::string("CREATE TRIGGER full_disk BEFORE UPDATE ON PlayerData WHEN NEW.key = '") + c.trigger +
                 "' BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
        } else {
            // A reader inside a transaction: the commit cannot take the file.
            ASSERT_EQ(sqlite3_open(databaseFile().c_str(), &reader), SQLITE_OK);
            // BEGIN alone takes no lock in SQLite; the first read does. The SELECT is what makes
            // this connection hold the shared lock that keeps the writer from committing until the
            // reader's COMMIT.
            ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM PlayerData;", nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        data->totalStars = 7;
        inventory->setConsumable("Head Start", 2, false);
        data->savePlayerData();
        ASSERT_TRUE(waitFor([&] { return data->localSavePending(); }));
        ASSERT_TRUE(settled());
        // The reader is let go only after the save has settled. Ending its transaction sooner
        // would free the file, and the commit could then succeed.
        if (reader) {
            sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(reader);
        }
        // Seen: the storage message, once, and a trace line that says what failed.
        ASSERT_EQ(dialogs->popups.size(), 1u);
        EXPECT_EQ(dialogs->popups[0].title, "Error");
        EXPECT_THAT(dialogs->popups[0].prompt, ::testing::HasSubstr(databaseFile().string() + " cannot be written"));
        // The reason inside the message is the database's own text: the words raised by the
        // trigger, or SQLite's busy text when the commit could not get the lock.
        EXPECT_EQ(dialogs->popups[0].prompt,
                  storage->cannotWriteMessage(c.trigger ? "database or disk is full" : "database is locked"));
        EXPECT_THAT(trace.lines(), ::testing::Contains(::testing::AllOf(::testing::HasSubstr("WARNING"),
                                                                        ::testing::HasSubstr(c.failing))));
        // On disk: only what landed; in memory: everything.
        EXPECT_EQ(Json::parse(localRow("0"))["totalStars"] == 7, c.progressLands) << localRow("0");
        EXPECT_EQ(localInventory().value("_head start", 0) == 2, c.inventoryLands) << localRow("inventory");
        EXPECT_EQ(data->totalStars, 7);
        EXPECT_EQ(inventory->getConsumable("Head Start"), 2);
        // Only the trigger still stands at this point. The reader has already been closed, so a
        // second save in that case would simply succeed.
        if (c.trigger) {
            // A second failure while the first is unmended shows nothing more.
            data->savePlayerData();
            ASSERT_TRUE(settled());
            EXPECT_EQ(dialogs->popups.size(), 1u);
            exec("DROP TRIGGER full_disk");
        }
        // Compares the whole progress row, not just the stars: if it did not land, it must still
        // be the text from before the save.
        EXPECT_EQ(localRow("0") == progressBefore, !c.progressLands);

        // The next save writes both rows, whatever its kind.
        if (std::string(c.next) == "inventory")
            inventory->consume({}, "Head Start");
        else if (std::string(c.next) == "progress")
            data->savePlayerData();
        else {
            // Ending the objects is the save under test here. The storage service stays up, so the
            // statements they hand over on the way out can still run and be waited for.
            inventory.reset();
            data.reset();
        }
        ASSERT_TRUE(settled());
        EXPECT_EQ(Json::parse(localRow("0"))["totalStars"], 7) << localRow("0");
        // The "inventory" case mends the save by using up one head start, so 2 - 1 = 1 is
        // expected. The other two change no count and keep 2.
        EXPECT_EQ(localInventory().value("_head start", 0), std::string(c.next) == "inventory" ? 1 : 2)
            << localRow("inventory");
        // In the "end" case data has already been released and there is nothing left to ask.
        if (data) EXPECT_FALSE(data->localSavePending());
        EXPECT_EQ(dialogs->popups.size(), 1u);
        inventory.reset();
        data.reset();
    }
}

// A run that ended between a level's start (the inventory saved alone) and
// its end leaves the progress record's lives copy above the inventory's
// count; the next start makes the record follow the inventory, the count
// the game shows.
TEST_F(InventoryStoreTest, AtStartTheProgressRecordsLivesFollowTheInventorysCount) {
    struct Case {
        int recordLives, inventoryLives;
    };
    startShop();
    // The record's copy starts above, below and equal to the inventory's count. In each case the
    // inventory wins: 5 and 3 give 3, 2 and 4 give 4.
    for (const auto& c : {Case{5, 3}, Case{2, 4}, Case{4, 4}}) {
        SCOPED_TRACE(std::to_string(c.recordLives) + " in the record, " + std::to_string(c.inventoryLives) +
                     " in the inventory");
        inventory.reset();
        data.reset();
        // The storage is stopped before its folder is removed, so no open connection is left on a
        // deleted file when the next case seeds a new one.
        stopStorage();
        std::filesystem::remove_all(root / "store");
        Json progress = record("");
        progress["lives"] = c.recordLives;
        seedLocal(progress.dump(), Json{{"_lives", c.inventoryLives}}.dump());
        startStorage();
        makeSdk(Platform::Android);
        make();
        load();
        EXPECT_EQ(inventory->getConsumable("Lives"), c.inventoryLives);
        EXPECT_EQ(data->livesCopy(), c.inventoryLives);
        bool done = false;
        // Statements run in the order they are handed over, so the answer to this one means that a
        // save made during the load has run as well.
        storage->executeSQLStatement("SELECT 1", std::nullopt, [&](auto) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        const Json saved = Json::parse(localRow("0"));
        EXPECT_EQ(saved["lives"], c.inventoryLives);
        if (c.recordLives == c.inventoryLives) EXPECT_EQ(localRow("0"), progress.dump()) << "nothing to save";
        EXPECT_EQ(localInventory(), (Json{{"_lives", c.inventoryLives}}));
    }
}

TEST_F(InventoryStoreTest, ItemsGatheredBeforeTheFirstSocialLoginJoinTheAccountOnce) {
    startShop();
    // These keys have nothing in front of the underscore and so belong to no account. Loading with
    // 1001 logged in moves them over with their counts unchanged: "_lives" 3 becomes "1001_lives"
    // 3.
    seedLocal(record("").dump(), R"({"_lives":3,"_head start":1})");
    startStorage();
    makeSdk(Platform::Android);
    login();
    make();
    load();
    EXPECT_EQ(data->facebookConnected, 1);
    EXPECT_EQ(inventory->getConsumable("Lives"), 3);
    EXPECT_EQ(inventory->getConsumable("Head Start"), 1);
    EXPECT_EQ(inventory->getInventory(), (Json{{"1001_lives", 3}, {"1001_head start", 1}}));
    // The renamed keys must be on disk before the next start, or that start would read the old
    // ones and the check for a second prefix would prove nothing.
    ASSERT_TRUE(waitFor([&] { return localInventory() == Json{{"1001_lives", 3}, {"1001_head start", 1}}; }));
    // The next start does not put the id in front a second time.
    make();
    load();
    EXPECT_EQ(inventory->getInventory(), (Json{{"1001_lives", 3}, {"1001_head start", 1}}));
}

TEST_F(InventoryStoreTest, AnUnreadableOrOddLocalInventoryLosesNothingAndNeverStopsTheGame) {
    // The first three texts do not yield an object: the player starts with five lives and the old
    // text is kept under another key. The fourth is a JSON string that itself contains JSON, and
    // it is unwrapped. The last is an object with odd values, which are all kept as they are.
    struct Case {
        const char* stored;
        Json expected;  // the inventory after the load
        bool keptAside;
    } cases[] = {
        {"{\"_lives\": 2, \"_head", Json{{"_lives", 5}}, true},
        {"[1,2,3]", Json{{"_lives", 5}}, true},
        {"", Json{{"_lives", 5}}, true},
        {R"("{\"_lives\":1}")", Json{{"_lives", 1}}, false},
        {R"({"_lives":"2","_head start":-3,"_add moves":"many","other":[1]})",
         Json{{"_lives", "2"}, {"_head start", -3}, {"_add moves", "many"}, {"other", Json::array({1})}}, false},
    };
    startShop();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        data.reset();
        inventory.reset();
        stopStorage();
        std::filesystem::remove_all(root / "store");
        seedLocal(record("").dump(), c.stored);
        startStorage("store");
        makeSdk(Platform::Android);
        make();
        load();
        EXPECT_EQ(inventory->getInventory(), c.expected);
        // The save is asked for outright, so the row must match what was loaded in every case, odd
        // values included, and writing back may not tidy them away.
        inventory->savePlayerInventory();
        ASSERT_TRUE(waitFor([&] { return localInventory() == c.expected; })) << localRow("inventory");
        if (c.keptAside) EXPECT_EQ(localRow("inventory.unreadable"), c.stored);
        else EXPECT_EQ(localRow("inventory.unreadable"), "<no row>");
        ++n;
    }
    EXPECT_EQ(n, 5);
    // The odd counts read leniently.
    EXPECT_EQ(inventory->getConsumable("Lives"), 2);
    EXPECT_EQ(inventory->getConsumable("Head Start"), 0);
    EXPECT_EQ(inventory->getConsumable("Add Moves"), 0);
}

// In SQL an UPDATE that matches no row succeeds and changes nothing. Without a row being made for
// it, the inventory would seem to be saved and be gone at the next start.
TEST_F(InventoryStoreTest, ADatabaseWithoutAnInventoryRowGetsOneSoSavesAreKept) {
    startShop();
    storeFolder = root / "store";
    std::filesystem::create_directories(storeFolder);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((storeFolder / "DorvelCat.db").c_str(), &db), SQLITE_OK);
    const std::string sql =
        "CREATE TABLE PlayerData (userId int NOT NULL, key varchar(255), playerData blob NULL);"
        "INSERT INTO PlayerData VALUES (0, '0', " + quoteSql(record("").dump()) + ");";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    startStorage("store");
    makeSdk(Platform::Android);
    make();
    load();
    inventory->setConsumable("Head Start", 4);
    // The row holds only the item set here. The missing inventory counts as empty, and the five
    // lives of a new player are not added.
    ASSERT_TRUE(waitFor([&] { return localInventory() == Json{{"_head start", 4}}; })) << localRow("inventory");
}

TEST_F(InventoryStoreTest, AnInventoryRowThatCannotBeReadLetsTheGameGoOnAndIsNeverWritten) {
    startShop();
    storeFolder = root / "store";
    std::filesystem::create_directories(storeFolder);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((storeFolder / "DorvelCat.db").c_str(), &db), SQLITE_OK);
    // This table has neither a key nor a playerData column, so the game's own rows can be neither
    // read nor written. The load must still finish.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE PlayerData (userId int NOT NULL, saved text); "
                               "INSERT INTO PlayerData VALUES (0, 'from another build');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    startStorage("store");
    makeSdk(Platform::Android);
    make();
    load();
    EXPECT_TRUE(inventory->localSavesHeld());
    inventory->setConsumable("Head Start", 2);
    EXPECT_EQ(inventory->getConsumable("Head Start"), 2);
    // That something is not written cannot be waited for, so time is given in which a stray write
    // would show up.
    runFor(200);
    EXPECT_EQ(query(databaseFile().string(), "SELECT userId, saved FROM PlayerData"),
              (std::vector<std::vector<std::string>>{{"0", "from another build"}}));
}

TEST_F(InventoryStoreTest, TheWebKeepsTheInventoryOnTheServer) {
    startShop();
    makeSdk(Platform::Web);
    login();
    // A new web player: five lives, saved to the server.
    make();
    load();
    EXPECT_EQ(inventory->getConsumable("Lives"), 5);
    ASSERT_TRUE(waitFor([&] { return serverRecord("inventory").has_value(); }));
    EXPECT_EQ(Json::parse(*serverRecord("inventory")), (Json{{"1001_lives", 5}}));

    // A stored record is read back as it is.
    seedServer("inventory", R"({"1001_lives":2,"1001_head start":7})");
    make();
    load();
    EXPECT_EQ(inventory->getConsumable("Lives"), 2);
    EXPECT_EQ(inventory->getConsumable("Head Start"), 7);
    // The progress record's lives copy follows the inventory's count.
    ASSERT_TRUE(waitFor([&] {
        const auto progress = serverRecord("0");
        return progress && Json::parse(*progress)["lives"] == 2;
    }));
    // The server answers in order: once a later listing is answered, the
    // inventory save that came with the progress has landed too.
    bool listed = false;
    sync().ListGameData(
        "inventory", [&](const Json&) { listed = true; }, false);
    ASSERT_TRUE(waitFor([&] { return listed; }));

    // An unreadable server text is kept aside on the server, then replaced.
    seedServer("inventory", "{broken");
    make();
    load();
    EXPECT_EQ(inventory->getConsumable("Lives"), 5);
    ASSERT_TRUE(waitFor([&] { return serverRecord("inventory.unreadable") == std::optional<std::string>("{broken"); }));
}

TEST_F(InventoryStoreTest, AFailedWebListingNeverReplacesTheServerInventory) {
    // The scenario answers ListGameData with an error, so the game cannot tell what the server
    // holds for this player.
    startShop(R"({"rules":[{"match":"ListGameData","action":"error"}]})");
    makeSdk(Platform::Web);
    login();
    seedServer("inventory", R"({"1001_lives":1,"1001_head start":9})");
    make();
    load();
    EXPECT_TRUE(inventory->serverSavesHeld());
    // Tries to save after the failed listing. If the failure were taken for an empty record, a
    // fresh inventory would replace the 9 head starts on the server.
    inventory->setConsumable("Head Start", 0);
    data->savePlayerData();
    runFor(300);
    EXPECT_EQ(serverRecord("inventory"), std::optional<std::string>(R"({"1001_lives":1,"1001_head start":9})"));
}

TEST_F(InventoryStoreTest, AnAcceptedPurchaseIsCreditedOnceWithTheCongratulationsPopup) {
    startShop();
    startStorage();
    makeSdk(Platform::Android);
    make();
    load();
    // Starting from 4 makes the result telling: 4 + 5 = 9, whereas a count cut off at LivesMax
    // would be 5.
    inventory->setLives(4);
    const Json outcome = buy("Lives");
    ASSERT_TRUE(outcome.contains("ok")) << outcome.dump();
    EXPECT_EQ(outcome["ok"]["getItemID"], "com.dorvel.game.lives");
    EXPECT_TRUE(outcome["ok"]["error"].is_null());
    EXPECT_EQ(inventory->getConsumable("Lives"), 9);  // not capped
    ASSERT_EQ(dialogs->popups.size(), 1u);
    EXPECT_EQ(dialogs->popups[0].title, "Congratulations!");
    EXPECT_EQ(dialogs->popups[0].prompt, "Congratulations! You've just bought 5 Lives");
    ASSERT_TRUE(waitFor([&] { return localInventory().value("_lives", 0) == 9; }));
    EXPECT_FALSE(inventory->purchaseInFlight());
    // At or above the maximum the clock awards nothing.
    inventory->giveFreeLife();
    EXPECT_EQ(inventory->getConsumable("Lives"), 9);

    // A booster pack adds its quantity; the area unlock counts nothing.
    EXPECT_TRUE(buy("head start").contains("ok"));
    EXPECT_EQ(inventory->getConsumable("Head Start"), 3);
    const auto before = inventory->getInventory();
    const Json unlock = buy("unlock area");
    ASSERT_TRUE(unlock.contains("ok")) << unlock.dump();
    EXPECT_EQ(inventory->getInventory(), before);
    EXPECT_EQ(dialogs->popups.back().prompt, "Congratulations! You've just bought a new area");
    // Leaves time for a late second answer to the same purchase, which would raise the 9 lives to
    // 14.
    runFor(200);
    EXPECT_EQ(inventory->getConsumable("Lives"), 9);  // nothing credited twice
}

TEST_F(InventoryStoreTest, AWebPurchaseIsCreditedFromTheIdBeforeTheBuyAddressAndSavedToTheServer) {
    startShop();
    makeSdk(Platform::Web);
    login();
    make();
    load();
    const Json outcome = buy("Lives");
    ASSERT_TRUE(outcome.contains("ok")) << outcome.dump();
    EXPECT_EQ(outcome["ok"]["getItemID"], "lives");
    EXPECT_EQ(inventory->getConsumable("Lives"), 10);
    ASSERT_TRUE(waitFor([&] {
        const auto r = serverRecord("inventory");
        return r && Json::parse(*r).value("1001_lives", 0) == 10;
    }));
}

TEST_F(InventoryStoreTest, ARefusedPurchaseCreditsNothingAndASecondBuyInFlightIsTurnedAway) {
    startShop();
    startStorage();
    makeSdk(Platform::Android);
    make();
    load();
    // Refused: the server does not sell the item.
    const Json refused = buy("15 Seconds");
    ASSERT_TRUE(refused.contains("failed")) << refused.dump();
    EXPECT_EQ(refused["failed"], (Json{{"getResponseObj", {{"error", true}}}}));
    EXPECT_EQ(inventory->getConsumable("15 Seconds"), 0);
    EXPECT_FALSE(inventory->purchaseInFlight());

    // Overlap: the second is turned away at once, the first completes.
    std::optional<Json> first, second;
    inventory->buyConsumable("Head Start", [&](const Json& r) { first = r; }, {});
    inventory->buyConsumable("Lives", {}, [&](const Json& f) { second = f; });
    // Checked without waiting: the second buy has to be refused inside the call itself. Its answer
    // also has a form of its own, a plain error text instead of the getResponseObj object of a
    // refused purchase.
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(*second, (Json{{"error", "can't purchase"}}));
    completeInStore("com.dorvel.game.head_start");
    ASSERT_TRUE(waitFor([&] { return first.has_value(); }));
    EXPECT_EQ((*first)["getItemID"], "com.dorvel.game.head_start");
    EXPECT_EQ(inventory->getConsumable("Head Start"), 3);
    // Still the five lives of a new player, so the purchase that was turned away credited nothing
    // when the first one completed.
    EXPECT_EQ(inventory->getConsumable("Lives"), 5);
}

TEST_F(InventoryStoreTest, EveryDeclinedPurchaseIsAnsweredWithTheStorePopup) {
    // Each press that buys, on the web whose page declines every payment and
    // on a device whose store is not there: the press's failure handler runs
    // and the player sees the store's popup once.
    struct Press {
        const char* what;
        const char* item;
        Platform platform;
    };
    for (const Press& p :
         {Press{"a preview booster with none in stock", "Blast Off", Platform::Web},
          Press{"PLAY with 0 lives", "Lives", Platform::Web}, Press{"UNLOCK NOW", "unlock area", Platform::Web},
          Press{"an in-game booster", "Add Moves", Platform::Web},
          Press{"the result's extension", "15 Seconds", Platform::Web},
          Press{"UNLOCK NOW on a device without a store", "unlock area", Platform::Android}}) {
        SCOPED_TRACE(p.what);
        if (p.platform == Platform::Web)
            rt::platform::setPageBridge(std::make_shared<rt::platform::StandInPageBridge>(
                "1001", std::vector<std::string>{"2002"}, rt::platform::StandInPageBridge::Payments::Declined));
        else
            rt::platform::setAndroidBilling(std::make_shared<rt::platform::UnavailableAndroidBilling>());
        startShop();
        if (p.platform != Platform::Web) startStorage();
        makeSdk(p.platform);
        login();
        make();
        load();
        const auto before = inventory->getInventory();
        // The store is not completed by the test, because the declining page or the missing
        // billing has to give the answer.
        const Json outcome = buy(p.item, false);
        ASSERT_TRUE(outcome.contains("failed")) << outcome.dump();
        EXPECT_EQ(outcome["failed"], (Json{{"getResponseObj", {{"error", true}}}}));
        EXPECT_EQ(inventory->getInventory(), before);
        EXPECT_FALSE(inventory->purchaseInFlight());
        ASSERT_EQ(dialogs->popups.size(), 1u);
        EXPECT_EQ(dialogs->popups[0].title, "Error");
        EXPECT_EQ(dialogs->popups[0].prompt, "A WiFi connection is required to purchases boosts.");
        // Taken down in order of use: the two player objects hold a raw pointer to the SDK object,
        // so they go before it, and the storage and the server follow. The next press then starts
        // with nothing left over.
        inventory.reset();
        data.reset();
        sdkObject.reset();
        stopStorage();
        server.reset();
    }
}

TEST_F(InventoryStoreTest, ARestoredPurchaseIsCreditedAfterTheLoadAndOnlyOnce) {
    startShop();
    storeFolder = root / "store";
    // The receipt is in the file before the storage opens it, as if an earlier run had ended with
    // the purchase still to be credited.
    seedRows(receiptRow("com.dorvel.game.lives"));
    startStorage("store");
    makeSdk(Platform::Android);
    login();
    sync().getRecoveryAgent()->retreiveDatafromLocal([] {});
    ASSERT_TRUE(waitFor([&] { return sync().recoveredItems().size() == 1; }));
    make();
    // Handed over before the inventory has been read: it waits.
    inventory->processRecoveredItemSku(sync().recoveredItems());
    EXPECT_EQ(inventory->getConsumable("Lives"), 0);
    load();
    EXPECT_EQ(inventory->getConsumable("Lives"), 10);  // five new lives, then the pack
    ASSERT_TRUE(waitFor([&] { return localInventory().value("1001_lives", 0) == 10; })) << localRow("inventory");
    // Unlike a purchase the player has just made, a restored one is credited without a popup.
    EXPECT_TRUE(dialogs->popups.empty());
    // The area screen built again: nothing more.
    inventory->processRecoveredItemSku(sync().recoveredItems());
    inventory->processRecoveredItemSku(sync().recoveredItems());
    EXPECT_EQ(inventory->getConsumable("Lives"), 10);
}

} // namespace
