#pragma once
// What the engine needs of the game application that hosts it: the game
// screen (layers, number panel, dock, quit button, comments, host), the
// screen controller (result screen, purchases), the main asset group and
// the player's data. The game module implements it; tests and the
// simulator use the headless double (headless/HeadlessGame.hpp).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Result.hpp"

namespace rt {
class BitmapData;
class DisplayObjectContainer;
class Sound;
} // namespace rt

namespace quarklab {

class WinLoseConditionData;

// The effect player's own asset group once its map has been handled: the
// pictures and texts it holds by asset name. A file that failed to load is
// missing from it.
class IEffectAssets {
public:
    virtual ~IEffectAssets() = default;
    virtual std::shared_ptr<rt::BitmapData> picture(const std::string& assetName) = 0;
    virtual std::optional<std::string> text(const std::string& assetName) = 0;
    // Gives back everything the group loaded; it is not used again.
    virtual void release() = 0;
};

// The group, or why the map itself did not load.
using EffectAssetsAnswer = rt::Result<std::shared_ptr<IEffectAssets>, rt::Error>;
using EffectAssetsLoaded = std::function<void(EffectAssetsAnswer)>;

class IGameApplication {
public:
    virtual ~IGameApplication() = default;

    // --- main asset group ----------------------------------------------------
    // Cell and piece skins: the asset scaled to the screen (aspect kept,
    // bitmap scaling), shared by every user. nullptr when the group lacks it.
    virtual std::shared_ptr<rt::BitmapData> getScaledAsset(const std::string& assetName) = 0;
    // Blocker skins: the asset's own pixels, unscaled. nullptr when missing.
    virtual std::shared_ptr<rt::BitmapData> getAsset(const std::string& assetName) = 0;

    // --- game screen -----------------------------------------------------------
    // The layer of piece sprites (none in a headless run).
    virtual rt::DisplayObjectContainer* atomsHolder() = 0;
    // Number panel. The flask calls fail (false) for a counter outside 1..3
    // or, for the quantity, a number without a picture.
    virtual bool toggleFlaskVisibility(int counter, bool visible) = 0;
    virtual bool setFlaskQuantity(int counter, int quantity, int maximum) = 0;
    virtual void setScoreText(const std::string& text) = 0;
    virtual void setMovesOrTimeText(const std::string& text) = 0;
    virtual void setPointsBarPosition(int score) = 0;
    virtual void enableBoosts() = 0;
    virtual void disableBoosts() = 0;
    virtual void enableCloseGameButton() = 0;
    virtual void disableCloseGameButton(bool hide = false) = 0;
    virtual void doHostSequence(const std::string& name, int priority) = 0;
    virtual void showInGameComment(int areaId, const std::string& commentType) = 0;
    // The dock's boosters of the level's in-game profile, and the screen's
    // paused look (tint, dock off) or its normal look.
    virtual void showBoosts() = 0;
    virtual void pause(bool paused) = 0;
    // One settled move without a comment, for the comments panel.
    virtual void onUneventfulMove() = 0;

    // --- screen controller -----------------------------------------------------
    virtual void createWinLoseScreen(const std::vector<WinLoseConditionData>& conditions, int stars) = 0;
    virtual void disablePurchasing() = 0;

    // --- effect player ------------------------------------------------------------
    // Loads the asset map at mapPath (under the sub-applications folder) into
    // a new asset group of view viewId; `done` runs once, later, when every
    // file has been handled or the map failed.
    virtual void loadEffectAssets(const std::string& mapPath, int viewId, EffectAssetsLoaded done) = 0;
    // The screen size of the device data service, and its device flag.
    virtual double screenWidth() = 0;
    virtual double screenHeight() = 0;
    virtual bool isDevice() = 0;

    // --- sound and the player's data ---------------------------------------------
    // The sound of the main asset group under that id; nullptr when the
    // group has none.
    virtual std::shared_ptr<rt::Sound> getSound(const std::string& soundId) = 0;
    virtual int getConsumable(const std::string& itemName) = 0;
};

} // namespace quarklab
