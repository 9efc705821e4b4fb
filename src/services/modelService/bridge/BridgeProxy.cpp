/*
 * Turns calls into named tasks on the old host's bridge and checks the shape of what comes back.
 * Most reads go through read, which unwraps the "result" entry and reports a missing answer; the
 * method then tests the JSON type, so that a wrong kind does not reach the caller. setAllItems and
 * setAllPets also hand the list to the model's collections. The pusher works the other way,
 * sending server replies and user values to the host. Both classes ask the source for the bridge
 * at call time and keep no pointer to it, so a bridge may appear or go while they live.
 */
#include "services/modelService/bridge/BridgeProxy.hpp"

#include <stdexcept>

#include "base/Report.hpp"
#include "services/modelService/DockModel.hpp"
#include "services/modelService/PetModel.hpp"

namespace services::modelService {

using hostBridgeService::interfaces::TaskArguments;
using rt::json::Value;

BridgeProxy::BridgeProxy(bool deviceMode, BridgeSource source) : deviceMode_(deviceMode), source_(std::move(source)) {}

// The once-only rule holds just while there is no bridge. With one present, even unconnected, each
// failure is reported as an error with its own text. Two failed reads without a bridge give one
// NOT_CONNECTED error, then a trace of the second text.
void BridgeProxy::reportFailure(const std::string& text) {
    if (!source_ || !source_()) {
        // Without a bridge module every call fails the same way: one
        // report for the run, traces after it.
        if (reportedWithoutBridge_) {
            base::Report::TRACE_INFO(*this, text);
            return;
        }
        // Set once per proxy and not cleared, so a bridge that comes and goes again brings no
        // second error.
        reportedWithoutBridge_ = true;
        base::Report::ERROR(*this, base::Report::SEV_3_ERROR(), NOT_CONNECTED);
        return;
    }
    base::Report::ERROR(*this, base::Report::SEV_3_ERROR(), text);
}

bool BridgeProxy::checkIfBridgeConnected() {
    if (deviceMode_) return false;
    // An unset source counts as one that gives no bridge; calling an empty std::function would
    // throw.
    Bridge bridge = source_ ? source_() : nullptr;
    if (bridge && bridge->connected()) return true;
    reportFailure(NOT_CONNECTED);
    return false;
}

// Three replies count as failures: none at all, one that is no object, and an object without
// "result". A "result" of null is an answer and comes back as a JSON null, which the type tests of
// the callers then turn down.
std::optional<Value> BridgeProxy::read(const std::string& task, const std::optional<TaskArguments>& arguments) {
    if (deviceMode_) return std::nullopt;
    Bridge bridge = source_ ? source_() : nullptr;
    std::optional<Value> reply;
    // The call is made without testing connected() first; that state is read only for the failure
    // text below.
    if (bridge) reply = bridge->callSynchronous(this, task, arguments);
    if (!reply || !reply->is_object() || !reply->contains("result")) {
        reportFailure("ModelService: no answer from the old host to " + task + ", bridge connected=" +
                      (bridge && bridge->connected() ? "true" : "false"));
        return std::nullopt;
    }
    return (*reply)["result"];
}

namespace {

// Takes the type test as a pointer to a member of the JSON value. A wrong kind becomes none
// without a report, since read reports only a missing result.
std::optional<Value> ofKind(std::optional<Value> v, bool (Value::*test)() const) {
    if (v && ((*v).*test)()) return v;
    return std::nullopt;
}
bool isList(const Value& v) { return v.is_array(); }

}  // namespace

std::optional<Value> BridgeProxy::getUserModel() {
    return ofKind(read("modelTasks::getUserData", std::nullopt), &Value::is_object);
}
std::optional<Value> BridgeProxy::getCurrentPet() {
    return ofKind(read("modelTasks::getCurrentPet", std::nullopt), &Value::is_object);
}
std::optional<Value> BridgeProxy::getPets(int start, int count) {
    return ofKind(read("modelTasks::getPets", TaskArguments{start, count}), &Value::is_array);
}
// Unpacks the text from its JSON value; an empty string is still an answer and differs from none.
std::optional<std::string> BridgeProxy::getCurrentPetClothing() {
    auto v = read("modelTasks::getCurrentPetClothing", TaskArguments{});
    if (v && v->is_string()) return v->get<std::string>();
    return std::nullopt;
}
std::optional<Value> BridgeProxy::getFriends(int start, int count) {
    return ofKind(read("modelTasks::getFriends", TaskArguments{start, count}), &Value::is_array);
}
std::optional<Value> BridgeProxy::getActions(int start, int count) {
    return ofKind(read("modelTasks::getActions", TaskArguments{start, count}), &Value::is_array);
}
std::optional<Value> BridgeProxy::getActionsSequencies() {
    return ofKind(read("modelTasks::getActionsSequencies", std::nullopt), &Value::is_array);
}
// False stands for a plain no, for no answer and for an answer that is not a boolean; callers
// cannot tell these apart.
bool BridgeProxy::checkIfAllItemsRequestedFromServer() {
    auto v = read("modelTasks::checkIfAllItemsRequestedFromServer", std::nullopt);
    return v && v->is_boolean() && v->get<bool>();
}

// Unlike the reads that use ofKind, a result of the wrong kind is reported here. The list test
// comes before the dock is touched, so a bad answer leaves its items as they were.
std::optional<Value> BridgeProxy::setAllItems(DockItemsCollection& dock) {
    auto v = read("modelTasks::getAllItems", std::nullopt);
    // read has already reported this failure, so it is not reported twice.
    if (!v) return std::nullopt;
    if (!isList(*v)) {
        reportFailure("ModelService: the old host's item list is no list");
        return std::nullopt;
    }
    dock.addItems(*v);
    return v;
}

// Follows the same order as setAllItems: the pets collection is handed data only once the answer
// is known to be a list.
std::optional<Value> BridgeProxy::setAllPets(PetsCollection& pets) {
    auto v = read("modelTasks::getAllPets", std::nullopt);
    if (!v) return std::nullopt;
    if (!isList(*v)) {
        reportFailure("ModelService: the old host's pet list is no list");
        return std::nullopt;
    }
    pets.setData(*v);
    return v;
}

std::optional<Value> BridgeProxy::getItems(int start, int count) {
    return ofKind(read("modelTasks::getItems", TaskArguments{start, count}), &Value::is_array);
}
std::optional<Value> BridgeProxy::getRooms() {
    return ofKind(read("modelTasks::getRooms", std::nullopt), &Value::is_array);
}
// The answer for a single room must be a list too; an object gives none.
std::optional<Value> BridgeProxy::getRoom(int roomId) {
    return ofKind(read("modelTasks::getRoom", TaskArguments{roomId}), &Value::is_array);
}
// A host without friends gives 0, which stays distinct from -1; an answer that is no number also
// gives -1.
int BridgeProxy::getFriendsSize() {
    auto v = read("modelTasks::getFriendsSize", TaskArguments{});
    return v && v->is_number() ? v->get<int>() : -1;
}
// Hands back the result whatever its kind, so the caller has to test the type.
std::optional<Value> BridgeProxy::returnFromEmbeddedContent() { return read(RETURN_FROM_CONTENT_TASK, std::nullopt); }

// False without a bridge means that the callback will not be called; nothing is reported in that
// case.
bool BridgeProxy::makeAsyncCall1(std::function<void(const Value&)> callback) {
    Bridge bridge = deviceMode_ || !source_ ? nullptr : source_();
    if (!bridge) return false;
    return bridge->callAsynchronous(this, "customTasks::asyncCallTest",
                                    TaskArguments{Value::array({"makeAsyncCall-1", 0, 0}),
                                                  Value{{"name", "makeAsyncCall-1"}}},
                                    std::move(callback));
}

// Differs from makeAsyncCall1 only in the tag and numbers it sends, which tell the two calls
// apart.
bool BridgeProxy::makeAsyncCall2(std::function<void(const Value&)> callback) {
    Bridge bridge = deviceMode_ || !source_ ? nullptr : source_();
    if (!bridge) return false;
    return bridge->callAsynchronous(this, "customTasks::asyncCallTest",
                                    TaskArguments{Value::array({"makeAsyncCall-2", 2, 2}),
                                                  Value{{"name", "makeAsyncCall-2"}}},
                                    std::move(callback));
}

// ---- pusher -----------------------------------------------------------

BridgeProxy_updateHost::BridgeProxy_updateHost(std::optional<std::string> key, std::optional<std::string> token,
                                               BridgeProxy::BridgeSource source, Encrypt encrypt)
    : source_(std::move(source)), encrypt_(std::move(encrypt)) {
    // Both are static, so each new pusher replaces them for all pushers, and one built without a
    // key or token leaves the others without it as well.
    key_ = std::move(key);
    token_ = std::move(token);
}

bool BridgeProxy_updateHost::connected() const {
    auto bridge = source_ ? source_() : nullptr;
    return bridge && bridge->connected();
}

// Plain text needs neither key nor utility, so that case returns first. Both dereferences at the
// end rely on the key and token test, which also refuses empty texts.
std::string BridgeProxy_updateHost::payload(const std::string& replyText, bool encipher) const {
    if (!encipher) return replyText;
    if (!hasKeyAndToken()) throw std::runtime_error("no cipher key or token to encipher the reply for the old host");
    if (!encrypt_) throw std::runtime_error("no encryption utility to encipher the reply for the old host");
    return encrypt_(replyText, *key_, *token_);
}

void BridgeProxy_updateHost::updateHostDock_onGetAllItems_viaXML(const std::string& replyText, bool encipher) {
    // Tested before the payload is built, so an unconnected bridge ends the push quietly even
    // where enciphering would throw.
    if (!connected()) return;
    // The payload begins with the token: it is never traced.
    const std::string data = payload(replyText, encipher);
    // The first argument joins object path and method as
    // "hostDock.dockModel::onRetrieveAllItemsComplete"; the payload follows it.
    auto answer = source_()->callSynchronous(
        this, REFRESH_TASK, TaskArguments{std::string(HOST_DOCK_PATH) + "::" + ON_ALL_ITEMS, data});
    base::Report::TRACE_INFO(*this, "host dock refreshed with all items, answer:",
                             answer ? rt::json::stringify(*answer) : std::string("none"));
}

void BridgeProxy_updateHost::updateHostDock_onAddRemoveItems_viaXML(const std::string& replyText, bool encipher) {
    if (!connected()) return;
    const std::string data = payload(replyText, encipher);
    // This task takes the payload alone, with no object path or method name.
    auto answer = source_()->callSynchronous(this, "napi::refreshDock", TaskArguments{data});
    base::Report::TRACE_INFO(*this, "host dock refreshed with a change, answer:",
                             answer ? rt::json::stringify(*answer) : std::string("none"));
}

// A null node, a node that is no object, or a "friend" entry that is no list pushes nothing.
void BridgeProxy_updateHost::updateHost_friendsList(const Value* userNode) {
    if (!userNode || !userNode->is_object() || !connected()) return;
    auto it = userNode->find("friend");
    if (it == userNode->end() || !it->is_array()) return;
    Value copies = Value::array();
    // Each entry yields one copy, so count and order are kept; an entry that is no object becomes
    // an empty one. For example, [{"id":1}, 5] is sent as [{"id":1}, {}].
    for (const auto& node : *it) {
        Value copy = Value::object();
        if (node.is_object())
            for (const auto& [name, value] : node.items()) copy[name] = value;
        copies.push_back(std::move(copy));
    }
    auto answer = source_()->callSynchronous(this, "modelSynchTasks::updateFriends",
                                             TaskArguments{Value{{"friend", std::move(copies)}}});
    base::Report::TRACE_INFO(*this, "host friends now:",
                             answer && answer->is_object() && answer->contains("result")
                                 ? rt::json::stringify((*answer)["result"])
                                 : std::string("none"));
}

void BridgeProxy_updateHost::updateHostUserModel(const void* caller, const std::string& happiness,
                                                 const std::string& health, const std::string& hunger,
                                                 const std::string& money) {
    auto bridge = source_ ? source_() : nullptr;
    // Without a bridge the call counts as one without an answer.
    std::optional<Value> answer;
    // The bridge is given the caller passed in, not this pusher, and the four values go out as
    // texts in this fixed order.
    if (bridge) answer = bridge->callSynchronous(caller, USER_MODEL_TASK, TaskArguments{happiness, health, hunger, money});
    if (!answer) base::Report::TRACE_INFO(*this, "host user model: no answer");
}

}  // namespace services::modelService
