#include "services/modelService/ModelService.hpp"

#include <cstdlib>

#include "base/Report.hpp"
#include "contracts/ICore.hpp"
#include "services/modelService/LenientValues.hpp"
#include "services/modelService/ServiceUtilityAccessor.hpp"
#include "services/modelService/cache/FilePaths.hpp"
#include "services/modelService/events/ModelEvents.hpp"

namespace services::modelService {

ModelService::ModelService() : ServiceBase(typeid(ModelService)) {
    setServiceVersion(VERSION_TEXT);
    amf::registerRecordAliases();
    instance_ = this;
}

ModelService::~ModelService() {
    if (waitingForContent_) {
        if (core::ICore* core = coreRef())
            core->removeEventListener(core->ALL_CORE_CONTENT_LOADED_EVENT(),
                                      rt::Callback(this, &ModelService::onAllCoreContentLoaded));
    }
    if (instance_ == this) {
        instance_ = nullptr;
        cache::FilePaths::setCore(nullptr);
        cache::CacheCollection::getInstance().clear();
    }
}

ModelService* ModelService::getInstance() { return instance_; }

std::optional<std::string> ModelService::flashVar(const char* key) const {
    core::ICore* core = coreRef();
    return core ? core->getFlashVar(key) : std::nullopt;
}

void ModelService::init() {
    // The icon cache's addresses use the core's asset folders; item records
    // with their own type id take their addresses from it.
    cache::FilePaths::setCore(coreRef());
    ItemModel::iconCache.itemIconUrl = [](int staticId, int typeId) {
        return cache::FilePaths::getItemIconUrl(staticId, typeId);
    };
    ItemModel::iconCache.itemFileUrl = [](int staticId) { return cache::FilePaths::getItemUrl(staticId); };

    // Opens the shared remote-object connection when none is open yet.
    if (auto transport = ServiceUtilityAccessor::TRANSPORT_HTTP_SERVICE) amfServiceObject_ = transport->amfServiceObject();

    auto mode = flashVar("isMobileOrTablet");
    // True for the text "true" or a value equal to 1.
    isMobileOrTablet_ = false;
    if (mode) {
        char* end = nullptr;
        const double number = std::strtod(mode->c_str(), &end);
        isMobileOrTablet_ = *mode == "true" || (!mode->empty() && end && *end == '\0' && number == 1);
    }

    wConfig_.reset();
    auto dispatch = [this](serviceBase::ServiceEventBase& event) { proxyDispatchEvent(event); };
    userModel_ = std::make_shared<UserModel>(coreRef(), serviceName(), dispatch);
    loginModel_ = std::make_shared<LoginModel>();
    petsCollection_ = std::make_shared<PetsCollection>(coreRef(), serviceName(), dispatch);
    dockItems_ = std::make_shared<DockItemsCollection>(coreRef(), serviceName(), dispatch);
    DockItemsCollection::setInstance(dockItems_);
    std::weak_ptr<PetsCollection> pets = petsCollection_;
    DockRequestSeam request;
    request.currentPetId = [pets]() -> std::optional<int> {
        auto held = pets.lock();
        auto current = held ? held->currentPetModel() : nullptr;
        return current ? std::optional<int>(current->id()) : std::nullopt;
    };
    dockItems_->setRequestSeam(std::move(request));
    hostDockModel_.reset();
    if (!isMobileOrTablet_) hostDockModel_ = std::make_shared<HostDockModel>(coreRef(), serviceName());

    if (core::ICore* core = coreRef()) {
        waitingForContent_ = true;
        core->addEventListener(core->ALL_CORE_CONTENT_LOADED_EVENT(),
                               rt::Callback(this, &ModelService::onAllCoreContentLoaded));
    }
    ServiceBase::init();
}

void ModelService::onAllCoreContentLoaded(rt::Event&) {
    if (!waitingForContent_) return;
    waitingForContent_ = false;
    if (core::ICore* core = coreRef())
        core->removeEventListener(core->ALL_CORE_CONTENT_LOADED_EVENT(),
                                  rt::Callback(this, &ModelService::onAllCoreContentLoaded));
    auto transport = ServiceUtilityAccessor::TRANSPORT_HTTP_SERVICE;
    if (isInLocalDebugMode() && transport && transport->loggedIn()) makeInitCall();
}

void ModelService::setWConfig(std::shared_ptr<amf::WConfig> record) {
    wConfig_ = std::move(record);
    events::ModelEvent event(coreRef(), serviceName(), events::ModelEvent::CONFIG_READY, wConfig_);
    proxyDispatchEvent(event);
}

void ModelService::proxyDispatchEvent(serviceBase::ServiceEventBase& event) {
    base::Report::TRACE_INFO(*this, "dispatching", event.eventIdentifier());
    dispatchEvent(event);
}

bool ModelService::isInLocalDebugMode() const {
    auto password = flashVar("password");
    return password && !password->empty();
}

void ModelService::makeInitCall() {
    if (isMobileOrTablet_) return;
    rt::json::Value id;
    if (auto text = flashVar("userId")) id = *text;
    initCallUserId_ = lenient::wholeNumberOr0(id.is_null() ? nullptr : &id);
}

}  // namespace services::modelService
