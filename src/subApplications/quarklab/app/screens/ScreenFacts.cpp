#include "subApplications/quarklab/app/screens/ScreenFacts.hpp"

#include "runtime/display/Stage.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"
#include "subApplications/quarklab/app/Quarklab.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

ScreenFacts currentScreen() {
    ScreenFacts s;
    if (auto* stage = References::gameStage) {
        s.width = stage->stageWidth();
        s.height = stage->stageHeight();
    }
    if (auto device = ServiceUtilityAccessor::DEVICE_DATA_SERVICE) {
        s.device = device->isDevice();
        if (s.device) {
            s.width = device->screenResolution().x;
            s.height = device->screenResolution().y;
        }
    }
    return s;
}

} // namespace quarklab
