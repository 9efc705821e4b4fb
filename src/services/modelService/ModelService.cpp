/*
 * Builds the models at init, connects them to the reply source the mode calls for and hands them
 * out through getters. On a device the transport's replies go to the AMF handler; on the web they
 * go to the HTTP handler, and getters that find a model empty fill it from the host bridge. The
 * models' events come back through proxyDispatchEvent, which sends them on from the service. init
 * has to run before the models are used, since it creates bridge_ and the collections that
 * fillSeams links. makeItemsCall sends nothing until the HTTP handler reports the init reply.
 */
#include "services/modelService/ModelService.hpp"

#include <algorithm>
#include <cstdlib>

#include "base/Report.hpp"
#include "contracts/ICore.hpp"
#include "runtime/data/LenientNumber.hpp"
#include "services/modelService/LenientValues.hpp"
#include "services/modelService/ServiceUtilityAccessor.hpp"
#include "services/modelService/cache/FilePaths.hpp"
#include "services/modelService/events/ModelEvents.hpp"
#include "services/modelService/handlers/LocalRows.hpp"
#include "services/transportService/events/TransportHTTPEvent.hpp"

namespace services::modelService {

using hostBridgeService::interfaces::IHostBridgeService;
using transportHTTPService::events::TransportHTTPEvent;

ModelService::ModelService() : ServiceBase(typeid(ModelService)) {
    setServiceVersion(VERSION_TEXT);
    amf::registerRecordAliases();
    instance_ = this;
}

// The listeners and poll timers go first because their callbacks hold raw pointers to this service
// and its handler. The shared state is reset only while this object is still the registered
// instance; if a later service has taken instance_ over, that state is left to it.
ModelService::~ModelService() {
    unsubscribe();
    polls_.clear();
    if (instance_ == this) {
        instance_ = nullptr;
        HttpServiceProxy::resetForTesting();
        cache::FilePaths::setCore(nullptr);
        cache::CacheCollection::getInstance().clear();
    }
}

void ModelService::unsubscribe() {
    if (waitingForContent_) {
        waitingForContent_ = false;
        if (core::ICore* core = coreRef())
            core->removeEventListener(core->ALL_CORE_CONTENT_LOADED_EVENT(),
                                      rt::Callback(this, &ModelService::onAllCoreContentLoaded));
    }
    // The callback is bound to the handler's address, so httpHandler_ must still exist here. It
    // does in the destructor, whose body runs before the members are destroyed.
    if (auto transport = ServiceUtilityAccessor::TRANSPORT_HTTP_SERVICE; transport && httpHandler_)
        transport->removeEventListener(TransportHTTPEvent::RECEIVE_COMPLETED,
                                       rt::Callback(httpHandler_.get(), &HttpResponseHandler::receiveAllHttpEvents));
    // Works on the bridge that was actually subscribed at init, not on what the accessor returns
    // now, so the listeners are taken off the right object even if the service was replaced
    // meanwhile.
    if (subscribedBridge_) {
        subscribedBridge_->removeEventListener(IHostBridgeService::CONNECTED,
                                               rt::Callback(this, &ModelService::onBridgeConnected));
        subscribedBridge_->removeEventListener(IHostBridgeService::RECONNECTED,
                                               rt::Callback(this, &ModelService::onBridgeConnected));
        subscribedBridge_.reset();
    }
}

ModelService* ModelService::getInstance() { return instance_; }

// Without a core every configuration value reads as absent, so callers fall back to their
// defaults: web mode, no debug mode, the built-in poll limit.
std::optional<std::string> ModelService::flashVar(const char* key) const {
    core::ICore* core = coreRef();
    return core ? core->getFlashVar(key) : std::nullopt;
}

void ModelService::init() {
    // The icon cache's addresses use the core's asset folders; item records
    // with their own type id take their addresses from it.
    cache::FilePaths::setCore(coreRef());
    // These functions capture nothing, so they stay callable after this service is gone; they
    // depend only on the static state of FilePaths.
    ItemModel::iconCache.itemIconUrl = [](int staticId, int typeId) {
        return cache::FilePaths::getItemIconUrl(staticId, typeId);
    };
    ItemModel::iconCache.itemFileUrl = [](int staticId) { return cache::FilePaths::getItemUrl(staticId); };

    // 1. Opens the shared remote-object connection when none is open yet.
    auto transport = ServiceUtilityAccessor::TRANSPORT_HTTP_SERVICE;
    if (transport) amfServiceObject_ = transport->amfServiceObject();

    // 2. True for the text "true" or a value equal to 1.
    auto mode = flashVar("isMobileOrTablet");
    // An absent value means web mode.
    isMobileOrTablet_ = false;
    if (mode) isMobileOrTablet_ = *mode == "true" || rt::readNumber(*mode) == 1.0;

    // 3. The models.
    wConfig_.reset();
    // The models keep this function, and it holds the service by raw pointer. A model may be
    // shared with outside holders, but it can announce events only as long as the service lives.
    auto dispatch = [this](serviceBase::ServiceEventBase& event) { proxyDispatchEvent(event); };
    petsCollection_ = std::make_shared<PetsCollection>(coreRef(), serviceName(), dispatch);
    dockItems_ = std::make_shared<DockItemsCollection>(coreRef(), serviceName(), dispatch);
    DockItemsCollection::setInstance(dockItems_);
    userModel_ = std::make_shared<UserModel>(coreRef(), serviceName(), dispatch);
    styleModel_ = std::make_shared<StyleModel>(coreRef(), serviceName(), dispatch);
    mapModel_ = std::make_shared<MapModel>(coreRef(), serviceName(), dispatch);
    loginModel_ = std::make_shared<LoginModel>();

    // 4. The host pusher, with the request cipher's key and token.
    auto bridgeSource = [] { return ServiceUtilityAccessor::HOST_BRIDGE_SERVICE; };
    // The proxies get a function instead of a bridge pointer, so each call of it yields the bridge
    // service registered at that moment, or null when there is none.
    bridge_ = std::make_unique<BridgeProxy>(isMobileOrTablet_, bridgeSource);
    pusher_ = std::make_unique<BridgeProxy_updateHost>(
        flashVar("key"), flashVar("token"), bridgeSource,
        [](const std::string& text, const std::string& key, const std::string& token) -> std::string {
            // The cipher is looked up when a reply is enciphered, not at init. Throwing when it is
            // missing means that no plain text is ever returned in place of an enciphered one.
            auto utility = ServiceUtilityAccessor::ENCYPTION_UTILITY;
            if (!utility) throw std::runtime_error("no encryption utility to encipher the reply for the old host");
            return utility->encrypt(text, key, token);
        });

    // 5. The reply handlers; the device one listens to the login event.
    httpHandler_ = std::make_unique<HttpResponseHandler>(*this);
    amfHandler_ = std::make_unique<AMFResponseHandler>(*this);

    // 6. The web-only models.
    hostDockModel_.reset();
    // On a device these four stay null, and so do the results of their getters; callers have to
    // check.
    if (!isMobileOrTablet_) {
        hostDockModel_ = std::make_shared<HostDockModel>(coreRef(), serviceName());
        friends_ = std::make_shared<FriendsCollection>();
        actions_ = std::make_shared<ActionsCollection>();
        rooms_ = std::make_shared<RoomsCollection>();
    }
    // Must follow the creation of bridge_ and of the collections: the seams take the bridge's raw
    // pointer and are stored in the collections.
    fillSeams();

    // 7. Subscriptions by mode.
    if (!isMobileOrTablet_) {
        if (transport)
            transport->addEventListener(TransportHTTPEvent::RECEIVE_COMPLETED,
                                        rt::Callback(httpHandler_.get(), &HttpResponseHandler::receiveAllHttpEvents));
        if (auto bridge = ServiceUtilityAccessor::HOST_BRIDGE_SERVICE) {
            if (auto bus = ServiceUtilityAccessor::EVENT_DISPATCHER_SERVICE)
                base::Report::TRACE_INFO(*this, "listening to the bridge's", IHostBridgeService::CONNECTED, "and",
                                         IHostBridgeService::RECONNECTED);
            bridge->addEventListener(IHostBridgeService::CONNECTED, rt::Callback(this, &ModelService::onBridgeConnected));
            bridge->addEventListener(IHostBridgeService::RECONNECTED,
                                     rt::Callback(this, &ModelService::onBridgeConnected));
            subscribedBridge_ = bridge;
        }
    } else if (transport) {
        const rt::Callback receive(amfHandler_.get(), &AMFResponseHandler::receiveAllAMFEvents);
        // Removing before adding leaves one registration of this handler even if it was already
        // listening, so a reply is not handled twice.
        transport->removeEventListener(TransportHTTPEvent::RECEIVE_COMPLETED, receive);
        transport->addEventListener(TransportHTTPEvent::RECEIVE_COMPLETED, receive);
    }
    // The transport logs in one stage earlier: a login that already ended
    // is read from its session now.
    amfHandler_->checkForOfflineModel();

    // 8. The first all-content-loaded announcement.
    if (core::ICore* core = coreRef()) {
        // Marks the listener as registered; onAllCoreContentLoaded and unsubscribe both test the
        // flag before removing it.
        waitingForContent_ = true;
        core->addEventListener(core->ALL_CORE_CONTENT_LOADED_EVENT(),
                               rt::Callback(this, &ModelService::onAllCoreContentLoaded));
    }
    // 9.
    ServiceBase::init();
}

// Gives the collections their access to the bridge and the transport as plain functions, so they
// need not know either class. The functions hold the raw pointer of bridge_, so replacing bridge_
// requires filling the seams again.
void ModelService::fillSeams() {
    BridgeProxy* bridge = bridge_.get();
    PetsHostSeam pets;
    pets.checkIfBridgeConnected = [bridge] { return bridge->checkIfBridgeConnected(); };
    pets.getCurrentPet = [bridge] { return bridge->getCurrentPet(); };
    pets.getPets = [bridge](int start, int count) { return bridge->getPets(start, count); };
    pets.getCurrentPetClothing = [bridge] { return bridge->getCurrentPetClothing().value_or(""); };
    petsCollection_->setHostSeam(std::move(pets));

    WorldHostSeam world;
    world.checkIfBridgeConnected = [bridge] { return bridge->checkIfBridgeConnected(); };
    world.getFriends = [bridge](int start, int count) { return bridge->getFriends(start, count); };
    world.getActions = [bridge](int start, int count) { return bridge->getActions(start, count); };
    world.getActionsSequencies = [bridge] { return bridge->getActionsSequencies(); };
    if (friends_) friends_->setHostSeam(world);
    if (actions_) actions_->setHostSeam(world);

    // The dock keeps this function, and a weak pointer stops it from keeping the pets alive. Pets
    // that are gone and a missing current pet both give no id.
    std::weak_ptr<PetsCollection> weakPets = petsCollection_;
    DockRequestSeam request;
    request.currentPetId = [weakPets]() -> std::optional<int> {
        auto held = weakPets.lock();
        auto current = held ? held->currentPetModel() : nullptr;
        return current ? std::optional<int>(current->id()) : std::nullopt;
    };
    request.checkIfAllItemsRequestedFromServer = [bridge] { return bridge->checkIfAllItemsRequestedFromServer(); };
    request.send = [this](const std::string& target, const std::string& command, std::function<void()> onCompleted) {
        auto transport = ServiceUtilityAccessor::TRANSPORT_HTTP_SERVICE;
        auto object = transport ? std::dynamic_pointer_cast<transportHTTPService::ITransportHTTPServiceObject>(
                                      transport->serviceObject())
                                : nullptr;
        // Covers a missing transport, a missing service object and one of another type.
        // onCompleted is then not called, so the dock must not count on an answer.
        if (!object) {
            base::Report::TRACE_INFO(*this, "the dock's item request is not sent: no form-post channel");
            return;
        }
        // Only the completion counts; a send error is ignored.
        auto done = std::make_shared<std::function<void()>>(std::move(onCompleted));
        // The listener is added before makeRequest so that a completion arriving during that call
        // is not missed.
        object->addEventListener(TransportHTTPEvent::RECEIVE_COMPLETED, rt::Callback::fromFunction([done](rt::Event&) {
                                     if (!*done) return;
                                     // The function is moved out and the holder emptied before the
                                     // call, so a second completion, or one raised from inside the
                                     // call, finds nothing to run.
                                     auto call = std::move(*done);
                                     *done = nullptr;
                                     call();
                                 }));
        // Keeps the request object alive after this function returns. A later request takes the
        // place of this one, releasing the service's hold on the earlier object.
        itemsRequest_ = object;
        object->makeRequest(target, command, false);
    };
    dockItems_->setRequestSeam(std::move(request));
}

void ModelService::onAllCoreContentLoaded(rt::Event&) {
    // Reacts to the first announcement only; a repeated one finds the flag cleared.
    if (!waitingForContent_) return;
    waitingForContent_ = false;
    if (core::ICore* core = coreRef())
        core->removeEventListener(core->ALL_CORE_CONTENT_LOADED_EVENT(),
                                  rt::Callback(this, &ModelService::onAllCoreContentLoaded));
    auto transport = ServiceUtilityAccessor::TRANSPORT_HTTP_SERVICE;
    // Without a password value, or before the login, no init call is sent from here; on a device
    // makeInitCall itself returns at once.
    if (isInLocalDebugMode() && transport && transport->loggedIn()) makeInitCall();
}

std::shared_ptr<interfaces::IUserModel> ModelService::getUserModel() {
    // An id of -1 marks a user not filled yet. If the bridge has no user to give, the id stays -1
    // and the next call asks again. The fill is not limited to the user: it also reloads pets and
    // dock.
    if (!isMobileOrTablet_ && userModel_ && userModel_->id() == -1) populateModels_viaBridge();
    return userModel_;
}

std::shared_ptr<interfaces::IPetsCollection> ModelService::getPetsCollection() {
    if (!isMobileOrTablet_ && petsCollection_ && petsCollection_->isEmpty()) populateModels_viaBridge();
    return petsCollection_;
}

std::shared_ptr<interfaces::IDockItemsCollection> ModelService::getDockItemsCollection() {
    if (!isMobileOrTablet_ && dockItems_ && dockItems_->size() == 0) populateModels_viaBridge();
    return dockItems_;
}

std::shared_ptr<interfaces::IActionsCollection> ModelService::getActionsCollection() {
    if (isMobileOrTablet_ || !actions_) return nullptr;
    // Called for its side effect: asking for the first ten entries lets the collection load them
    // from the host. The same holds for the friends below.
    if (actions_->isEmpty()) actions_->getItems(0, 10);
    return actions_;
}

std::shared_ptr<interfaces::IFriendsCollection> ModelService::getFriendsCollection() {
    if (isMobileOrTablet_ || !friends_) return nullptr;
    if (friends_->isEmpty()) friends_->getItems(0, 10);
    return friends_;
}

std::shared_ptr<interfaces::IPetModel> ModelService::getCurrentPet() {
    return petsCollection_ ? petsCollection_->currentPetModel() : nullptr;
}

// Items already retrieved are just announced again. Otherwise the type is recorded in the dock
// before the call, because the call itself carries no type.
void ModelService::requestItemsByType(int typeId) {
    if (!dockItems_) return;
    if (!dockItems_->hasRetrievedItems()) {
        dockItems_->setRequestedType(typeId);
        makeItemsCall(typeId);
    } else {
        dockItems_->dispatchItemsAvailable();
    }
}

void ModelService::clearCollectionOnUserLogout() {
    if (petsCollection_) petsCollection_->clear(true);
    if (dockItems_) dockItems_->clear();
}

// The type is ignored: the command asks for all dock items, and it goes out at most once, after
// the init reply has been received.
void ModelService::makeItemsCall(int) {
    if (!httpHandler_ || !httpHandler_->initReceived() || itemsCallMaid_) return;
    // Without a current pet nothing is asked, and a later request may ask.
    if (HttpServiceProxy::makeHttpCall(HttpServiceProxy::GET_ALL_DOCK_ITEMS, true)) itemsCallMaid_ = true;
}

void ModelService::populateModels_viaBridge() {
    // bridge_ is created in init after the user, pets and dock models, so once it exists these can
    // be used without a null check. friends_ and actions_ exist on the web only and are tested.
    if (!bridge_) return;
    if (auto user = bridge_->getUserModel()) userModel_->setDataFromObject(*user);
    bridge_->setAllPets(*petsCollection_);
    // The dock is emptied in either case. It is refilled from the host only while the full item
    // list has not been requested from the server; after that the server's reply is the source.
    dockItems_->clear();
    if (!bridge_->checkIfAllItemsRequestedFromServer()) bridge_->setAllItems(*dockItems_);
    if (friends_) friends_->getItems(0, 10);
    if (actions_) actions_->getItems(0, 10);
}

void ModelService::onBridgeConnected(rt::Event&) {
    if (bridge_->checkIfBridgeConnected()) {
        populateModels_viaBridge();
        return;
    }
    // Every event that finds the bridge unconnected polls on its own, for
    // a bounded time.
    int limitMs = BRIDGE_POLL_LIMIT_MS;
    if (auto text = flashVar("bridgePollLimitMs"))
        if (auto n = decimalUserId(*text); n && *n > 0 && *n < INT32_MAX) limitMs = static_cast<int>(*n);
    // The limit is cut to whole ticks, with at least one. The default gives 60000 / 200 = 300
    // ticks, a limit of 500 gives 2, and a limit of 50 gives 0, which is raised to 1.
    const int ticks = std::max(1, limitMs / BRIDGE_POLL_MS);
    auto timer = std::make_unique<rt::Timer>(BRIDGE_POLL_MS, ticks);
    rt::Timer* raw = timer.get();
    auto drop = [this, raw] {
        // Stopping at once prevents another tick before the posted removal runs. The removal only
        // compares the raw pointer with the held timers and does not follow it.
        raw->stop();
        // Dropped after this tick, outside the timer's own dispatch.
        rt::EventLoop::current().post([this, raw] {
            std::erase_if(polls_, [raw](const auto& t) { return t.get() == raw; });
        });
    };
    raw->addEventListener(rt::TimerEvent::TIMER, rt::Callback::fromFunction([this, drop](rt::Event&) {
                              if (!bridge_->checkIfBridgeConnected()) return;
                              // The poll is ended before the models are filled, so the fill
                              // happens once for this timer.
                              drop();
                              populateModels_viaBridge();
                          }));
    raw->addEventListener(rt::TimerEvent::TIMER_COMPLETE, rt::Callback::fromFunction([this, drop](rt::Event&) {
                              traceOut("(onBridgeConnected) the bridge did not connect; the poll ends");
                              drop();
                          }));
    raw->start();
    // Moving the owning pointer does not move the timer itself, so the raw pointer held by the
    // listeners stays valid.
    polls_.push_back(std::move(timer));
}

void ModelService::setWConfig(std::shared_ptr<amf::WConfig> record) {
    // Stored before the event is sent, so a listener that calls getWConfig already gets the new
    // record. The event takes wConfig_ because the parameter is empty after the move.
    wConfig_ = std::move(record);
    events::ModelEvent event(coreRef(), serviceName(), events::ModelEvent::CONFIG_READY, wConfig_);
    proxyDispatchEvent(event);
}

void ModelService::proxyDispatchEvent(serviceBase::ServiceEventBase& event) {
    traceOut("(proxyDispatchEvent) " + event.eventIdentifier());
    dispatchEvent(event);
}

bool ModelService::isInLocalDebugMode() const {
    auto password = flashVar("password");
    return password && !password->empty();
}

void ModelService::makeInitCall() {
    if (isMobileOrTablet_) return;
    // The world asked for is the session's: the user id is the one the
    // transport's login reports, never the configured one, so that no
    // setting can ask for another user's world.
    auto transport = ServiceUtilityAccessor::TRANSPORT_HTTP_SERVICE;
    const auto id = transport && transport->loggedIn() ? decimalUserId(transport->userId()) : std::nullopt;
    // The range is checked before the cast to int below: 2147483648, for example, would not fit
    // and is refused rather than changed into another user's id.
    if (!id || *id < INT32_MIN || *id > INT32_MAX) {
        base::Report::TRACE_INFO(*this, "the init call is not sent: the session reports no user id");
        return;
    }
    // The configured id is compared for the trace only. One that is not a decimal number also
    // counts as different.
    if (auto configured = flashVar("userId"); configured && decimalUserId(*configured) != id)
        base::Report::TRACE_INFO(*this, "the configured user id is not the session's; the session's is used");
    initCallUserId_ = static_cast<int>(*id);
    // The id has to be set before the command is sent, since the web commands take their user id
    // from the proxy.
    HttpServiceProxy::setUserId(*initCallUserId_);
    HttpServiceProxy::makeHttpCall(HttpServiceProxy::INIT, true);
}

}  // namespace services::modelService
