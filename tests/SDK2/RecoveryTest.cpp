// Recovery of pending receipts at start: only the player's own rows that
// are not notified are sent again, one at a time; accepted ones are marked
// and their items handed to the game, refused ones stay pending; once per
// run and player; web receipts are sent again as "PurchaseValidate".

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SDK2/transportLayer/communicationAgents/EscapeText.hpp"
#include "SDK2/transportLayer/communicationAgents/RecoveryAgent.hpp"
#include "PurchaseFixture.hpp"

namespace purchasetest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Recovery : public PurchaseFixture {
protected:
    std::string row(std::int64_t user, const std::string& market, const std::string& sku, const std::string& receipt,
                    int notified) {
        std::string quoted = "'";
        for (char c : sdk::escapeText(receipt)) quoted += c == '\'' ? std::string("''") : std::string(1, c);
        return "(" + std::to_string(user) + ", '" + market + "', '" + sku + "', " + quoted + "', 1, " +
               std::to_string(notified) + ")";
    }
    static std::string androidReceipt(const std::string& sku) {
        return std::string("c2ln+/=") + "|" + rt::json::stringify(Json{{"productId", sku}, {"orderId", "o|1"}});
    }
};

TEST_F(Recovery, AcceptedRowsAreMarkedAndCreditedRefusedOnesStay) {
    startServer();
    storeFolder = root / "store";
    seedRows(row(1001, "Android", "gems.small", androidReceipt("gems.small"), 0) + ", " +
             row(1001, "Android", "not.sold", androidReceipt("not.sold"), 0) + ", " +
             row(2002, "Android", "lives.5", androidReceipt("lives.5"), 0) + ", " +
             row(1001, "Android", "lives.5", androidReceipt("lives.5"), 1));
    startStorage("store");
    makeSdk(Platform::Android);
    auto* recovery = sync().getRecoveryAgent();
    ASSERT_NE(recovery, nullptr);

    // Before the social login nobody is signed in: the rows without a
    // player (none here) are recovered, and the ready callback runs once.
    int ready = 0;
    EXPECT_FALSE(recovery->retreiveDatafromLocal([&] { ++ready; }));
    ASSERT_TRUE(waitFor([&] { return ready > 0; }));
    EXPECT_EQ(sentCount("MobilePurchase"), 0u);
    EXPECT_THAT(sync().recoveredItems(), IsEmpty());

    // The login makes the player known; their pending rows go out in turn.
    login();
    ASSERT_TRUE(waitFor([&] { return sentCount("MobilePurchase") == 2 && !recovery->running(); }));
    runFor(150);
    EXPECT_EQ(sentCount("MobilePurchase"), 2u);
    EXPECT_THAT(sync().recoveredItems(), ElementsAre("gems.small"));
    EXPECT_EQ(ready, 1);
    // The first proof rebuilt from the unescaped receipt.
    for (const auto& s : sent)
        if (s.name == "MobilePurchase") {
            EXPECT_EQ(s.object["confirmationInfo"]["signature"], "c2ln+/=");
            break;
        }
    std::vector<FileRow> rows;
    ASSERT_TRUE(waitFor([&] {
        rows = fileRows();
        return rows.size() == 4 && rows[0].isNotified == 1;
    }, 3000));
    EXPECT_EQ(rows[1].isNotified, 0);  // refused: pending for the next start
    EXPECT_EQ(rows[2].isNotified, 0);  // another player's: not sent
    EXPECT_TRUE(dialogs->popups.empty());

    // Once per run: a later call starts nothing.
    EXPECT_TRUE(recovery->retreiveDatafromLocal([&] { ++ready; }));
    runFor(100);
    EXPECT_EQ(sentCount("MobilePurchase"), 2u);
    EXPECT_EQ(ready, 1);

    // The next start sends the refused row again, and only it.
    sdkObject.reset();
    makeSdk(Platform::Android);
    login();
    ASSERT_TRUE(waitFor([&] { return sentCount("MobilePurchase") == 1 && !sync().getRecoveryAgent()->running(); }));
    runFor(150);
    EXPECT_EQ(sentCount("MobilePurchase"), 1u);
    EXPECT_THAT(sync().recoveredItems(), IsEmpty());
    EXPECT_EQ(fileRows().size(), 4u);  // no new rows
}

TEST_F(Recovery, NoRowsReadyRunsOnceAndUnreachableServerKeepsItDue) {
    startServer();
    startStorage();
    makeSdk(Platform::IOS);
    login();
    ASSERT_TRUE(waitFor([&] { return sync().getRecoveryAgent()->started() && !sync().getRecoveryAgent()->running(); }));
    EXPECT_THAT(sync().recoveredItems(), IsEmpty());

    // A server that the probe found unreachable: nothing starts, the call
    // says so, and the recovery stays due.
    sdkObject.reset();
    server->stop();
    startStorage("second");
    makeSdk(Platform::IOS, 8000, false);
    runFor(300);
    ASSERT_FALSE(sync().data());
    int ready = 0;
    EXPECT_TRUE(sync().getRecoveryAgent()->retreiveDatafromLocal([&] { ++ready; }));
    runFor(100);
    EXPECT_FALSE(sync().getRecoveryAgent()->started());
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(sentCount("MobilePurchase"), 0u);
}

TEST_F(Recovery, WebReceiptsAreSentAgainAfterTheLogin) {
    startServer();
    storeFolder = root / "store";
    seedRows(row(1001, "Web", "gems.small", paymentSignedRequest("gems.small"), 0));
    startStorage("store");
    makeSdk(Platform::Web);
    auto* recovery = sync().getRecoveryAgent();
    ASSERT_NE(recovery, nullptr);
    // No session yet: the login must be the first event object on the web.
    EXPECT_TRUE(recovery->retreiveDatafromLocal([] {}));
    login();
    ASSERT_TRUE(waitFor([&] { return sentCount("PurchaseValidate") == 1 && !recovery->running(); }));
    EXPECT_THAT(sync().recoveredItems(), ElementsAre("gems.small"));
    const auto info = Json::parse(sent.back().object["confirmationInfo"].get<std::string>());
    EXPECT_EQ(info, (Json{{"signed_request", paymentSignedRequest("gems.small")}}));
    ASSERT_TRUE(waitFor([&] { return fileRows().at(0).isNotified == 1; }, 3000));
}

}  // namespace
}  // namespace purchasetest
