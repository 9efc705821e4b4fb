#pragma once
// The screen between the title and play: the area cards with their stars
// and locks, the stars counter, the lives window and a sound toggle; a tap
// on an open area opens its level selection with friends' markers and gift
// marks; a tap on a level opens the level preview with its boosters, whose
// Play uses a life and starts the level. Everything shown is a component
// of the game component library; the screen feeds them from the player's
// data and answers their events. What it needs of the running game comes
// in through AreaScreenContext (makeAreaScreenContext for the game, filled
// directly by tests).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "runtime/loop/LifeToken.hpp"
#include "subApplications/quarklab/app/Screens.hpp"

namespace rt {
class EventLoop;
class Event;
class Sprite;
class TextField;
class Timer;
} // namespace rt
namespace services::assetLoaderService::interfaces {
class IAssetLoaderObject;
}
namespace utilities::gameComponentLibrary::interfaces {
class IGameComponentLibrary;
class IAreaSelection;
class ILevelPreview;
class ILives;
class ISoundButton;
class IBoosterCounts;
} // namespace utilities::gameComponentLibrary::interfaces

namespace quarklab {

class IPlayerProgress;

struct AreaScreenContext {
    using Reply = std::function<void(const rt::json::Value&)>;

    double screenWidth = 0;
    double screenHeight = 0;
    bool device = false;
    std::shared_ptr<utilities::gameComponentLibrary::interfaces::IGameComponentLibrary> library;
    std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject> assets;
    std::shared_ptr<IPlayerProgress> player;
    // The game server (empty: not available).
    std::function<bool()> isAuthenticated;
    std::function<std::vector<std::string>()> friendIds;
    // The player's own social account: its rows are never a friend's marker.
    std::function<std::string()> ownAccount;
    // ListGameData(key, reply, friends only, bottom, top, one per friend,
    // metric or -1 for none).
    std::function<void(const std::string&, Reply, bool, int, int, bool, double)> listGameData;
    std::function<void(Reply)> checkForRequestItems;
    std::function<void(const std::string& soundId)> playSound;
    std::function<void()> stopAllSounds;
    std::function<void(const std::string& path)> sendStatistics;
    // The style service's text styler; the layout utility's text scaling
    // against 768 x 1280.
    std::function<void(rt::TextField&)> styleText;
    std::function<void(rt::TextField&, int baseSize)> scaleText;
    // The screen controller.
    std::function<void()> show;         // puts the screen on display
    std::function<void()> backToTitle;  // the back button
    std::function<void()> startGame;    // the loading bar and the level
    std::function<void()> onPlayerLocalData;
    // How long the friends' progress of an area is waited for; then the
    // level selection opens with the player's own data.
    int friendsReplyTimeoutMs = 8000;
    rt::EventLoop* loop = nullptr;  // of that wait; none: the current one
};

// The context of the running game: its asset object, component library,
// player data, SDK and screen controller.
AreaScreenContext makeAreaScreenContext();
// Fills the controller's area selection maker (kept when set).
void installAreaSelectionScreen(ScreenMakers& makers,
                                std::function<AreaScreenContext()> context = makeAreaScreenContext);

namespace areaScreen {

// Where the preview loads files from. Both builds load from the
// application folder.
std::string boosterIconPath(const std::string& itemName);
std::string levelPicturePath(const std::string& preview);

// The level-friends reply of an area: its level records with the friends'
// markers of a "UserLevel" listing (rows with account and a JSON text
// data {name, levelId}): a row naming level L marks entry L (the level
// after it), when that entry exists and has no friend yet; rows naming a
// level outside the area's levels or without a readable record are skipped.
rt::json::Value levelFriendsReply(const rt::json::Value& levels, const rt::json::Value* rows,
                                  const std::string& ownAccount = {});

// The `data` list of a reply's first element; null when there is none.
const rt::json::Value* firstData(const rt::json::Value& reply);

} // namespace areaScreen

class AreaSelectionScreen : public IAreaSelectionScreen {
public:
    using Json = rt::json::Value;
    // The lives window's gap to the screen's top-left corner.
    static constexpr double LIVES_MARGIN = 8;

    explicit AreaSelectionScreen(AreaScreenContext context);
    ~AreaSelectionScreen() override;

    std::shared_ptr<rt::DisplayObject> display() override;
    void executeAreaSection(std::function<void()> closeGame) override;
    void cleanup() override;
    void clearLevels() override;
    void getUserAreaLevelsSuccess(int areaId) override;
    void executeLivesWindow() override;
    void changeStar(int stars) override;
    void changeStarLS(int stars) override;
    std::shared_ptr<utilities::gameComponentLibrary::interfaces::IMobileBoosterPurchase> mobileBoosterPurchase()
        override {
        return _mobileBoosterPurchase;
    }

    void getUserAreasSuccess(const Json& response = Json());
    void loadedAreaFriendScore(int areaId, const Json& reply);
    void getUserAreaLevelsSuccessNext(int areaId, const Json& reply);

    // What the screen holds, for the game's own checks.
    std::shared_ptr<utilities::gameComponentLibrary::interfaces::IAreaSelection> areaSelection() const {
        return _worldSelection;
    }
    std::shared_ptr<utilities::gameComponentLibrary::interfaces::ILevelPreview> levelPreview() const {
        return _levelPreview;
    }
    std::shared_ptr<rt::Sprite> backgroundHolder() const { return _bgHolder; }
    std::shared_ptr<rt::Sprite> previewHolder() const { return _levelPreviewHolder; }
    std::shared_ptr<rt::Sprite> livesHolder() const { return _liveWindowHolder; }
    std::shared_ptr<rt::TextField> totalStarsField() const { return _totalStarsField; }
    std::shared_ptr<utilities::gameComponentLibrary::interfaces::ISoundButton> areaSoundButton() const {
        return _soundButtonArea;
    }
    std::shared_ptr<utilities::gameComponentLibrary::interfaces::ISoundButton> levelSoundButton() const {
        return _soundButtonLevel;
    }
    bool loadingLevel() const { return _loadingLevel; }
    bool previewActive() const { return levelPreviewActive; }

    std::shared_ptr<utilities::gameComponentLibrary::interfaces::IMobileBoosterPurchase> _mobileBoosterPurchase;
    bool _loadingLevel = false;

private:
    void onAreaSelected(double areaId);
    void onLevelSelected(double levelId, double areaId);
    void onLevelSelectClose();
    void onFriendsItems(const Json& reply);
    void onPreviewReady();
    void showBestScore(const Json* reply);
    void onBoosterPurchase(const std::string& itemId);
    void onPlay(const std::shared_ptr<std::vector<std::string>>& boosters);
    void onPurchaseSuccess(const Json& result);
    void onUnlockTapped();
    void stopFriendsWait();
    void fitLogo();
    std::shared_ptr<utilities::gameComponentLibrary::interfaces::ISoundButton> makeSoundButton(
        const std::shared_ptr<rt::Sprite>& parent, double backX, double backY, const std::string& name);
    void destroySoundButton(std::shared_ptr<utilities::gameComponentLibrary::interfaces::ISoundButton>& button);
    Json ownLevels(int areaId) const;
    std::shared_ptr<rt::DisplayObject> scaled(const std::string& name) const;
    void style(rt::TextField& field) const;
    bool authenticated() const;
    void track(const std::string& path) const;
    void play(const std::string& soundId) const;

    AreaScreenContext ctx_;
    std::shared_ptr<rt::Sprite> root_;
    std::shared_ptr<rt::Sprite> _bgHolder;
    std::shared_ptr<rt::Sprite> _levelPreviewHolder;
    std::shared_ptr<rt::Sprite> _liveWindowHolder;
    std::shared_ptr<rt::Sprite> _totalStarsImage;
    std::shared_ptr<rt::TextField> _totalStarsField;
    std::shared_ptr<utilities::gameComponentLibrary::interfaces::IAreaSelection> _worldSelection;
    std::shared_ptr<utilities::gameComponentLibrary::interfaces::ILevelPreview> _levelPreview;
    std::shared_ptr<utilities::gameComponentLibrary::interfaces::ILives> _liveWindow;
    std::shared_ptr<utilities::gameComponentLibrary::interfaces::ISoundButton> _soundButtonArea, _soundButtonLevel;
    std::shared_ptr<utilities::gameComponentLibrary::interfaces::IBoosterCounts> counts_;
    std::string _timeToNextLife = "0";
    bool levelPreviewActive = false;
    std::unique_ptr<rt::Timer> friendsWait_;
    unsigned friendsRequest_ = 0;  // answers of an earlier request are dropped
    std::function<void()> closeGame_;
    rt::LifeToken life_;
};

} // namespace quarklab
