/*
 * Describes the view service's dependency slots to the accessor framework and looks modules up for
 * callers. The lookups share one path: the filled slot first, then the core by module name, then
 * null. The slots are static, so the whole process shares one set.
 */
#include "services/viewService/ServiceUtilityAccessor.hpp"

#include "contracts/ICore.hpp"

namespace services::viewService {

namespace {

template <class I>
std::shared_ptr<I> bound(const std::shared_ptr<I>& slot, core::ICore* core) {
    if (slot) return slot;
    if (!core) return nullptr;
    return std::dynamic_pointer_cast<I>(core->getInstanceByContentName(base::moduleNameFor<I>()));
}

} // namespace

// The lambda needs no capture because HOST_SERVICE is a static member.
base::AccessorSlots ServiceUtilityAccessor::slots() {
    // The bridge's interface is not part of this build: its slot is typed by
    // name and would hold the module as it is.
    base::AccessorSlot host{"HOST_SERVICE", "services.hostBridgeService.interfaces::IHostBridgeService",
                            "IHostBridgeService", [](const std::shared_ptr<base::IBase>& module) { HOST_SERVICE = module; }};
    return {DORVEL_ACCESSOR_SLOT(ASSET_LOADER_SERVICE), DORVEL_ACCESSOR_SLOT(DEVICE_DATA_SERVICE),
            DORVEL_ACCESSOR_SLOT(SYSTEM_DIALOGUE_SERVICE), DORVEL_ACCESSOR_SLOT(VIEW_SERVICE),
            DORVEL_ACCESSOR_SLOT(PARSER_UTILITY), std::move(host)};
}

// Pointers that the lookups already returned are copies and stay valid after this.
void ServiceUtilityAccessor::clear() {
    ASSET_LOADER_SERVICE.reset();
    DEVICE_DATA_SERVICE.reset();
    SYSTEM_DIALOGUE_SERVICE.reset();
    VIEW_SERVICE.reset();
    PARSER_UTILITY.reset();
    HOST_SERVICE.reset();
}

std::shared_ptr<assetLoaderService::IAssetLoaderService> ServiceUtilityAccessor::assetLoader(core::ICore* core) {
    return bound(ASSET_LOADER_SERVICE, core);
}

std::shared_ptr<deviceDataService::IDeviceDataService> ServiceUtilityAccessor::deviceData(core::ICore* core) {
    return bound(DEVICE_DATA_SERVICE, core);
}

std::shared_ptr<systemDialogueService::ISystemDialogueService> ServiceUtilityAccessor::dialogues(core::ICore* core) {
    return bound(SYSTEM_DIALOGUE_SERVICE, core);
}

std::shared_ptr<utilities::parserUtility::IParserUtility> ServiceUtilityAccessor::parser(core::ICore* core) {
    return bound(PARSER_UTILITY, core);
}

} // namespace services::viewService

DORVEL_REGISTER_ACCESSOR(services::viewService::ServiceUtilityAccessor);
