/*
 * Works out how large a screen the game lays itself out on, and paints what lies around or under
 * that area. The size comes from the stage, or from the device service when it reports a device;
 * coverStageBeyondScreen then compares it with the real stage and fills the strips left over. The
 * dim functions ignore that size and map the stage's corners into the owner's own coordinates.
 * Painting clears the given graphics first, so a repeated call replaces the old shapes.
 */
#include "subApplications/quarklab/app/screens/ScreenFacts.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/events/Event.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"
#include "subApplications/quarklab/app/ServiceUtilityAccessor.hpp"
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
        // The stage size set above stays as the answer when the service is absent or reports no
        // device. With neither a stage nor a device, width and height remain 0.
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
    // The stage's corners where the game stands: the launcher may have put
    // the screen in the middle of a wider stage.
    rt::Point a{0, 0}, b{double(stage->stageWidth()), double(stage->stageHeight())};
    if (game.stage()) {
        a = game.globalToLocal(a);
        b = game.globalToLocal(b);
    }
    const double w = screen.width, h = screen.height;
    g.beginFill(BACKDROP_BOTTOM_COLOR);
    // Up to four strips, none overlapping: the side strips take the full stage height, the top and
    // bottom ones only the span between them. With a 1080 x 1920 screen, a 1080 x 2040 stage and
    // the unscaled game at y = 60, a.y is -60 and b.y 1980, giving one strip 60 high above and one
    // 60 high from y = 1920.
    if (a.x < 0) g.drawRect(a.x, a.y, -a.x, b.y - a.y);
    if (b.x > w) g.drawRect(w, a.y, b.x - w, b.y - a.y);
    const double left = std::max(a.x, 0.0), right = std::min(b.x, w);
    if (a.y < 0 && right > left) g.drawRect(left, a.y, right - left, -a.y);
    if (b.y > h && right > left) g.drawRect(left, h, right - left, b.y - h);
    g.endFill();
}

void drawStageDim(rt::Graphics& graphics, const rt::DisplayObject& owner, std::uint32_t colour, double alpha,
                  double width, double height) {
    graphics.clear();
    graphics.beginFill(colour, alpha);
    if (const auto* stage = owner.stage()) {
        const rt::Point a = owner.globalToLocal({0, 0});
        const rt::Point b = owner.globalToLocal({double(stage->stageWidth()), double(stage->stageHeight())});
        // The minimum and the absolute differences keep the rectangle's size positive even if the
        // owner is mirrored and its corners come back swapped.
        graphics.drawRect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    } else {
        graphics.drawRect(0, 0, width, height);
    }
    graphics.endFill();
}

void keepStageDim(rt::Graphics& graphics, rt::DisplayObject& owner, std::uint32_t colour, double alpha, double width,
                  double height) {
    drawStageDim(graphics, owner, colour, alpha, width, height);
    // The listener lives on `owner`, which holds `graphics`: both outlive it.
    owner.addEventListener(rt::Event::ADDED_TO_STAGE,
                           rt::Callback::fromFunction([&graphics, &owner, colour, alpha, width, height](rt::Event&) {
                               drawStageDim(graphics, owner, colour, alpha, width, height);
                           }));
}

} // namespace quarklab
