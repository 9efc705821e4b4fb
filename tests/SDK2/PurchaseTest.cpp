// Purchases of the SDK against the stand-in game server on loopback and a
// real DorvelCat.db: the matrix of platform (Android, iOS, web) and outcome
// (accepted, refused, server error, fatal reply, fault, silence, failed
// connection) with the receipt rows read back from the file; store and
// page failures; a device purchase without a social session; the receipt
// row that an acceptance marks; the escaping of receipts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SDK2/transportLayer/communicationAgents/EscapeText.hpp"
#include "SDK2/transportLayer/communicationAgents/PurchaseVO.hpp"
#include "SDK2/transportLayer/communicationAgents/RecoveryAgent.hpp"
#include "SDK2/transportLayer/communicationAgents/appleAgent.hpp"
#include "SDK2/transportLayer/communicationAgents/localTransactionAgent.hpp"
#include "PurchaseFixture.hpp"
#include "base/DebugOutput.hpp"

namespace purchasetest {
namespace {

using ::testing::ElementsAre;

TEST(ReceiptEscaping, MatchesTheScriptFunctions) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    const Case cases[] = {
        {"abcXYZ019@*_+-./", "abcXYZ019@*_+-./"},
        {"a=b", "a%3Db"},
        {"sig+/w==|{\"productId\":\"gems\"}", "sig+/w%3D%3D%7C%7B%22productId%22%3A%22gems%22%7D"},
        {"caf\xC3\xA9 ~", "caf%E9%20%7E"},
        {"\xE2\x82\xAC", "%u20AC"},
        {"\xF0\x9F\x98\x80", "%uD83D%uDE00"},  // a surrogate pair, as the script sees it
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sdk::escapeText(c.text), c.escaped) << c.text;
        EXPECT_EQ(sdk::unescapeText(c.escaped), c.text) << c.escaped;
    }
    // A "%" that starts no escape stays; a lone surrogate becomes U+FFFD.
    EXPECT_EQ(sdk::unescapeText("100%zz%4"), "100%zz%4");
    EXPECT_EQ(sdk::unescapeText("%u12"), "%u12");
    EXPECT_EQ(sdk::unescapeText("%uD83D!"), "\xEF\xBF\xBD!");
    EXPECT_EQ(sdk::unescapeText("%41%u0042"), "AB");
}

TEST(ReceiptRecord, FlagsAndData) {
    sdk::PurchaseVO vo;
    vo.setData(1001, "Android", "r", true, false, "gems.small");
    vo.id(7);
    EXPECT_EQ(vo.id(), 7);
    EXPECT_EQ(vo.userId(), 1001);
    EXPECT_EQ(vo.isConsumed(), 1);
    EXPECT_EQ(vo.isNotified(), 0);
    EXPECT_TRUE(vo.isConsumedBoolean());
    vo.isNotifiedBoolean(true);
    EXPECT_EQ(vo.isNotified(), 1);
    EXPECT_EQ(vo.sku(), "gems.small");
    EXPECT_TRUE(sdk::PurchaseVO::intToBoolean(1));
    EXPECT_FALSE(sdk::PurchaseVO::intToBoolean(2));
    EXPECT_EQ(sdk::PurchaseVO::booleanToInt(false), 0);
    // Numeric social ids are the user id; others hash to a stable number.
    EXPECT_EQ(sdk::localTransactionAgent::userIdOf("1001"), 1001);
    EXPECT_EQ(sdk::localTransactionAgent::userIdOf(""), 0);
    EXPECT_GT(sdk::localTransactionAgent::userIdOf("ann"), 0);
    EXPECT_EQ(sdk::localTransactionAgent::userIdOf("ann"), sdk::localTransactionAgent::userIdOf("ann"));
    // Proofs back from receipt texts: a "|" inside the purchase data stays there.
    EXPECT_EQ(sdk::localTransactionAgent::proofOf("Android", "sig|{\"a\":\"x|y\"}"),
              (Json{{"signature", "sig"}, {"jsonData", "{\"a\":\"x|y\"}"}}));
    EXPECT_EQ(sdk::localTransactionAgent::proofOf("iOS", "r|s"), (Json{{"receipt", "r|s"}}));
    EXPECT_EQ(sdk::localTransactionAgent::proofOf("Web", "a.b"), (Json{{"signed_request", "a.b"}}));
}

TEST(PurchaseReplies, WhatCountsAsAcceptance) {
    EXPECT_TRUE(sdk::isPurchaseAccepted(Json::parse(R"([{"id":"ok","data":{"sku":"x"}}])")));
    EXPECT_FALSE(sdk::isPurchaseAccepted(Json::parse(R"([{"id":"error","data":{}}])")));
    EXPECT_FALSE(sdk::isPurchaseAccepted(Json::parse(R"([{"id":"fatal","data":{}}])")));
    EXPECT_FALSE(sdk::isPurchaseAccepted(Json::parse(R"({"error":"An error/fatal error was encounter"})")));
    EXPECT_FALSE(sdk::isPurchaseAccepted(Json::parse("[]")));
    EXPECT_FALSE(sdk::isPurchaseAccepted(Json(nullptr)));
}

// The game's two callbacks for one purchase.
struct Outcome {
    std::vector<Json> successes, failures;
    std::size_t ended() const { return successes.size() + failures.size(); }
};

class Purchases : public PurchaseFixture {
protected:
    void buy(const std::string& sku, Outcome& outcome) {
        sync().makePurchase(
            sku, [&outcome](const Json& item) { outcome.successes.push_back(item); },
            [&outcome](const Json& notice) { outcome.failures.push_back(notice); });
    }
};

TEST_F(Purchases, MatrixOfPlatformsAndOutcomes) {
    enum class Ends { Accepted, Refused };
    struct Case {
        const char* what;
        std::string sku;
        std::string action;  // scenario action on the purchase event; "" none, "stop" stops the server
        Ends ends;
        std::string error;  // the failure object's error, when refused
    };
    const Case cases[] = {
        {"accepted", "gems.small", "", Ends::Accepted, ""},
        {"refused: not sold", "not.sold", "", Ends::Refused, "An error/fatal error was encounter"},
        {"server error", "gems.small", "error", Ends::Refused, "An error/fatal error was encounter"},
        {"fatal reply", "gems.small", "fatal", Ends::Refused, "An error/fatal error was encounter"},
        {"fault", "gems.small", "fault", Ends::Refused, ""},
        {"never answered", "gems.small", "silence", Ends::Refused, "The game server did not answer in time"},
        {"connection failure", "gems.small", "stop", Ends::Refused, ""},
    };
    base::DebugCapture traces;
    for (const Platform p : {Platform::Android, Platform::IOS, Platform::Web}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(nameOf(p)) + ": " + c.what);
            const std::string event = p == Platform::Web ? "PurchaseValidate" : "MobilePurchase";
            sdkObject.reset();
            startServer(c.action.empty() || c.action == "stop"
                            ? ""
                            : R"({"rules":[{"match":")" + event + R"(","action":")" + c.action + R"("}]})");
            startStorage(std::string(nameOf(p)) + "-" + std::to_string(&c - cases));
            // A short reply time-out where the server stays silent, a
            // roomy one elsewhere (the suite runs in parallel).
            makeSdk(p, c.action == "silence" ? 2000 : 8000);
            std::vector<std::string> order;
            sync().fatalMessageCB([&order](sdk::VoidCallback) { order.push_back("fatal"); });
            login();
            if (c.action == "stop") server->stop();

            Outcome outcome;
            sync().makePurchase(
                c.sku,
                [&](const Json& item) {
                    order.push_back("success");
                    outcome.successes.push_back(item);
                },
                [&](const Json& notice) {
                    order.push_back("failure");
                    outcome.failures.push_back(notice);
                });
            completeInStore(c.sku);
            ASSERT_TRUE(waitFor([&] { return outcome.ended() > 0; }));
            runFor(c.action == "silence" ? 500 : 150);  // nothing more arrives
            EXPECT_EQ(outcome.ended(), 1u);
            EXPECT_EQ(sentCount(event), 1u);

            // One row, the player's, recorded before the server heard of it.
            std::vector<FileRow> rows;
            const int notified = c.ends == Ends::Accepted ? 1 : 0;
            ASSERT_TRUE(waitFor([&] {
                rows = fileRows();
                return rows.size() == 1 && rows[0].isNotified == notified;
            }, 3000)) << rows.size();
            EXPECT_EQ(rows[0].userId, 1001);
            EXPECT_EQ(rows[0].market, nameOf(p));
            EXPECT_EQ(rows[0].sku, c.sku);
            EXPECT_EQ(rows[0].receipt, sdk::escapeText(receiptText(c.sku)));
            EXPECT_EQ(sdk::unescapeText(rows[0].receipt), receiptText(c.sku));
            EXPECT_EQ(rows[0].isConsumed, 1);
            // "+" and "/" stay, "=" is stored as "%3D".
            if (p == Platform::Android) {
                EXPECT_EQ(rows[0].receipt.rfind("c2lnbmF0dXJl+/w%3D%3D%7C", 0), 0u);
            }

            if (c.ends == Ends::Accepted) {
                EXPECT_THAT(outcome.successes, ElementsAre(Json(c.sku)));
                EXPECT_TRUE(dialogs->popups.empty());
            } else {
                ASSERT_EQ(outcome.failures.size(), 1u);
                EXPECT_TRUE(outcome.failures[0].contains("error")) << outcome.failures[0].dump();
                if (!c.error.empty()) {
                    EXPECT_EQ(outcome.failures[0]["error"], c.error);
                }
                // Devices tell the player that the next start tries again.
                if (p == Platform::Web) {
                    EXPECT_TRUE(dialogs->popups.empty());
                } else {
                    ASSERT_EQ(dialogs->popups.size(), 1u);
                    EXPECT_EQ(dialogs->popups[0].prompt, sdk::localTransactionAgent::FAILURE_MESSAGE);
                    EXPECT_EQ(dialogs->popups[0].title, "Oops...");
                    EXPECT_EQ(dialogs->popups[0].type, ISystemDialogueService::POPUP_TYPE_INFORMATIONAL);
                    EXPECT_EQ(dialogs->popups[0].modality, ISystemDialogueService::MODAL_APPLICATION);
                }
            }
            if (c.action == "fatal") {
                EXPECT_THAT(order, ElementsAre("fatal", "failure"));
            }

            // Receipts are secrets: no trace holds the proof or its row.
            for (const auto& line : traces.lines()) {
                EXPECT_EQ(line.find(receiptText(c.sku)), std::string::npos) << line;
                EXPECT_EQ(line.find(sdk::escapeText(receiptText(c.sku))), std::string::npos) << line;
                EXPECT_EQ(line.find("c2lnbmF0dXJl"), std::string::npos) << line;
            }
            EXPECT_FALSE(traces.lines().empty());
            traces.clear();

            const auto& proofSent = sent.back();
            EXPECT_EQ(proofSent.name, event);
            if (p == Platform::Android) {
                // The item is consumed before the server hears of it.
                EXPECT_THAT(proofSent.billingCallsSoFar, ElementsAre("start", "purchase", "consume"));
                EXPECT_EQ(billing->publicKey(), "store-public-key");  // and not in the call record
                EXPECT_EQ(billing->calls()[0].args, Json::array());
                EXPECT_EQ(proofSent.object["confirmationInfo"],
                          (Json{{"signature", kSignature}, {"jsonData", androidPurchaseData(c.sku)}}));
            } else if (p == Platform::IOS) {
                EXPECT_EQ(proofSent.object["confirmationInfo"], (Json{{"receipt", iosReceipt(c.sku)}}));
            } else {
                // JSON text with the one member signed_request.
                const auto info = Json::parse(proofSent.object["confirmationInfo"].get<std::string>());
                EXPECT_EQ(info, (Json{{"signed_request", paymentSignedRequest(c.sku)}}));
            }
        }
    }
}

TEST_F(Purchases, StoreAndPageFailuresEndWithTheFailureCallbackAndStoreNothing) {
    struct Case {
        const char* what;
        Platform platform;
        std::function<void(PurchaseFixture&)> answer;
    };
    const Case cases[] = {
        {"iOS cancelled", Platform::IOS,
         [](PurchaseFixture& f) {
             f.ios->answer(rt::platform::IosPurchase::PURCHASE_CANCELLED, {{"productId", "gems.small"}});
         }},
        {"iOS failed", Platform::IOS,
         [](PurchaseFixture& f) {
             f.ios->answer(rt::platform::IosPurchase::PURCHASE_FAILED, {{"productId", "gems.small"}}, "declined");
         }},
        {"Android failed", Platform::Android,
         [](PurchaseFixture& f) {
             f.billing->answer(rt::platform::AndroidBilling::PURCHASE_FAILED, {{"itemId", "gems.small"}}, "declined");
         }},
        {"web: not completed", Platform::Web,
         [](PurchaseFixture& f) {
             f.page->callFromPage("purchase", Json::array({Json{{"status", "initiated"}, {"signed_request", "x.y"}}}));
         }},
        {"web: no status", Platform::Web,
         [](PurchaseFixture& f) { f.page->callFromPage("purchase", Json::array({Json{{"signed_request", "x.y"}}})); }},
    };
    startServer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sdkObject.reset();
        startStorage(std::string("fail-") + std::to_string(&c - cases));
        makeSdk(c.platform, 8000);
        login();
        Outcome outcome;
        buy("gems.small", outcome);
        runFor(20);
        c.answer(*this);
        ASSERT_TRUE(waitFor([&] { return outcome.ended() > 0; }));
        runFor(150);
        EXPECT_EQ(outcome.ended(), 1u);
        ASSERT_EQ(outcome.failures.size(), 1u);
        EXPECT_EQ(sentCount("MobilePurchase") + sentCount("PurchaseValidate"), 0u);
        EXPECT_TRUE(fileRows().empty());
        EXPECT_TRUE(dialogs->popups.empty());
        // Devices hand over the store's notice, the web the page's answer
        // (or the social agent's time-out object).
        if (c.platform != Platform::Web) {
            EXPECT_TRUE(outcome.failures[0].contains("type")) << outcome.failures[0].dump();
        }
    }
    // Where iOS purchases are not available at all, the purchase still ends.
    sdkObject.reset();
    ios->purchasesAvailableValue = false;
    makeSdk(Platform::IOS);
    Outcome outcome;
    buy("gems.small", outcome);
    ASSERT_TRUE(waitFor([&] { return outcome.ended() > 0; }));
    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_EQ(outcome.failures[0]["message"], sdk::appleAgent::NOT_AVAILABLE);

    // Likewise a web purchase without a page to pay on.
    page->setAvailable(false);
    makeSdk(Platform::Web);
    Outcome web;
    buy("gems.small", web);
    ASSERT_TRUE(waitFor([&] { return web.ended() > 0; }));
    ASSERT_EQ(web.failures.size(), 1u);
    EXPECT_TRUE(web.failures[0].contains("error"));
    EXPECT_EQ(sentCount("PurchaseValidate"), 0u);
}

TEST_F(Purchases, WithoutASocialSessionTheProofGoesWithoutTheSessionAndTheSessionStays) {
    startServer();
    startStorage();
    makeSdk(Platform::Android);
    login();
    social->signedInValue = false;  // the social session went down
    ASSERT_FALSE(sdkObject->isFacebookAuthenticated());
    Outcome outcome;
    buy("gems.small", outcome);
    completeInStore("gems.small");
    ASSERT_TRUE(waitFor([&] { return outcome.ended() > 0; }));
    EXPECT_THAT(outcome.successes, ElementsAre(Json("gems.small")));
    ASSERT_EQ(sent.back().name, "MobilePurchase");
    EXPECT_FALSE(sent.back().withSession);
    // Later saves still go out with the session.
    EXPECT_TRUE(sync().hasSession());
    std::optional<Json> saved;
    sync().updateGameData("0", [&](const Json& r) { saved = r; }, "{\"level\":3}", 0);
    ASSERT_TRUE(waitFor([&] { return saved.has_value(); }));
    EXPECT_FALSE(saved->contains("error")) << saved->dump();
    EXPECT_TRUE(sent.back().withSession);
}

TEST_F(Purchases, TheItemIdComesBackUnchanged) {
    startServer();
    ASSERT_TRUE(server->sql("INSERT INTO skus (sku) VALUES ('pack|2 \"gold\"');"));
    startStorage();
    makeSdk(Platform::Web);
    login();
    const std::string sku = "pack|2 \"gold\"";
    Outcome outcome;
    buy(sku, outcome);
    completeInStore(sku);
    ASSERT_TRUE(waitFor([&] { return outcome.ended() > 0; }));
    EXPECT_THAT(outcome.successes, ElementsAre(Json(sku)));
    ASSERT_TRUE(waitFor([&] { return fileRows().size() == 1 && fileRows()[0].isNotified == 1; }, 3000));
    EXPECT_EQ(fileRows()[0].sku, sku);
}

// The proof goes to the server only once its receipt row is in the file:
// while another process holds the file locked the insert waits, and so
// does the proof; both platforms' paths.
TEST_F(Purchases, TheProofWaitsForItsReceiptRow) {
    for (const Platform p : {Platform::Android, Platform::Web}) {
        SCOPED_TRACE(nameOf(p));
        sdkObject.reset();
        startServer();
        startStorage(std::string("locked-") + nameOf(p));
        makeSdk(p, 8000);
        login();
        runFor(200);  // the start's own statements are done
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(databaseFile().c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        const std::string sku = "gems.small";
        Outcome outcome;
        buy(sku, outcome);
        completeInStore(sku);
        runFor(1000);  // within the file's busy time-out
        EXPECT_EQ(outcome.ended(), 0) << "the proof went out before its row was stored";
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        ASSERT_TRUE(waitFor([&] { return outcome.ended() > 0; }));
        EXPECT_THAT(outcome.successes, ElementsAre(Json(sku)));
        ASSERT_TRUE(waitFor([&] { return fileRows().size() == 1 && fileRows()[0].isNotified == 1; }, 3000));
    }
}

TEST_F(Purchases, AMarkAppliesToTheRowOfItsPurchaseWhateverComesFirst) {
    startServer();
    startStorage();
    makeSdk(Platform::Android);
    login();
    auto* receipts = sync().getLocalTransactionAgent();
    ASSERT_NE(receipts, nullptr);
    const Json proof = {{"signature", "s"}, {"jsonData", "{}"}};
    // The acceptance of the first arrives before either insert completed;
    // a second purchase is stored meanwhile.
    auto first = receipts->insertPurchaseDetails(proof, "gems.small");
    auto second = receipts->insertPurchaseDetails(proof, "lives.5");
    receipts->markNotified(first);
    ASSERT_TRUE(waitFor([&] { return first->inserted && second->inserted; }));
    runFor(100);
    auto rows = fileRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].sku, "gems.small");
    EXPECT_EQ(rows[0].isNotified, 1);
    EXPECT_EQ(rows[1].isNotified, 0);
    // Now the second, after its insert: its own row.
    receipts->markNotified(second);
    ASSERT_TRUE(waitFor([&] { return fileRows().at(1).isNotified == 1; }, 3000));
    EXPECT_EQ(receipts->lastInsertRow(), second->record.id());
}

}  // namespace
}  // namespace purchasetest
