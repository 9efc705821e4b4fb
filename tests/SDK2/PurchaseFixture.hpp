/*
 * Runs a whole purchase under the test's control: the SDK sends to a server process, the stores
 * answer only when completeInStore tells them to, and everything moves on only while waitFor or
 * runFor turns the loop. A test calls startServer first, then startStorage if it needs receipt
 * rows, then makeSdk, which reads the server's address and takes the storage as it is, and then
 * login. Results are seen from two sides: sent records each call with the billing calls made
 * before it, and fileRows reads the database through a separate connection. The SDK must be
 * released before the storage, which stopStorage and TearDown both respect.
 */
#pragma once
// What the purchase tests share: a real-clock loop, the local storage
// service on a real "DorvelCat.db" in a temporary storage folder, a device
// data service and a recording dialogue service, the platform's recording
// fakes (stores, social network, page), the stand-in game server on
// loopback and an SDK made for one platform.

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SDK2/SDK.hpp"
#include "SDK2/transportLayer/communicationAgents/FacebookAgent.hpp"
#include "runtime/data/Base64.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "runtime/platform/FakeExtensions.hpp"
#include "serviceBase/ServiceBase.hpp"
#include "services/deviceDataService/FoundationTestRig.hpp"
#include "services/localStorageService/LocalStorageService.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"
#include "support/FakeDeviceData.hpp"
#include "support/GameServerProcess.hpp"
#include "runtime/platform/StandInExtensions.hpp"

namespace purchasetest {

namespace fs = std::filesystem;
using sdk::Json;
using services::systemDialogueService::interfaces::IDialogueWindow;
using services::systemDialogueService::interfaces::ISystemDialogueService;
using services::systemDialogueService::interfaces::PopupParameters;

enum class Platform { Android, IOS, Web };

inline const char* nameOf(Platform p) { return p == Platform::Android ? "Android" : p == Platform::IOS ? "iOS" : "Web"; }

// Records the popups asked for.
class RecordingDialogs : public serviceBase::ServiceBase, public ISystemDialogueService {
public:
    // The service base is told the concrete type through typeid.
    RecordingDialogs() : ServiceBase(typeid(RecordingDialogs)) {}
    struct Popup {
        std::string prompt, title;
        std::uint32_t type, modality;
    };
    std::vector<Popup> popups;

    std::shared_ptr<IDialogueWindow> showPopupMessage(const std::string& prompt, const std::string& title,
                                                      std::uint32_t type, std::uint32_t modality,
                                                      const PopupParameters&, bool) override {
        popups.push_back({prompt, title, type, modality});
        // The popup is only recorded; the caller gets no window, so no button press can ever come
        // back from it.
        return nullptr;
    }
    bool isPopupDisplayed() const override { return false; }
    void closeAllDisplayedPopups() override {}
    // Popups are allowed whatever setPopupAllowedFlag was given, so the recording does not depend
    // on earlier calls.
    bool popupAllowedFlag() const override { return true; }
    void setPopupAllowedFlag(bool) override {}
};

// One row of PURCHASE_DETAILS_TABLE as read back from the file.
struct FileRow {
    std::int64_t id = 0, userId = 0;
    std::string market, sku, receipt;
    int isConsumed = 0, isNotified = 0;
};

// Base64 (url-safe without padding, or standard with it).
inline std::string base64(const std::string& bytes, bool urlSafe) {
    return rt::base64::encode(bytes, urlSafe ? rt::base64::Alphabet::UrlSafe : rt::base64::Alphabet::Standard);
}

// The page's signed request of a payment for the sku by the player.
inline std::string paymentSignedRequest(const std::string& sku, const std::string& player = "1001") {
    // Two url-safe parts joined by a dot, signature first. The signature is a fixed text that is
    // not computed from the payload, so it is the same for each sku and player.
    return base64("page-signature", true) + "." +
           base64(rt::json::stringify(Json{{"user_id", player}, {"productId", sku}, {"status", "completed"}}), true);
}

class PurchaseFixture : public ::testing::Test {
public:
    void SetUp() override {
        rt::EventLoop::install(&loop);
        base::Report::resetForTesting();
        core.services["EventDispatcherService"] = bus;
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/dorvel-purchases-XXXXXX";
        root = mkdtemp(pattern);
        billing = std::make_shared<rt::platform::FakeAndroidBilling>();
        ios = std::make_shared<rt::platform::FakeIosPurchase>();
        social = std::make_shared<rt::platform::StandInSocialNetwork>(player, std::vector<std::string>{"2002"});
        page = std::make_shared<rt::platform::StandInPageBridge>(player, std::vector<std::string>{"2002"});
        rt::platform::setAndroidBilling(billing);
        rt::platform::setIosPurchase(ios);
        rt::platform::setSocialNetwork(social);
        rt::platform::setPageBridge(page);
    }
    void TearDown() override {
        // The order matters: the SDK goes first because it uses the storage and the server, then
        // the loop is drained while the fakes and the loop are still installed, so that work left
        // in the queue does not run without them.
        sdkObject.reset();
        stopStorage();
        server.reset();
        loop.drain();
        rt::platform::setAndroidBilling(nullptr);
        rt::platform::setIosPurchase(nullptr);
        rt::platform::setSocialNetwork(nullptr);
        rt::platform::setPageBridge(nullptr);
        rt::fs::setStorageFolder({});
        base::Report::resetForTesting();
        rt::EventLoop::install(nullptr);
        // With an error code, a folder that cannot be removed does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // The condition is tested before the clock, so one that already holds returns true without
    // turning the loop. Nothing else runs the loop meanwhile, so a plain sleep in a test would let
    // no reply arrive.
    bool waitFor(const std::function<bool()>& condition, int realMs = 10000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until) return false;
            loop.runOnce(10);
        }
        return true;
    }
    // Runs the loop for a while (to see that nothing more arrives).
    void runFor(int realMs) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
        while (std::chrono::steady_clock::now() < until) loop.runOnce(10);
    }

    // The stand-in server selling gems.small and lives.5.
    void startServer(const std::string& scenario = "") {
        // The counter keeps a second server of the same test apart from the first: a test named
        // Buy gets "Buy1" and then "Buy2".
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        server = std::make_unique<testsupport::GameServerProcess>(name + std::to_string(++servers));
        if (!scenario.empty()) server->scenario(scenario);
        // A failed ASSERT leaves only this helper, not the test that called it. A caller that must
        // not go on has to check HasFatalFailure(); this holds for the other helpers that assert
        // as well.
        ASSERT_TRUE(server->start());
        ASSERT_TRUE(server->sql("INSERT INTO skus (sku) VALUES ('gems.small'), ('lives.5');"));
    }

    // The storage service on the folder <root>/<name>.
    void startStorage(const std::string& name = "store") {
        stopStorage();
        storeFolder = root / name;
        // The folder is set before the service is made, so that the service and databaseFile()
        // mean the same file.
        rt::fs::setStorageFolder(storeFolder);
        storage = std::make_shared<services::localStorageService::LocalStorageService>();
        // Shared, so that the counter can outlive this function if the module still holds it.
        auto ready = std::make_shared<int>(0);
        svctest::startModule(core, storage, "LocalStorageService", 140, ready);
        // Two steps: no value means the opening is still going on, while a value of false means
        // that it ended in failure.
        ASSERT_TRUE(waitFor([&] { return storage->opened().has_value(); }));
        ASSERT_TRUE(*storage->opened());
    }
    void stopStorage() {
        // Services are one of a kind: the SDK and the accessor let go first.
        sdkObject.reset();
        // The accessor holds a shared pointer to the storage, as does the core's service map, so
        // resetting storage alone would not end the service. After this call makeSdk is needed
        // again before sync() can be used.
        accessor.reset();
        core.services.erase("LocalStorageService");
        storage.reset();
        loop.drain();
    }
    fs::path databaseFile() const { return storeFolder / "DorvelCat.db"; }

    // Every row of the file, in id order (a connection of its own).
    std::vector<FileRow> fileRows() {
        std::vector<FileRow> rows;
        sqlite3* db = nullptr;
        // SQLite can hand back a connection even when opening fails, so it is closed on this path
        // too. The caller then gets no rows, which looks the same as an empty table.
        if (sqlite3_open_v2(databaseFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return rows;
        }
        // The service may be writing to the same file at this moment; the read waits up to two
        // seconds for the lock instead of failing at once.
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT id, userId, market, sku, receipt, isConsumed, isNotified FROM "
                               "PURCHASE_DETAILS_TABLE ORDER BY id",
                               -1, &st, nullptr) == SQLITE_OK) {
            const auto text = [&](int c) {
                // SQL NULL comes back as a null pointer, which std::string must not be built from;
                // it is read as empty text.
                const auto* p = sqlite3_column_text(st, c);
                return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
            };
            while (sqlite3_step(st) == SQLITE_ROW)
                rows.push_back({sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1), text(2), text(3), text(4),
                                sqlite3_column_int(st, 5), sqlite3_column_int(st, 6)});
        }
        // The statement goes before the connection, because sqlite3_close refuses to close while a
        // statement is still open. Finalizing a null statement, as after a failed prepare, does
        // nothing.
        sqlite3_finalize(st);
        sqlite3_close(db);
        return rows;
    }
    // Rows written straight into the file (before the service opens it).
    void seedRows(const std::string& values) {
        sqlite3* db = nullptr;
        // storeFolder has to be set by the test beforehand, for example to root / "store" when
        // startStorage("store") follows; otherwise the rows land in another file.
        fs::create_directories(storeFolder);
        ASSERT_EQ(sqlite3_open((storeFolder / "DorvelCat.db").c_str(), &db), SQLITE_OK);
        // The values go into the SQL as they are, with brackets and quotes, in the column order
        // named here: (1001, 'Android', 'gems.small', 'r', 0, 0) adds one unconfirmed row. Several
        // rows are separated by commas, and the ids are given by the table.
        const std::string sql =
            "CREATE TABLE IF NOT EXISTS PURCHASE_DETAILS_TABLE (id INTEGER PRIMARY KEY AUTOINCREMENT, userId int NULL, "
            "market char(8) NULL, sku text NULL, receipt text NULL, isConsumed tinyint DEFAULT 0, "
            "isNotified tinyint DEFAULT 0); INSERT INTO PURCHASE_DETAILS_TABLE (userId, market, sku, receipt, "
            "isConsumed, isNotified) VALUES " + values + ";";
        char* message = nullptr;
        // The message is set only on an error, and sqlite3_free accepts null.
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }

    // The SDK of the platform, with the storage and dialogue services when
    // storage was started.
    void makeSdk(Platform platform, int replyTimeoutMs = 5000, bool waitForProbe = true) {
        // Kept for later: completeInStore and receiptText choose the store and the proof format by
        // it.
        this->platform = platform;
        // The old SDK is released before the services it was given, and before a new one is made.
        sdkObject.reset();
        accessor.reset();
        device.reset();
        dialogs.reset();
        device = std::make_shared<testsupport::FakeDeviceData>();
        device->device = platform != Platform::Web;
        device->os = platform == Platform::Android ? testsupport::FakeDeviceData::Os::Android
                     : platform == Platform::IOS   ? testsupport::FakeDeviceData::Os::IOS
                                                   : testsupport::FakeDeviceData::Os::Other;
        dialogs = std::make_shared<RecordingDialogs>();
        accessor = std::make_shared<sdk::ServiceAccessor>();
        accessor->DEVICE_DATA_SERVICE = device;
        // Null when startStorage was not called, which gives an SDK without local storage.
        accessor->LOCAL_STORAGE_SERVICE = storage;
        accessor->SYSTEM_DIALOG_SERVICE = dialogs;
        sdk::Settings settings;
        // One value serves for both replies and the social network; the purchase time-out keeps
        // its default, so a short reply time-out does not shorten the wait for the store.
        settings.replyTimeoutMs = replyTimeoutMs;
        settings.socialTimeoutMs = replyTimeoutMs;
        const int market = platform == Platform::Android ? sdk::MARKET_ANDROID
                           : platform == Platform::IOS   ? sdk::MARKET_IOS
                                                         : sdk::MARKET_WEB;
        // The fakes live as long as the test, so calls made for an earlier SDK would otherwise
        // count for this one.
        billing->clearCalls();
        ios->clearCalls();
        sdkObject = std::make_unique<sdk::SDK>(accessor, 1, market, platform != Platform::Web,
                                               server->base() + "/amf/", "0.0.1", "app", nullptr,
                                               platform == Platform::Android ? "store-public-key" : "", settings);
        sent.clear();
        // The arguments are read as session, call name, object: {"abc", "login", {}} is recorded
        // as name "login" with a session, and an empty or non-string first argument as a call
        // without one. Missing arguments become an empty name or a null object.
        sync().getTransportLayer().setSendWatcher([this](const std::string&, const std::vector<Json>& args) {
            sent.push_back({args.size() > 1 ? args[1].get<std::string>() : "",
                            !args.empty() && args[0].is_string() && !args[0].get<std::string>().empty(),
                            args.size() > 2 ? args[2] : Json(nullptr), billing->callNames()});
        });
        // Comes after the watcher is set, so calls sent during the start-up are recorded too.
        sdkObject->initialize([](const Json&) {});
        // On a device the helper returns only once the sync manager has its data. Passing false
        // for waitForProbe lets a test act before that; on the web there is no wait.
        if (platform != Platform::Web && waitForProbe) {
            ASSERT_TRUE(waitFor([&] { return sync().data(); }));
        }
    }
    // The reference is good only until the next makeSdk or stopStorage, which destroy the SDK
    // behind it.
    sdk::syncManager& sync() { return *sdkObject->getSyncManager(); }

    void login() {
        std::optional<Json> reply;
        sdkObject->logIntoFB([&](const Json& r) { reply = r; });
        ASSERT_TRUE(waitFor([&] { return reply.has_value(); }));
        // A successful login answers with an array; anything else fails here and is printed.
        ASSERT_TRUE(reply->is_array()) << reply->dump();
        ASSERT_TRUE(sync().hasSession());
    }

    // The store (or the page) answering a purchase of the sku with a proof
    // that names it.
    void completeInStore(const std::string& sku, const std::string& proofText = {}) {
        if (platform == Platform::Android) {
            // Only the last call is looked at, so the store answers once the SDK has really asked.
            // When one test buys twice, the calls must be cleared in between, or the first
            // purchase would satisfy this wait too early.
            ASSERT_TRUE(waitFor([&] { return !billing->calls().empty() && billing->calls().back().name == "purchase"; }));
            billing->answer(rt::platform::AndroidBilling::PURCHASE_SUCCEEDED,
                            {{"itemId", sku},
                             {"purchaseData", proofText.empty() ? androidPurchaseData(sku) : proofText},
                             {"signature", kSignature}});
        } else if (platform == Platform::IOS) {
            ASSERT_TRUE(waitFor([&] { return !ios->calls().empty() && ios->calls().back().name == "purchase"; }));
            ios->answer(rt::platform::IosPurchase::PURCHASE_SUCCEEDED,
                        {{"productId", sku}, {"receipt", proofText.empty() ? iosReceipt(sku) : proofText},
                         {"transactionId", "t1"}});
        } else {
            // The page is not waited for as the stores are: the purchase must already be under
            // way, since the call has to be accepted at once.
            ASSERT_TRUE(page->callFromPage(
                "purchase", Json::array({Json{{"status", "completed"}, {"signed_request", paymentSignedRequest(sku)}}})));
        }
    }
    static std::string androidPurchaseData(const std::string& sku) {
        return rt::json::stringify(Json{{"orderId", "GPA.1=2"}, {"productId", sku}, {"purchaseState", 0}});
    }
    static std::string iosReceipt(const std::string& sku) {
        // The blob holds +, / and =, characters that URL encoding treats specially, so a proof
        // that is escaped wrongly on its way no longer matches.
        return rt::json::stringify(Json{{"productId", sku}, {"blob", "a+b/c=="}});
    }
    // The receipt text the row keeps, before escaping.
    std::string receiptText(const std::string& sku) const {
        // The Android receipt is the signature, a bar and the purchase data, as in
        // kSignature|{"orderId":...}; the other platforms keep their proof as a single text.
        if (platform == Platform::Android) return std::string(kSignature) + "|" + androidPurchaseData(sku);
        if (platform == Platform::IOS) return iosReceipt(sku);
        return paymentSignedRequest(sku);
    }
    std::size_t sentCount(const std::string& name) const {
        std::size_t n = 0;
        // Each comparison adds 1 or 0, so this counts the exact matches since the last makeSdk,
        // which empties the list.
        for (const auto& s : sent) n += s.name == name;
        return n;
    }

    static constexpr const char* kSignature = "c2lnbmF0dXJl+/w==";
    const std::string player = "1001";

    struct Sent {
        std::string name;
        bool withSession;
        Json object;
        // A copy of the billing call names at the moment of sending, which lets a test prove what
        // the store had or had not been asked before the server was told.
        std::vector<std::string> billingCallsSoFar;
    };

    // Declared ahead of the services and the SDK, so it is destroyed after them and is still there
    // while they shut down.
    rt::EventLoop loop{rt::ClockMode::Real};
    svctest::TestCore core;
    std::shared_ptr<services::eventDispatcherService::EventDispatcherService> bus =
        std::make_shared<services::eventDispatcherService::EventDispatcherService>();
    fs::path root, storeFolder;
    int servers = 0;
    std::unique_ptr<testsupport::GameServerProcess> server;
    std::shared_ptr<services::localStorageService::LocalStorageService> storage;
    std::shared_ptr<rt::platform::FakeAndroidBilling> billing;
    std::shared_ptr<rt::platform::FakeIosPurchase> ios;
    std::shared_ptr<rt::platform::StandInSocialNetwork> social;
    std::shared_ptr<rt::platform::StandInPageBridge> page;
    std::shared_ptr<testsupport::FakeDeviceData> device;
    std::shared_ptr<RecordingDialogs> dialogs;
    std::shared_ptr<sdk::ServiceAccessor> accessor;
    std::unique_ptr<sdk::SDK> sdkObject;
    // Holds until makeSdk sets it, so receiptText gives the Android form before then.
    Platform platform = Platform::Android;
    std::vector<Sent> sent;
};

}  // namespace purchasetest
