#pragma once
// The screen on which one level is played. It owns the board's layers (the
// cells take presses; pieces, their mask and blockers do not), the in-game
// view, the comment layer and the effect canvas; it is the engine's game
// application (IGameApplication) and the controller's game screen. At the
// start it applies the friends' bonus and the pre-game boosters; during
// play it handles the in-game boosters (use, buy, modes), the quit
// question, the mute button and the pause tint; at the end it lets go of
// everything.

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Sprite.hpp"
#include "runtime/events/Callback.hpp"
#include "runtime/loop/LifeToken.hpp"
#include "runtime/render/ColorTransform.hpp"
#include "subApplications/quarklab/app/Screens.hpp"
#include "subApplications/quarklab/app/game/GameContext.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"

namespace quarklab {

class Boost;
class CommentsPanel;
class GameView;
class HostLink;

class GameScreen : public IGameScreen, public IGameApplication {
public:
    explicit GameScreen(GameContext context);
    ~GameScreen() override;

    // --- the controller's screen
    std::shared_ptr<rt::DisplayObject> display() override { return root_; }
    void startGame() override { startGame(true); }
    void startGame(bool newTiles);
    void cleanup(bool appWillExit) override;
    void destroyCommentPanel() override;
    void showEndLevelComment(int areaId, bool won) override;
    void hibernate() override;
    // Ends the level early (the quit question's "Yes").
    void onCloseGameYes(bool goToLevelSelect = true);

    // --- the engine's game application
    std::shared_ptr<rt::BitmapData> getScaledAsset(const std::string& assetName) override;
    std::shared_ptr<rt::BitmapData> getAsset(const std::string& assetName) override;
    rt::DisplayObjectContainer* atomsHolder() override { return atomsHolder_.get(); }
    bool toggleFlaskVisibility(int counter, bool visible) override;
    bool setFlaskQuantity(int counter, int quantity, int maximum) override;
    void setScoreText(const std::string& text) override;
    void setMovesOrTimeText(const std::string& text) override;
    void setPointsBarPosition(int score) override;
    void enableBoosts() override;
    void disableBoosts() override;
    void enableCloseGameButton() override;
    void disableCloseGameButton(bool hide = false) override;
    void doHostSequence(const std::string& name, int priority) override;
    void showInGameComment(int areaId, const std::string& commentType) override;
    void showBoosts() override;
    void pause(bool paused) override;
    void onUneventfulMove() override;
    void createWinLoseScreen(const std::vector<WinLoseConditionData>& conditions, int stars) override;
    void disablePurchasing() override;
    void loadEffectAssets(const std::string& mapPath, int viewId, EffectAssetsLoaded done) override;
    double screenWidth() override { return ctx_.screenWidth; }
    double screenHeight() override { return ctx_.screenHeight; }
    bool isDevice() override { return ctx_.device; }
    std::shared_ptr<rt::Sound> getSound(const std::string& soundId) override;
    int getConsumable(const std::string& itemName) override;

    // --- what the screen holds, for the game's own checks
    const std::shared_ptr<GameView>& background() const { return view_; }
    const std::shared_ptr<CommentsPanel>& commentsPanel() const { return commentsPanel_; }
    const std::shared_ptr<rt::Sprite>& board() const { return board_; }
    const std::shared_ptr<rt::Sprite>& tilesHolder() const { return tilesHolder_; }
    const std::shared_ptr<rt::Sprite>& blockersHolder() const { return blockersHolder_; }
    const std::shared_ptr<rt::Sprite>& atomsMask() const { return atomsMask_; }
    const std::shared_ptr<rt::Sprite>& effectCanvas() const { return blitCanvas_; }
    // The in-game boosters of the level, in dock order.
    std::vector<std::shared_ptr<Boost>> boosters() const;
    // The link to the animated host (its priority rule holds with or
    // without a host service).
    const HostLink& host() const { return *host_; }
    bool closeButtonListening() const { return closeListening_; }
    bool started() const { return started_; }
    bool cleanedUp() const { return cleanedUp_; }
    // The mute and quit presses, as the buttons give them.
    void onMuteButtonClicked();
    void onCloseButtonClicked();
    void onBoosterClick(Boost& booster, bool on);

    static rt::ColorTransform pauseBgTransform() { return {0.2, 0.5, 0.5, 1, 0, 0, 0, 0}; }

private:
    void blittingBitmapsLoadedContinueStartGame();
    void scaleBoard();
    void applyFriendsBonus();
    void applyPreGameBoosters();
    void onPurchaseFailed(rt::Event&);

    GameContext ctx_;
    std::shared_ptr<rt::Sprite> root_;
    std::shared_ptr<GameView> view_;
    std::shared_ptr<CommentsPanel> commentsPanel_;
    std::shared_ptr<rt::Sprite> board_, tilesHolder_, atomsHolder_, atomsMask_, blockersHolder_, blitCanvas_;
    std::vector<std::string> boosterNames_;
    rt::ColorTransform normalTransform_;
    std::shared_ptr<utilities::gameComponentLibrary::interfaces::IMobileBoosterPurchase> hub_;
    rt::Callback purchaseFailListener_;
    rt::Callback closeListener_, muteListener_;
    bool closeListening_ = false;
    bool muteListening_ = false;
    bool started_ = false;
    bool cleanedUp_ = false;
    std::unique_ptr<HostLink> host_;
    // The new feature's popup of this level, while it may be shown.
    std::shared_ptr<IScreen> featurePreview_;
    rt::LifeToken life_;
};

// Fills the controller's game screen maker (kept when set).
void installGameScreen(ScreenMakers& makers, std::function<GameContext()> context);

} // namespace quarklab
