/*
 * Takes a receipt from the store's proof to a database row and on to its notified mark.
 * insertPurchaseDetails flattens the proof to text, escapes it and starts the insert; the answer
 * fills in the row's id, runs a mark that was already waiting and then lets the caller go on
 * through its stored callback. The ReceiptRow is shared between the caller and lastRow_, while the
 * statement's callbacks hold it weakly, and its flags let markNotified be called before or after
 * the insert completes. proofOf turns unescaped receipt text back into a proof.
 */
#include "SDK2/transportLayer/communicationAgents/localTransactionAgent.hpp"

#include <charconv>

#include "SDK2/LoginManager.hpp"
#include "SDK2/Managers/SyncManager.hpp"
#include "SDK2/SDK.hpp"
#include "SDK2/transportLayer/communicationAgents/FacebookAgent.hpp"
#include "SDK2/transportLayer/communicationAgents/EscapeText.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"
#include "services/localStorageService/interfaces/ILocalStorageService.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"

namespace sdk {

using services::localStorageService::interfaces::ILocalStorageService;
using services::localStorageService::interfaces::ISQLResultProxy;
using services::systemDialogueService::interfaces::ISystemDialogueService;

namespace {
// Gives an empty string when the value is no object, lacks the key or holds something other than
// text there, so callers need no checks of their own.
std::string member(const Json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_string() ? object[key].get<std::string>()
                                                                                : std::string();
}
}  // namespace

localTransactionAgent::localTransactionAgent(SDK* facade, std::shared_ptr<ServiceAccessor> accessor)
    : facade_(facade), accessor_(std::move(accessor)) {}

// The whole text must parse as a positive number to be used as it is: "12345" gives 12345. "12ab"
// stops before its end, "-5" and "0" are not positive and a number too large for 64 bits reports
// an error, so these are hashed instead. Empty text gives 0.
std::int64_t localTransactionAgent::userIdOf(const std::string& socialId) {
    if (socialId.empty()) return 0;
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(socialId.data(), socialId.data() + socialId.size(), number);
    if (error == std::errc() && end == socialId.data() + socialId.size() && number > 0) return number;
    // FNV-1a, kept positive.
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : socialId) hash = (hash ^ c) * 1099511628211ull;
    // The mask clears the sign bit and the lowest bit is then set, so a hash can never come out as
    // 0, the value that stands for no known player.
    return static_cast<std::int64_t>(hash & 0x7FFFFFFFFFFFFFFFull) | 1;
}

// Off a device the login answer is asked first, and the profile serves when that gives no id. On a
// device only the profile counts. A result of 0 also covers a profile whose id is neither text nor
// an integer.
std::int64_t localTransactionAgent::playerUserId() const {
    if (!facade_) return 0;
    // Ids may arrive as text or as integers; the integer 12345 becomes "12345", so both forms lead
    // to the same user id.
    const auto text = [](const Json& v) {
        return v.is_string() ? v.get<std::string>() : v.is_number_integer() ? v.dump() : std::string();
    };
    if (!facade_->onDevice()) {
        if (const auto* login = facade_->getLoginManagerObj()) {
            const Json& answer = login->getLoginResponse();
            if (answer.is_object() && answer.contains("authResponse") && answer["authResponse"].is_object() &&
                answer["authResponse"].contains("userID"))
                if (const auto id = text(answer["authResponse"]["userID"]); !id.empty()) return userIdOf(id);
        }
    }
    if (auto* sync = facade_->getSyncManager()) {
        if (const auto* agent = sync->getfbAgent()) {
            const Json& profile = agent->myFBProfile();
            if (profile.is_object() && profile.contains("id")) return userIdOf(text(profile["id"]));
        }
    }
    return 0;
}

std::string localTransactionAgent::market() const {
    if (!accessor_) return MARKET_WEB;
    const auto& device = accessor_->DEVICE_DATA_SERVICE;
    if (!device || !device->isDevice()) return MARKET_WEB;
    return device->isAndroid() ? MARKET_ANDROID : MARKET_IOS;
}

// The keys present choose the form, not the market. A proof with neither signed_request nor
// receipt is joined as signature and purchase data, which gives just "|" when both are missing.
std::string localTransactionAgent::receiptText(const Json& proof) {
    if (proof.is_object() && proof.contains("signed_request")) return member(proof, "signed_request");
    if (proof.is_object() && proof.contains("receipt")) return member(proof, "receipt");
    return member(proof, "signature") + "|" + member(proof, "jsonData");
}

Json localTransactionAgent::proofOf(const std::string& market, const std::string& text) {
    Json proof = Json::object();
    if (market == MARKET_WEB) {
        proof["signed_request"] = text;
    } else if (market == MARKET_IOS) {
        proof["receipt"] = text;
    } else {
        // The signature (Base64) holds no "|"; the purchase data may.
        const auto bar = text.find('|');
        // Only the first bar splits: "abc|x|y" gives signature "abc" and jsonData "x|y". Without a
        // bar the whole text becomes the signature.
        proof["signature"] = text.substr(0, bar);
        proof["jsonData"] = bar == std::string::npos ? std::string() : text.substr(bar + 1);
    }
    return proof;
}

// Without a database, stored runs before this returns, so the callback must not count on the
// caller already having the returned pointer.
std::shared_ptr<ReceiptRow> localTransactionAgent::insertPurchaseDetails(const Json& proof, const std::string& itemId,
                                                                         std::function<void()> stored) {
    if (!hasDatabase()) {
        if (stored) stored();
        return nullptr;
    }
    auto row = std::make_shared<ReceiptRow>();
    row->record.setData(playerUserId(), market(), escapeText(receiptText(proof)), true, false, itemId);
    lastRow_ = row;
    const auto& storage = accessor_->LOCAL_STORAGE_SERVICE;
    ILocalStorageService::Parameters parameters{
        {"userId", row->record.userId()},   {"market", row->record.market()},
        {"sku", row->record.sku()},         {"receipt", row->record.receipt()},
        {"isConsumed", std::int64_t{1}},    {"isNotified", std::int64_t{0}}};
    // The callbacks hold the row weakly, so a pending statement does not keep it alive. Once the
    // caller and lastRow_ have both let go, for example after a later insert replaced lastRow_,
    // the completion does nothing and stored is not called.
    std::weak_ptr<ReceiptRow> weak = row;
    storage->executeSQLStatement(
        storage->purchaseQueries().insert(), parameters,
        [this, weak, stored, life = life_.watch()](std::shared_ptr<const ISQLResultProxy> result) {
            auto row = weak.lock();
            if (!row || !life) return;
            // Set before stored runs, so that a markNotified made from within stored updates the
            // row at once instead of waiting for an insert that is already over.
            row->inserted = true;
            row->record.id(result ? result->lastInsertRowID() : 0);
            // The next mark applies to the purchase stored last.
            if (row == lastRow_) lastInsertRow_ = row->record.id();
            // Makes the mark that markNotified could only note down earlier. marked is set first,
            // so a further markNotified for this row returns without a second update.
            if (row->markWanted && !row->marked) {
                row->marked = true;
                runMark(row->record.id());
            }
            if (stored) stored();
        },
        [weak, stored, life = life_.watch()](const rt::sql::Error& error) {
            // The receipt itself is not traced.
            trace("localTransactionAgent :: the receipt row could not be stored: " + error.message);
            auto row = weak.lock();
            if (row) row->insertFailed = true;
            // Without a row the proof still goes: the player has paid.
            if (row && life && stored) stored();
        });
    // The purchase's own handlers hold the row until the server answered;
    // the agent keeps the last one too, so an early answer still finds it.
    return row;
}

// A row whose insert failed has nothing to update, and one already marked is left alone. While the
// insert is pending, only the wish is recorded; the insert's completion carries it out.
void localTransactionAgent::markNotified(const std::shared_ptr<ReceiptRow>& row) {
    if (!row || row->marked || row->insertFailed) return;
    if (!row->inserted) {
        row->markWanted = true;
        return;
    }
    row->marked = true;
    row->record.isNotifiedBoolean(true);
    runMark(row->record.id());
}

// When the id still belongs to the row stored last, the mark goes through markNotified and its
// flags. Otherwise only the id is known: with lastRow_ at 7 and lastInsertRow set to 3, row 3 is
// updated directly.
void localTransactionAgent::updateIsNotifiedFlagInDB() {
    if (lastRow_ && lastRow_->record.id() == lastInsertRow_ && lastRow_->inserted) {
        markNotified(lastRow_);
        return;
    }
    if (lastInsertRow_ > 0) runMark(lastInsertRow_);
}

// Ids of 0 or less name no row; 0 is also what an insert without a result leaves in the record.
void localTransactionAgent::runMark(std::int64_t id) {
    if (!hasDatabase() || id <= 0) return;
    const auto& storage = accessor_->LOCAL_STORAGE_SERVICE;
    storage->executeSQLStatement(storage->purchaseQueries().updateNotified(),
                                 ILocalStorageService::Parameters{{"id", id}});
}

void localTransactionAgent::notifyUserPurchaseFailed() {
    if (!accessor_ || !accessor_->SYSTEM_DIALOG_SERVICE) return;
    const auto& dialogs = accessor_->SYSTEM_DIALOG_SERVICE;
    dialogs->showPopupMessage(FAILURE_MESSAGE, FAILURE_TITLE, ISystemDialogueService::POPUP_TYPE_INFORMATIONAL,
                              ISystemDialogueService::MODAL_APPLICATION, {});
}

}  // namespace sdk
