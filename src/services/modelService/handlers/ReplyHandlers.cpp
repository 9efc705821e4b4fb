/*
 * Turns server replies in two formats into updates of the user, pet, dock and friends models, and
 * sends web commands. Each handleReply first runs a check function (checkDeviceReply or
 * checkWebReply), and the numbered steps after it lean on what that check proved, so a check and
 * its steps must change together. On a device a load reply also stores the user's row locally;
 * with the network down, stored rows are turned back into records and go through the same
 * updateOnHttpResponse calls as a server reply. Web commands have their placeholders filled from
 * the current models, and the request object is held in a static list until it answers.
 */
#include "services/modelService/handlers/ReplyHandlers.hpp"

#include <exception>

#include "base/Report.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/remoting/ClassAliasRegistry.hpp"
#include "services/modelService/LenientValues.hpp"
#include "services/modelService/ModelService.hpp"
#include "services/modelService/ServiceUtilityAccessor.hpp"
#include "services/modelService/handlers/LocalRows.hpp"
#include "services/transportService/events/LoginReceivedEvent.hpp"
#include "services/transportService/events/TransportHTTPEvent.hpp"

namespace services::modelService {

namespace R = rt::remoting;
using rt::json::Value;
using services::transportHTTPService::events::LoginReceivedEvent;
using services::transportHTTPService::events::TransportHTTPEvent;
namespace L = lenient;

namespace {

// Matches anywhere in the text and minds case, so a target or query may carry more text around the
// name searched for.
bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
// Undefined and null both count as absent, so a reply may leave out an optional part either way
// without failing its check.
bool present(const R::Value& v) { return !v.isUndefined() && !v.isNull(); }

// Gives null for anything but an array. The pointer leads into the array node itself, so it must
// not outlive the value tree that holds that node; the handlers keep the reply alive while they
// use it.
const std::vector<R::Value>* denseOf(const R::Value& v) {
    auto node = v.node();
    if (!node || node->kind != R::NodeKind::Array) return nullptr;
    return &static_cast<const R::Array&>(*node).dense;
}

// Callers use the result as a type test: null means the value holds no record of type T.
template <class T>
std::shared_ptr<T> recordIn(const R::Value& v) {
    return R::recordOf<T>(v);
}

// An object naming an alias that no record type answers.
bool unknownRecord(const R::Value& v) {
    // An object without a class name is not unknown here; it passes this test, and the callers
    // decide whether they can do without a record.
    auto* o = v.object();
    return o && !o->className.empty() && !o->record;
}
// Asks whether the field is there, not what it holds. A user whose id is 0 therefore passes the
// check, and handleReply then skips its user step but still runs the later ones.
bool hasField(const R::Value& v, const char* name) {
    auto* o = v.object();
    return o && o->has(name);
}

std::string describe(const std::exception& e) { return e.what(); }

}  // namespace

// ---- checks -----------------------------------------------------------

CheckResult checkDeviceReply(const std::string& target, const R::Value& reply) {
    // The target decides how strict the check of "result" is: these three calls must return a
    // list, while for any other target a single value is accepted and left alone.
    const bool isLoad = contains(target, "AccountService.load");
    const bool isSetActive = contains(target, "PetService.setActivePet");
    const bool isGetPets = contains(target, "PetService.getPets");
    if (const R::Value user = reply.member("user"); present(user)) {
        if (unknownRecord(user)) return rt::Error{"user names an unknown record"};
        if (!recordIn<amf::WUser>(user)) return rt::Error{"user is no user record"};
        if (!hasField(user, "id")) return rt::Error{"user lacks its id"};
    }
    // Stops at the first bad item and returns its reason. The unknown-record test comes first so
    // that such an item is reported by that cause and not as something that is no item.
    auto checkItems = [](const std::vector<R::Value>& list) -> CheckResult {
        for (const auto& item : list) {
            if (unknownRecord(item)) return rt::Error{"an item names an unknown record"};
            if (!recordIn<amf::WBasicItem>(item)) return rt::Error{"an item list holds something that is no item"};
            if (!hasField(item, "id")) return rt::Error{"an item lacks its id"};
        }
        return {};
    };
    if (const R::Value result = reply.member("result"); present(result)) {
        const auto* list = denseOf(result);
        if (!list) {
            if (isLoad || isSetActive || isGetPets) return rt::Error{"result is no list"};
        } else {
            // Runs for a list from any target. Elements that are neither pets nor item lists, such
            // as a configuration record, pass as long as their alias is known.
            for (const auto& element : *list) {
                if (unknownRecord(element)) return rt::Error{"result names an unknown record"};
                if (recordIn<amf::WPet>(element) && !hasField(element, "id")) return rt::Error{"a pet lacks its id"};
                // A nested list counts as clothing when its first element is an item; from then on
                // each of its elements must be an item with an id. An empty nested list has no
                // first element to judge by and passes.
                if (const auto* inner = denseOf(element); inner && !inner->empty() &&
                                                          recordIn<amf::WBasicItem>((*inner)[0]))
                    if (auto why = checkItems(*inner); !why) return why;
            }
            // The same first-element rule for a flat list, which handleReply gives to the dock. A
            // list that starts with an item and goes on with a pet is refused here, so the dock
            // never gets half of it.
            if (!list->empty() && recordIn<amf::WBasicItem>((*list)[0]))
                if (auto why = checkItems(*list); !why) return why;
            // The expected shape is the pet at index 0 and, optionally, its clothing list at index
            // 1. handleReply dereferences the pet without a null test, so this rule must not be
            // loosened alone.
            if (isSetActive) {
                if (list->empty() || !recordIn<amf::WPet>((*list)[0])) return rt::Error{"the active pet reply holds no pet"};
                if (list->size() > 1) {
                    const auto* clothing = denseOf((*list)[1]);
                    if (!clothing) return rt::Error{"the active pet's clothing is no list"};
                    if (auto why = checkItems(*clothing); !why) return why;
                }
            }
            // handleReply copies the result of recordIn for each element straight into the list of
            // pets; this loop is what keeps null pointers out of it.
            if (isGetPets)
                for (const auto& element : *list)
                    if (!recordIn<amf::WPet>(element)) return rt::Error{"the pet list holds something that is no pet"};
        }
    }
    // Checked whatever the target is, because handleReply hands events to the pets and the dock
    // for any target.
    if (const R::Value events = reply.member("events"); present(events)) {
        const auto* list = denseOf(events);
        if (!list) return rt::Error{"events is no list"};
        for (const auto& e : *list) {
            if (unknownRecord(e)) return rt::Error{"an event names an unknown record"};
            if (!e.object()) return rt::Error{"an event is no record"};
            // An item event may come without an item; an id is demanded only when it carries one.
            if (auto item = recordIn<amf::WBasicItemEvent>(e); item && item->item() && !hasField(e.member("item"), "id"))
                return rt::Error{"an item event's item lacks its id"};
        }
    }
    return {};
}

// Accepts a reply without "user", for which handleReply has almost nothing to apply. With a user,
// its id must be there and not empty.
CheckResult checkWebReply(const Value& reply) {
    auto it = reply.find("user");
    if (it == reply.end()) return {};
    const Value& user = *it;
    if (!user.is_object()) return rt::Error{"user is no element"};
    // A missing id and an empty one both give "", so one emptiness test covers the two cases.
    auto idOf = [](const Value& node) { return L::text(L::member(node, "id")).value_or(""); };
    if (idOf(user).empty()) return rt::Error{"user lacks its id"};
    // Each of these lists may be missing, but one that is present must be an array of objects. The
    // steps in handleReply take the first element or walk the list on that condition.
    for (const char* name : {"nimbet", "mynimbet", "friend", "itemgroup", "room", "digsAvailable", "backdrop",
                             "colourSettings", "apUserStatus"}) {
        const Value* list = L::member(user, name);
        if (!list) continue;
        if (!list->is_array()) return rt::Error{std::string(name) + " is no element list"};
        for (const auto& node : *list) {
            if (!node.is_object()) return rt::Error{std::string(name) + " holds something that is no element"};
            const std::string kind = name;
            // Pets and friends need an id of their own. The other kinds, such as "room" or
            // "digsAvailable", only have to be objects.
            if ((kind == "nimbet" || kind == "mynimbet" || kind == "friend") && idOf(node).empty())
                return rt::Error{kind + " lacks its id"};
            if (kind == "itemgroup") {
                // A group without "item" is accepted; when the list is there, a single item
                // without an id refuses the whole reply.
                if (const Value* items = L::member(node, "item")) {
                    if (!items->is_array()) return rt::Error{"itemgroup item is no element list"};
                    for (const auto& item : *items)
                        if (!item.is_object() || idOf(item).empty()) return rt::Error{"an item lacks its id"};
                }
            }
        }
    }
    return {};
}

// ---- device replies ---------------------------------------------------

AMFResponseHandler::AMFResponseHandler(ModelService& service) : service_(service) {
    // checkForOfflineModel has two overloads, so the cast picks the one that takes an event. The
    // removal in the destructor has to name the same overload to match this subscription.
    if (auto transport = ServiceUtilityAccessor::TRANSPORT_HTTP_SERVICE)
        transport->addEventListener(LoginReceivedEvent::LOGIN_SUCCEEDED_EVENT,
                                    rt::Callback(this, static_cast<void (AMFResponseHandler::*)(rt::Event&)>(
                                                           &AMFResponseHandler::checkForOfflineModel)));
}

AMFResponseHandler::~AMFResponseHandler() {
    if (auto transport = ServiceUtilityAccessor::TRANSPORT_HTTP_SERVICE) {
        transport->removeEventListener(LoginReceivedEvent::LOGIN_SUCCEEDED_EVENT,
                                       rt::Callback(this, static_cast<void (AMFResponseHandler::*)(rt::Event&)>(
                                                              &AMFResponseHandler::checkForOfflineModel)));
        // The constructor does not add this listener, but it is removed here too, so that the
        // transport is not left with a callback into a destroyed handler.
        transport->removeEventListener(TransportHTTPEvent::RECEIVE_COMPLETED,
                                       rt::Callback(this, &AMFResponseHandler::receiveAllAMFEvents));
    }
}

void AMFResponseHandler::receiveAllAMFEvents(rt::Event& e) {
    auto* event = dynamic_cast<TransportHTTPEvent*>(&e);
    // A transport event without a remote-object attachment is ignored silently; it is not an error
    // to report.
    if (!event || event->amfAttachment().isUndefined()) return;
    // An event without a request gives an empty target. The steps tied to a target are then
    // skipped, while user, item list and events are still applied.
    handleReply(event->request() ? event->request()->requestTarget() : std::string(), event->amfAttachment());
}

void AMFResponseHandler::handleReply(const std::string& target, const R::Value& reply) {
    if (!reply.object()) return;
    // Must stay ahead of the first model change: the steps below have no way to undo what an
    // earlier step did.
    if (auto checked = checkDeviceReply(target, reply); !checked) {
        base::Report::ERROR(*this, base::Report::SEV_4_ERROR(),
                            "ModelService: a reply to " + (target.empty() ? std::string("(unknown)") : target) +
                                " was not applied: " + checked.error().describe());
        return;
    }
    const bool isLoad = contains(target, "AccountService.load");
    auto pets = service_.petsCollection();
    auto dock = service_.dockItemsCollection();

    // 2. user
    if (auto user = recordIn<amf::WUser>(reply.member("user")); user && user->id() != 0) {
        // An exception here is reported and the later steps still run. writeUserRow comes after
        // the update because it reads the name and tier from the user model, not from the reply;
        // if the update throws, no row is written.
        try {
            service_.userModel()->updateOnHttpResponse(*user, isLoad);
            if (isLoad) writeUserRow();
        } catch (const std::exception& e) {
            base::Report::ERROR(*this, base::Report::SEV_3_ERROR(),
                                "Can't update user data (money, etc.) in ModelService, error:" + describe(e));
        }
    }
    const R::Value result = reply.member("result");
    const auto* list = denseOf(result);
    auto itemsOf = [](const std::vector<R::Value>& values) {
        std::vector<std::shared_ptr<amf::WBasicItem>> items;
        for (const auto& v : values)
            if (auto item = recordIn<amf::WBasicItem>(v)) items.push_back(item);
        return items;
    };
    // 3. the load reply's pet, configuration and clothing
    if (isLoad && list && !list->empty()) {
        // Pet and clothing are collected first and applied together after the loop, so their order
        // in the list does not matter. If a kind occurs twice, the later one wins. The
        // configuration is set as soon as it is met.
        std::shared_ptr<amf::WPet> pet;
        // Stays unset when the reply has no recognisable clothing list, which is distinct from an
        // empty list. An empty nested list also leaves it unset here, since there is no first item
        // to recognise it by.
        std::optional<std::vector<std::shared_ptr<amf::WBasicItem>>> clothing;
        for (const auto& element : *list) {
            if (auto p = recordIn<amf::WPet>(element)) {
                pet = p;
            } else if (auto config = recordIn<amf::WConfig>(element)) {
                service_.setWConfig(config);
            } else if (const auto* inner = denseOf(element);
                       inner && !inner->empty() && recordIn<amf::WBasicItem>((*inner)[0])) {
                clothing = itemsOf(*inner);
            }
        }
        if (pet && pets) pets->updateOnHttpResponse(std::vector<std::shared_ptr<amf::WPet>>{pet}, pet->active(), clothing);
    }
    // 4. the active pet
    if (contains(target, "PetService.setActivePet") && list && !list->empty() && pets) {
        // Cannot be null here: checkDeviceReply refuses a setActivePet reply whose first element
        // is no pet.
        auto pet = recordIn<amf::WPet>((*list)[0]);
        std::optional<std::vector<std::shared_ptr<amf::WBasicItem>>> clothing;
        // Here the position tells what the list is, so an empty second element gives an empty
        // clothing list, whereas a reply with the pet alone leaves clothing unset.
        if (list->size() > 1)
            if (const auto* inner = denseOf((*list)[1])) clothing = itemsOf(*inner);
        pets->updateOnHttpResponse(std::vector<std::shared_ptr<amf::WPet>>{pet}, pet->active(), clothing);
    }
    // 5. the user's pets
    if (contains(target, "PetService.getPets") && list && pets) {
        std::vector<std::shared_ptr<amf::WPet>> all;
        for (const auto& element : *list) all.push_back(recordIn<amf::WPet>(element));
        pets->updateOnHttpResponse(all, false);
    }
    // Keeps the objects that carry a record and drops plain ones without a class name, which pass
    // the check. The same list serves the pets in step 6 and the dock and clothing in step 8,
    // after the item list has filled the dock.
    std::vector<std::shared_ptr<R::Record>> events;
    if (const auto* eventList = denseOf(reply.member("events")))
        for (const auto& e : *eventList)
            if (auto* o = e.object(); o && o->record) events.push_back(o->record);
    // 6. pet events
    if (!events.empty() && pets) pets->updatePetOnAMFEvents(events);
    // 7. item lists
    if (list && !list->empty() && recordIn<amf::WBasicItem>((*list)[0]) && dock) dock->populateOnAMFResponse(itemsOf(*list));
    // 8. item events
    if (!events.empty()) {
        if (dock) dock->updateOnAMFEvents(events);
        if (pets) pets->updateClothingOnAMFEvents(events);
    }
}

// Does nothing unless this is a device with local storage and the transport's user id is a decimal
// integer. The row is keyed by that id, not by the id in the user model, and checkForOfflineModel
// looks it up by the same one; change the key in both places or neither.
void AMFResponseHandler::writeUserRow() {
    auto device = ServiceUtilityAccessor::DEVICE_DATA_SERVICE;
    auto storage = ServiceUtilityAccessor::LOCAL_STORAGE_SERVICE;
    auto transport = ServiceUtilityAccessor::TRANSPORT_HTTP_SERVICE;
    if (!device || !device->isDevice() || !storage || !transport) return;
    auto userId = decimalUserId(transport->userId());
    if (!userId) return;
    auto user = service_.userModel();
    SerialRowWriter::Parameters params{
        {"userId", *userId}, {"username", user->name()}, {"tier", std::int64_t{user->tier()}}};
    userRowWriter().write(storage, std::move(params), [this](const char* text) { base::Report::TRACE_INFO(*this, text); });
}

void AMFResponseHandler::checkForOfflineModel(rt::Event&) { checkForOfflineModel(); }

void AMFResponseHandler::checkForOfflineModel() {
    auto device = ServiceUtilityAccessor::DEVICE_DATA_SERVICE;
    // With the network available nothing is read, so stored rows do not overwrite the models in
    // that case.
    if (!device || device->isNetworkAvailable()) return;
    auto transport = ServiceUtilityAccessor::TRANSPORT_HTTP_SERVICE;
    auto userId = transport ? decimalUserId(transport->userId()) : std::nullopt;
    if (!userId) {
        base::Report::TRACE_INFO(*this, "offline model: no user id of this session, nothing read");
        return;
    }
    readOfflineRows(*userId);
}

void AMFResponseHandler::readOfflineRows(std::int64_t userId) {
    auto storage = ServiceUtilityAccessor::LOCAL_STORAGE_SERVICE;
    if (!storage) return;
    using Row = rt::sql::Row;
    // Turns a column into a remoting value of the matching kind. A column that is missing or of
    // another type gives an undefined value instead of an error.
    auto number = [](const Row& row, const char* column) -> R::Value {
        auto it = row.find(column);
        if (it == row.end()) return R::Value();
        if (auto* i = std::get_if<std::int64_t>(&it->second)) return R::Value(static_cast<int>(*i));
        if (auto* d = std::get_if<double>(&it->second)) return R::Value(*d);
        if (auto* s = std::get_if<std::string>(&it->second)) return R::Value(*s);
        return R::Value();
    };
    const SerialRowWriter::Parameters params{{"userId", userId}};
    ModelService* service = &service_;
    // The callbacks hold weak references, so a query in progress keeps no model alive, and a
    // result that comes after its model is gone is dropped.
    std::weak_ptr<PetsCollection> pets = service_.petsCollection();
    std::weak_ptr<UserModel> users = service_.userModel();
    // The tables may not exist yet on this device.
    storage->executeSQLStatement(petInfoTable().create, std::nullopt);
    storage->executeSQLStatement(userInfoTable().create, std::nullopt);
    storage->executeSQLStatement(
        petInfoTable().select, params,
        [pets, number](std::shared_ptr<const localStorageService::ISQLResultProxy> result) {
            auto held = pets.lock();
            // A failed or empty query leaves the model as it was; a device that has stored nothing
            // yet ends here.
            if (!held || !result || !result->data() || result->data()->empty()) return;
            const Row& row = result->data()->front();
            auto pet = std::make_shared<amf::WPet>();
            // The table holds the current pet and has no column for this field, so it is set by
            // hand.
            pet->setField("active", R::Value(true));
            pet->setField("classId", number(row, "petClassId"));
            pet->setField("id", number(row, "petId"));
            pet->setField("name", number(row, "petName"));
            pet->setField("happiness", number(row, "happiness"));
            pet->setField("health", number(row, "health"));
            pet->setField("hunger", number(row, "hunger"));
            pet->setField("skeletonId", number(row, "skeletonId"));
            if (auto* model = ModelService::getInstance())
                model->traceOut("(checkForOfflineModel) the offline pet " + std::to_string(pet->id()) + " is the current pet");
            held->updateOnHttpResponse(std::vector<std::shared_ptr<amf::WPet>>{pet}, true);
        });
    storage->executeSQLStatement(
        userInfoTable().select, params,
        [users, number, service](std::shared_ptr<const localStorageService::ISQLResultProxy> result) {
            auto held = users.lock();
            if (!held || !result || !result->data() || result->data()->empty()) return;
            const Row& row = result->data()->front();
            amf::WUser user;
            user.setField("id", number(row, "userId"));
            user.setField("name", number(row, "username"));
            user.setField("tier", number(row, "tier"));
            // The user table stores id, name and tier but no money, so the field gets a fixed -1
            // in place of a stored amount.
            user.setField("money", R::Value(-1));
            // The plain pointer is compared before it is used: traceOut is called only if this
            // service is still the current instance.
            if (service == ModelService::getInstance())
                service->traceOut("(checkForOfflineModel) the offline user " + std::to_string(user.id()) + " is the user");
            // The true is the argument that a load reply passes too, so the stored user is applied
            // in the same way as one from AccountService.load.
            held->updateOnHttpResponse(user, true);
        });
}

// ---- web commands -----------------------------------------------------

int HttpServiceProxy::getUserId() {
    // Once the id is something other than -1 it is kept, and a later change in the user model is
    // not seen; setUserId replaces it. Without a service or user model the result is -1 and the
    // next call asks again.
    if (userId_ == -1)
        if (auto* service = ModelService::getInstance())
            if (auto user = service->getUserModel()) userId_ = user->id();
    return userId_;
}

bool HttpServiceProxy::hasPlaceholder(const std::string& command) {
    return contains(command, "{user_id}") || contains(command, "{pet_id}") || contains(command, "{backpack}");
}

namespace {
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement is never scanned again and the
    // loop ends even if it contained the placeholder. With pet 42, "Items({pet_id},15)" is changed
    // at position 6 to "Items(42,15)" and the search resumes at 8.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}
}  // namespace

std::string HttpServiceProxy::substituteDummies(std::string command) {
    if (contains(command, "{user_id}")) replaceAll(command, "{user_id}", std::to_string(getUserId()));
    if (contains(command, "{pet_id}")) {
        auto* service = ModelService::getInstance();
        auto pets = service ? service->getPetsCollection() : nullptr;
        auto pet = pets ? pets->currentPet() : nullptr;
        // With pet 7 and backpack 31, "GetContainerContent({pet_id},{backpack})" becomes
        // "GetContainerContent(7,31)". Without a current pet the placeholders stay, which
        // makeHttpCall takes as the sign not to send.
        if (pet) {
            replaceAll(command, "{pet_id}", std::to_string(pet->id()));
            replaceAll(command, "{backpack}", std::to_string(pet->backpack()));
        }
    }
    return command;
}

bool HttpServiceProxy::makeHttpCall(std::string command, bool substitute) {
    if (substitute) command = substituteDummies(std::move(command));
    auto* service = ModelService::getInstance();
    // Tested after the substitution and also when none was asked for, so a raw template passed
    // with substitute false is held back too.
    if (hasPlaceholder(command)) {
        // Without a current pet there is nothing to ask for.
        if (service) base::Report::TRACE_INFO(*service, "not sent, a placeholder is left:", command);
        return false;
    }
    auto transport = ServiceUtilityAccessor::TRANSPORT_HTTP_SERVICE;
    auto object = transport ? std::dynamic_pointer_cast<transportHTTPService::ITransportHTTPServiceObject>(
                                  transport->serviceObject())
                            : nullptr;
    // No transport, or a service object of another type, gives false with nothing sent and nothing
    // kept.
    if (!object) return false;
    // The object delivers the reply: it is kept until it has answered (a
    // request that times out is answered by nobody and stays until the
    // service goes).
    inFlight_.push_back(object);
    // The callback captures the plain pointer, not the shared one: an object whose own listener
    // held a shared pointer to it would keep itself alive.
    auto* raw = object.get();
    auto release = rt::Callback::fromFunction([raw](rt::Event&) {
        // The release is posted to the event loop because the callback runs while the object is
        // still delivering its event; dropping the last reference at that point could destroy it
        // in the middle of the call.
        rt::EventLoop::current().post([raw] {
            std::erase_if(inFlight_, [raw](const auto& held) { return held.get() == raw; });
        });
    });
    // Both listeners are added before makeRequest, so an answer or error that comes at once still
    // releases the object.
    object->addEventListener(TransportHTTPEvent::RECEIVE_COMPLETED, release);
    object->addEventListener(TransportHTTPEvent::SEND_ERROR, release);
    object->makeRequest(TARGET, command, false);
    return true;
}

// ---- web replies ------------------------------------------------------

void HttpResponseHandler::receiveAllHttpEvents(rt::Event& e) {
    auto* event = dynamic_cast<TransportHTTPEvent*>(&e);
    if (!event) return;
    const Value& reply = event->getAttachment();
    std::string query;
    // The query comes from the request when the event has one, otherwise from the reply's own
    // "request" field; with neither it stays empty and the reply is not taken for an init reply.
    if (event->request()) query = event->request()->requestQuery();
    else if (auto q = L::text(L::member(reply, "request"))) query = *q;
    handleReply(reply, query);
}

void HttpResponseHandler::handleReply(const Value& reply, const std::string& query) {
    // 1. plain text
    if (!reply.is_object()) return;
    // 2. init replies
    const bool isInit = contains(query, "Init(");
    // Set before the check, so initReceived() turns true even for an init reply that is then
    // refused.
    if (isInit) initReceived_ = true;
    if (auto checked = checkWebReply(reply); !checked) {
        base::Report::ERROR(*this, base::Report::SEV_4_ERROR(),
                            "ModelService: a reply to " + query + " was not applied: " + checked.error().describe());
        return;
    }
    // May be null after a successful check, since a reply without a user is accepted; an init
    // reply in that state is reported below, any other ends silently.
    const Value* user = L::member(reply, "user");
    auto users = service_.userModel();
    // 3. user
    if (user && L::text(L::member(*user, "id")).value_or("") != "") {
        try {
            users->updateOnHttpResponse(*user, isInit);
        } catch (const std::exception& e) {
            base::Report::ERROR(*this, base::Report::SEV_3_ERROR(),
                                "Can't update user data (money, etc.) in ModelService, error:" + describe(e));
        }
    }
    // 4. init: backdrop and colours
    if (isInit) {
        if (user) {
            // Runs after the general user update and outside its try block, so a failure reported
            // there does not keep the backdrop and colours from being set.
            users->setBackdropFromObject(*user);
            users->setColorSchemesFromObject(*user);
        } else {
            base::Report::ERROR(*this, base::Report::SEV_3_ERROR(),
                                "Can't update user data for 'Init' call in ModelService, error:no user in the reply");
        }
    }
    if (!user) return;
    auto pets = service_.petsCollection();
    // Returns a copy of the named list, and an empty one when the user has no such list, so the
    // steps below need only test for emptiness.
    auto list = [&](const char* name) -> std::vector<Value> {
        const Value* l = L::member(*user, name);
        return l && l->is_array() ? std::vector<Value>(l->begin(), l->end()) : std::vector<Value>{};
    };
    auto textOf = [](const Value& node, const char* key) { return L::text(L::member(node, key)).value_or(""); };
    // 5. the current pet, and the host's user model
    if (auto current = list("nimbet"); !current.empty() && !textOf(current[0], "id").empty()) {
        try {
            // The collection is updated before the host is told; if the update throws, the host is
            // not told either. The host gets the values of the first pet only, with the money
            // taken from the user.
            pets->updateOnHttpResponse(current, true);
            service_.pusher().updateHostUserModel(this, textOf(current[0], "happiness"), textOf(current[0], "health"),
                                                  textOf(current[0], "hunger"), textOf(*user, "money"));
        } catch (const std::exception& e) {
            base::Report::ERROR(*this, base::Report::SEV_3_ERROR(),
                                "Can't update pet's data (happiness, etc.) in ModelService or in the old host, error:" +
                                    describe(e));
        }
    }
    // 6. the other pets
    if (auto others = list("mynimbet"); !others.empty()) {
        try {
            // The false marks these as not the current pet, in contrast to the call in step 5.
            pets->updateOnHttpResponse(others, false);
        } catch (const std::exception& e) {
            base::Report::ERROR(*this, base::Report::SEV_3_ERROR(),
                                "Can't create mynimbet (not active user's pets) in ModelService, error:" + describe(e));
        }
    }
    // 7. friends
    if (!list("friend").empty()) {
        try {
            // The collection may be absent; the host's friends list is updated even then.
            if (auto friends = service_.friendsCollection()) friends->setDataFromXML(*user, true);
            service_.pusher().updateHost_friendsList(user);
        } catch (const std::exception& e) {
            base::Report::ERROR(*this, base::Report::SEV_3_ERROR(),
                                "Can't update friend's list in ModelService, error:" + describe(e));
        }
    }
    // 8, 9. digs: the room's first, then the user's own
    auto takeDigs = [&](const Value* digs) {
        if (!digs) return;
        // An absent or empty value leaves the model's count alone, while text that is not a whole
        // number counts as 0.
        auto value = [&](const char* key) -> std::optional<std::uint32_t> {
            auto t = textOf(*digs, key);
            if (t.empty()) return std::nullopt;
            return static_cast<std::uint32_t>(L::wholeNumberOf(t).value_or(0));
        };
        if (auto v = value("regular")) users->setAdventureParkRegularDigs(*v);
        if (auto v = value("bonus")) users->setAdventureParkBonusDigs(*v);
        if (auto v = value("total")) users->setAdventureParkDigs(*v);
    };
    auto first = [](const Value& node, const char* name) -> const Value* {
        const Value* l = L::member(node, name);
        return l && l->is_array() && !l->empty() ? &(*l)[0] : nullptr;
    };
    // The order matters, as the second call overwrites the first: with regular 3 in the room and
    // regular 5 at the user the model ends at 5. A count the user's own entry lacks keeps the
    // room's value.
    if (const Value* room = first(*user, "room")) takeDigs(first(*room, "digsAvailable"));
    takeDigs(first(*user, "digsAvailable"));
    // 10. the dock, then the host's dock
    if (const Value* groups = L::member(*user, "itemgroup")) {
        try {
            service_.dockItemsCollection()->updateOnHttpResponse(*groups);
        } catch (const std::exception& e) {
            base::Report::ERROR(*this, base::Report::SEV_3_ERROR(), "Can't update doc items in ModelService, error:" +
                                                                         describe(e));
            // Leaves before the host's dock is touched, so the host is not told of items that the
            // dock collection failed to take.
            return;
        }
        try {
            const bool allRequested = service_.bridge().checkIfAllItemsRequestedFromServer();
            // The host's dock is fed from the reply's source text, not from the parsed groups;
            // without "responseSource" only the dock collection has changed.
            if (auto source = L::text(L::member(reply, "responseSource"))) {
                // A reply to an items command goes to the host as a full list, and only while the
                // bridge does not report that all items were requested. A reply to any other
                // command is passed on as an addition or removal, whatever the bridge reports.
                if (contains(query, "Items(")) {
                    if (!allRequested) service_.pusher().updateHostDock_onGetAllItems_viaXML(*source);
                } else {
                    service_.pusher().updateHostDock_onAddRemoveItems_viaXML(*source);
                }
            }
        } catch (const std::exception& e) {
            base::Report::ERROR(*this, base::Report::SEV_3_ERROR(),
                                "Can't update doc items in ModelService or in the old host, error:" + describe(e));
        }
    }
}

}  // namespace services::modelService
