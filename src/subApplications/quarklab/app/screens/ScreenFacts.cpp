#include "subApplications/quarklab/app/screens/ScreenFacts.hpp"

#include <algorithm>

#include "runtime/display/Sprite.hpp"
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

void coverStageBeyondScreen(rt::Sprite& game) {
    auto& g = game.graphics();
    g.clear();
    const ScreenFacts screen = currentScreen();
    auto* stage = References::gameStage;
    if (!screen.device || !stage) return;
    const double w = stage->stageWidth(), h = stage->stageHeight();
    g.beginFill(BACKDROP_BOTTOM_COLOR);
    if (h > screen.height) g.drawRect(0, screen.height, w, h - screen.height);
    if (w > screen.width) g.drawRect(screen.width, 0, w - screen.width, std::min(h, screen.height));
    g.endFill();
}

} // namespace quarklab
