/*
 * Sends pending receipts again as a chain of callbacks: a query reads the rows, sendNext submits
 * one, and its reply advances the position and calls sendNext again until finish. Since the
 * position moves only on a reply, one receipt at a time is under way. The done_ set and running_
 * keep a player's recovery from starting twice or two from overlapping.
 */
#include "SDK2/transportLayer/communicationAgents/RecoveryAgent.hpp"

#include "SDK2/Managers/SyncManager.hpp"
#include "SDK2/transportLayer/communicationAgents/EscapeText.hpp"
#include "services/localStorageService/interfaces/ILocalStorageService.hpp"

namespace sdk {

using services::localStorageService::interfaces::ILocalStorageService;
using services::localStorageService::interfaces::ISQLResultProxy;

namespace {
// Gives "" for an absent column or another type; the integer 42 becomes "42".
std::string textColumn(const rt::sql::Row& row, const char* column) {
    const auto it = row.find(column);
    if (it == row.end()) return {};
    if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
    if (const auto* n = std::get_if<std::int64_t>(&it->second)) return std::to_string(*n);
    return {};
}
// Does not convert text: a column holding "1" as text gives 0.
std::int64_t intColumn(const rt::sql::Row& row, const char* column) {
    const auto it = row.find(column);
    if (it == row.end()) return 0;
    if (const auto* n = std::get_if<std::int64_t>(&it->second)) return *n;
    return 0;
}
}  // namespace

// For example, [{"id": "fatal"}] and an empty list are refused, while [{"id": "sync"}] is
// accepted.
bool isPurchaseAccepted(const Json& reply) {
    if (!reply.is_array() || reply.empty() || !reply[0].is_object()) return false;
    const Json& first = reply[0];
    if (first.contains("id") && first["id"].is_string()) {
        const auto id = first["id"].get<std::string>();
        if (id == "error" || id == "fatal") return false;
    }
    return true;
}

RecoveryAgent::RecoveryAgent(syncManager& manager, std::shared_ptr<ServiceAccessor> accessor,
                             localTransactionAgent& receipts)
    : manager_(manager), accessor_(std::move(accessor)), receipts_(receipts) {}

bool RecoveryAgent::retreiveDatafromLocal(VoidCallback ready) {
    if (running_) return true;
    // Devices: the game server was reachable at the last probe report. The
    // web has no probe; there the login must come first (it must be the
    // first event object built), so a recovery waits for a session.
    if (manager_.onDevice() ? !manager_.data() : !manager_.hasSession()) return true;
    if (!accessor_ || !accessor_->LOCAL_STORAGE_SERVICE) return true;
    const std::int64_t player = receipts_.playerUserId();
    if (done_.count(player)) return true;
    // Marked at the start, not at the end, so a failed read or a refused receipt is not tried
    // again for this player in this run.
    done_.insert(player);
    running_ = true;
    ready_ = std::move(ready);
    const auto& storage = accessor_->LOCAL_STORAGE_SERVICE;
    storage->executeSQLStatement(
        storage->purchaseQueries().selectPending(), ILocalStorageService::Parameters{{"userId", player}},
        [this, life = life_.watch()](std::shared_ptr<const ISQLResultProxy> result) {
            if (life) onSelected(result ? result->data() : std::nullopt);
        },
        [this, life = life_.watch()](const rt::sql::Error& error) {
            if (!life) return;
            trace("RecoveryAgent :: the pending receipts could not be read: " + error.message);
            // A failed read goes on as an empty list, so finish still runs, clears running_ and
            // calls ready.
            onSelected(std::nullopt);
        });
    return false;
}

void RecoveryAgent::startIfDue() { (void)retreiveDatafromLocal(nullptr); }

void RecoveryAgent::onSelected(const std::optional<std::vector<rt::sql::Row>>& rows) {
    rows_ = rows ? *rows : std::vector<rt::sql::Row>{};
    count_ = rows_.size();
    position_ = 0;
    trace("RecoveryAgent :: " + std::to_string(count_) + " pending receipt(s)");
    sendNext();
}

void RecoveryAgent::sendNext() {
    if (position_ >= count_) {
        finish();
        return;
    }
    const rt::sql::Row& row = rows_[position_];
    // Shared, because the reply handler needs the row after this function has returned.
    auto receipt = std::make_shared<ReceiptRow>();
    receipt->record.id(intColumn(row, "id"));
    receipt->record.setData(intColumn(row, "userId"), textColumn(row, "market"), textColumn(row, "receipt"),
                            intColumn(row, "isConsumed") == 1, intColumn(row, "isNotified") == 1,
                            textColumn(row, "sku"));
    receipt->inserted = true;
    receipts_.lastInsertRow(receipt->record.id());
    // The table holds the receipt escaped; the proof must be built from the original text.
    const Json proof = localTransactionAgent::proofOf(receipt->record.market(), unescapeText(receipt->record.receipt()));
    Callback handler = [this, receipt, life = life_.watch()](const Json& reply) {
        if (life) onReply(receipt, reply);
    };
    if (receipt->record.market() == localTransactionAgent::MARKET_WEB) manager_.resendFBPurchase(proof, handler);
    else manager_.validateMobilePurchase(proof, handler);
}

void RecoveryAgent::onReply(const std::shared_ptr<ReceiptRow>& row, const Json& reply) {
    if (isPurchaseAccepted(reply)) {
        if (!row->record.sku().empty()) manager_.pushItemRecover(row->record.sku());
        receipts_.markNotified(row);
        trace("RecoveryAgent :: a pending receipt was accepted");
    } else {
        trace("RecoveryAgent :: a pending receipt was not accepted; it stays for the next start");
    }
    // Advances after a refusal too, so one bad receipt does not block those behind it.
    ++position_;
    sendNext();
}

void RecoveryAgent::finish() {
    // Cleared before ready runs, and ready_ is moved out first, so ready may itself start a
    // recovery with a new callback without losing it.
    running_ = false;
    rows_.clear();
    auto ready = std::move(ready_);
    ready_ = nullptr;
    // Watched from before the call, because ready may destroy this agent. The restart ends by
    // itself: a player already in done_ starts nothing.
    auto life = life_.watch();
    if (ready) ready();
    // Another player may have signed in meanwhile.
    if (life) startIfDue();
}

}  // namespace sdk
