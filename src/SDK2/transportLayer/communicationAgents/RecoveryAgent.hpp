#pragma once
// Sends the receipts that the game server never acknowledged again, once
// per run and player: the pending rows of the current player
// (PURCHASE_DETAILS_TABLE, isConsumed 0 or isNotified 0; the player is the
// signed-in social account, 0 while nobody is signed in), one at a time,
// each after the previous reply. A row the server accepts is marked notified and its sku handed to
// the game through the sync manager's recovered items; any other answer
// leaves it pending for the next start.

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "SDK2/SdkTypes.hpp"
#include "SDK2/transportLayer/communicationAgents/localTransactionAgent.hpp"
#include "runtime/loop/LifeToken.hpp"
#include "runtime/sql/SqlTypes.hpp"

namespace sdk {

class syncManager;

class RecoveryAgent {
public:
    RecoveryAgent(syncManager& manager, std::shared_ptr<ServiceAccessor> accessor, localTransactionAgent& receipts);

    // False when it has started the recovery (ready runs once, when it
    // ends); true when it started nothing (the caller goes on at once and
    // ready never runs). It starts when it has not run for the current
    // player in this run and none is running, and the game server was
    // reachable at the last probe report (devices) or the player is logged
    // in (the web: no probe, and the login must be the first event object
    // built); otherwise it stays due.
    bool retreiveDatafromLocal(VoidCallback ready);
    // Starts a recovery that is still due for the current player, without a
    // ready callback (after a login, which may have made another player
    // known).
    void startIfDue();

    // Whether a recovery has started in this run (for any player).
    bool started() const { return !done_.empty(); }
    bool running() const { return running_; }
    std::size_t pendingCount() const { return rows_.size(); }

private:
    void onSelected(const std::optional<std::vector<rt::sql::Row>>& rows);
    void sendNext();
    void onReply(const std::shared_ptr<ReceiptRow>& row, const Json& reply);
    void finish();

    syncManager& manager_;
    std::shared_ptr<ServiceAccessor> accessor_;
    localTransactionAgent& receipts_;
    std::set<std::int64_t> done_;  // players whose recovery has started
    bool running_ = false;
    std::vector<rt::sql::Row> rows_;
    std::size_t position_ = 0;
    std::size_t count_ = 0;
    VoidCallback ready_;
    rt::LifeToken life_;
};

// Whether the server accepted a purchase: a list whose first element is an
// object with an id other than "error" and "fatal", and no `error` member.
bool isPurchaseAccepted(const Json& reply);

}  // namespace sdk
