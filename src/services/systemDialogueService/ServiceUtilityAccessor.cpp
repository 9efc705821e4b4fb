/*
 * Hands the core the list of shared dependency slots, empties those slots again, and works out how
 * large the screen is and where it starts, for the centring of popups. The slots are static, so
 * all users of the accessor see the same services, and a slot is null after clear.
 */
#include "services/systemDialogueService/ServiceUtilityAccessor.hpp"

#include <string>

#include "contracts/ICore.hpp"
#include "runtime/display/Stage.hpp"

namespace services::systemDialogueService {

base::AccessorSlots ServiceUtilityAccessor::slots() {
    return {
        DORVEL_ACCESSOR_SLOT(ASSET_LOADER_SERVICE),
        DORVEL_ACCESSOR_SLOT(FONT_SERVICE),
        DORVEL_ACCESSOR_SLOT(SYSTEM_DIALOGUE_SERVICE),
        base::plainAccessorSlot("TRANSPORT_HTTP_SERVICE", "services.transportHTTPService.interfaces::ITransportHTTPService",
                  "ITransportHTTPService", TRANSPORT_HTTP_SERVICE),
        DORVEL_ACCESSOR_SLOT(VIEW_SERVICE),
        DORVEL_ACCESSOR_SLOT(STRING_FORMATTING_UTILITY),
        DORVEL_ACCESSOR_SLOT(DEVICE_DATA_SERVICE),
    };
}

void ServiceUtilityAccessor::clear() {
    ASSET_LOADER_SERVICE.reset();
    FONT_SERVICE.reset();
    SYSTEM_DIALOGUE_SERVICE.reset();
    TRANSPORT_HTTP_SERVICE.reset();
    VIEW_SERVICE.reset();
    STRING_FORMATTING_UTILITY.reset();
    DEVICE_DATA_SERVICE.reset();
}

rt::Point ServiceUtilityAccessor::screenResolution(core::ICore* core) {
    if (DEVICE_DATA_SERVICE) return DEVICE_DATA_SERVICE->screenResolution();
    rt::DisplayObjectContainer* root = core ? core->parentLoader() : nullptr;
    // The cast of a null root gives null, so a missing core or loader falls through to the fixed
    // size.
    if (auto* launcher = dynamic_cast<core::ILauncherRoot*>(root)) return launcher->getScreenResolution();
    if (root && root->stage()) return rt::Point{double(root->stage()->stageWidth()), double(root->stage()->stageHeight())};
    // Equals the design size popups are scaled from, so their scale comes out as max(800 / 800,
    // 1232 / 1232) = 1.
    return rt::Point{800, 1232};
}

rt::Point ServiceUtilityAccessor::screenOrigin(core::ICore* core) {
    rt::DisplayObjectContainer* root = core ? core->parentLoader() : nullptr;
    if (root && root->stage()) return root->localToGlobal({0, 0});
    return {0, 0};
}

} // namespace services::systemDialogueService

DORVEL_REGISTER_ACCESSOR(services::systemDialogueService::ServiceUtilityAccessor);
