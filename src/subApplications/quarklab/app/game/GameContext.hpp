#pragma once
// What the game screen and its view need of the game's services: pictures
// and sounds of the game's asset object, the screen, text styling, the
// player's inventory and level record, the question popup, the area
// screen's purchase hub and the effect player's asset group. The start
// fills it from the running game (makeGameContext); tests fill it directly.
// Every function may be left empty: the step that needs it is skipped.

#include <functional>
#include <memory>
#include <string>

#include "runtime/geom/Geom.hpp"
#include "runtime/media/BitmapData.hpp"
#include "subApplications/quarklab/app/comments/CommentsPanel.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"

namespace rt {
class Bitmap;
class Sound;
class TextField;
} // namespace rt
namespace utilities::gameComponentLibrary::interfaces {
class IMobileBoosterPurchase;
}
namespace core {
class ICore;
}

namespace quarklab {

struct GameContext {
    double screenWidth = 0;
    double screenHeight = 0;
    bool device = true;

    // A picture scaled from the asset map's design size to the screen with
    // bitmap scaling, its aspect kept or not; null when missing.
    std::function<rt::BitmapDataPtr(const std::string& name, bool keepAspect)> scaledPicture;
    // A picture's own pixels, unscaled; null when missing.
    std::function<rt::BitmapDataPtr(const std::string& name)> picture;
    std::function<std::shared_ptr<rt::Sound>(const std::string& soundId)> sound;
    // The text styler and the layout utility's text scaling.
    std::function<void(rt::TextField&)> styleText;
    std::function<void(rt::TextField&, rt::Point design, int fontSize)> scaleText;

    // The player's inventory.
    std::function<int(const std::string& item)> getConsumable;
    std::function<void(const std::string& item, int value, bool save)> setConsumable;
    // Takes one item (none when none is left); `done` runs once it is taken.
    std::function<void(const std::string& item, std::function<void()> done)> consume;
    std::function<void(const std::string& item, std::function<void()> bought, std::function<void()> failed)>
        buyConsumable;
    // Lowers the friends' bonus count of the current level's record by one
    // and saves the progress.
    std::function<void()> useLevelBonus;
    std::function<void()> stopLivesTimer;

    // The question popup ("Yes" runs `yes`, "No" only closes it), and the
    // closing of every popup shown.
    std::function<void(const std::string& message, const std::string& title, std::function<void()> yes)> question;
    std::function<void()> closePopups;
    // The area screen's purchase hub; null when there is none.
    std::function<std::shared_ptr<utilities::gameComponentLibrary::interfaces::IMobileBoosterPurchase>()>
        purchaseHub;
    std::function<void(const std::string& mapPath, int viewId, EffectAssetsLoaded done)> loadEffectAssets;

    CommentsEnvironment comments;
};

// The context of the running game (the game's asset object, services and
// player data, the screen controller's area screen); `core` gives the
// path prefix of the effect player's asset map.
GameContext makeGameContext(core::ICore* core);

// A bitmap of scaledPicture (smoothed); it shows nothing when the context
// has no pictures or the picture is missing.
std::shared_ptr<rt::Bitmap> scaledBitmap(const GameContext& context, const std::string& name, bool keepAspect = true);

} // namespace quarklab
