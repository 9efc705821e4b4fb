#pragma once
// Headless test double of the game application: no art, no screens. It
// records what the engine asks of the game so that tests and the simulator
// can read it back, and holds a real (never rendered) piece layer.

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/data/Result.hpp"
#include "runtime/display/Sprite.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"
#include "subApplications/quarklab/transport/WinLoseConditionData.hpp"

namespace quarklab {

class HeadlessGame : public IGameApplication {
public:
    HeadlessGame();

    // Cell size of the double's "BlankTile", written into the
    // configuration at login as the game does.
    static constexpr int TILE_SIZE = 64;
    static constexpr int APPLICATION_VIEW_ID = 300;

    // The game's start: reads DIR/subApplications/Quarklab/data/configInfo.json
    // and gameInfo.json into References and the model, then writes the
    // login keys. An error that describes the fault otherwise.
    static rt::Result<void, rt::Error> loadDeployment(const std::string& appDir);
    // The same from texts.
    static rt::Result<void, rt::Error> loadDefinitions(const std::string& configText, const std::string& gameInfoText);

    // Makes area A / level L current; an error when there is no such level.
    static rt::Result<void, rt::Error> selectLevel(int area, int level);

    // What the game screen does for the current level: engine init and
    // flask counters, then cells, the piece factory and the initial pieces,
    // the layers, and the level's moves or time.
    void buildLevel(bool newCells = true);
    // buildLevel, then what the end of the loading bar does: the countdown
    // handler, and on a time level the countdown itself.
    void startLevel();

    std::shared_ptr<rt::BitmapData> getScaledAsset(const std::string& assetName) override;
    std::shared_ptr<rt::BitmapData> getAsset(const std::string& assetName) override;
    rt::DisplayObjectContainer* atomsHolder() override { return atomsHolder_.get(); }
    bool toggleFlaskVisibility(int counter, bool visible) override;
    bool setFlaskQuantity(int counter, int quantity, int maximum) override;
    void setScoreText(const std::string& text) override { scoreText = text; }
    void setMovesOrTimeText(const std::string& text) override { movesOrTimeText = text; }
    void setPointsBarPosition(int score) override { pointsBar = score; }
    void enableBoosts() override { record("enableBoosts"); }
    void disableBoosts() override { record("disableBoosts"); }
    void enableCloseGameButton() override { record("enableCloseGameButton"); }
    void disableCloseGameButton(bool hide) override { record(hide ? "disableCloseGameButton hide" : "disableCloseGameButton"); }
    void doHostSequence(const std::string& name, int priority) override;
    void showInGameComment(int areaId, const std::string& commentType) override;
    void showBoosts() override { record("showBoosts"); }
    void pause(bool paused) override { record(paused ? "pause true" : "pause false"); }
    void onUneventfulMove() override { ++uneventfulMoves; }
    void createWinLoseScreen(const std::vector<WinLoseConditionData>& conditions, int stars) override;
    void disablePurchasing() override { record("disablePurchasing"); }
    // The effect group from the files under subApplicationsDir, handed over
    // on the next turn of the loop; nullptr and the reason when the map is
    // missing or not JSON. A file that does not load is left out.
    void loadEffectAssets(const std::string& mapPath, int viewId, EffectAssetsLoaded done) override;
    double screenWidth() override { return screenW; }
    double screenHeight() override { return screenH; }
    bool isDevice() override { return device; }
    // sounds/<id>.mp3 of the game's folder under subApplicationsDir, on the
    // current sound backend; nullptr when there is none.
    std::shared_ptr<rt::Sound> getSound(const std::string& soundId) override;
    int getConsumable(const std::string& itemName) override;

    // Every call, one line each ("setFlaskQuantity 2 3 3", "getSound selectAtom").
    std::vector<std::string> calls;
    bool recordCalls = true;

    // The folder that holds the game's folder "Quarklab" (loadDeployment
    // sets it); empty: no effect group and no sounds.
    static std::string subApplicationsDir;
    double screenW = 640, screenH = 960;
    bool device = false;
    // The result handed to the end-of-level flow, when there was one.
    bool resultShown = false;
    bool resultWon = false;
    std::vector<WinLoseConditionData> resultConditions;
    int resultStars = 0;

    std::map<int, bool> flaskVisible;
    std::map<int, int> flaskQuantity;
    std::map<std::string, int> consumables;
    std::string scoreText, movesOrTimeText;
    int pointsBar = 0;
    int uneventfulMoves = 0;

private:
    void record(std::string line) {
        if (recordCalls) calls.push_back(std::move(line));
    }
    std::shared_ptr<rt::Sprite> atomsHolder_;
};

} // namespace quarklab
