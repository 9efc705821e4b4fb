#pragma once
// The result dialog at the end of a level, over the component library's win
// or lose popup: for a won level this play's score, the best score, the
// player's rank among friends and the friends' top-score rows; for a lost
// level the level's conditions with their marks and the extension for sale
// ("Add Moves" or "15 Seconds") with which the level goes on. Its buttons
// lead back to the level list. The controller makes one and reuses it for
// every later level. What it needs comes through ResultContext, which the
// start fills from the running game (makeResultContext) and tests fill
// directly.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "runtime/events/Event.hpp"
#include "subApplications/quarklab/app/Screens.hpp"
#include "subApplications/quarklab/app/screens/TopScoreData.hpp"
#include "subApplications/quarklab/transport/WinLoseConditionData.hpp"
#include "utilities/gameComponentLibrary/interfaces/IGameComponentInterfaces.hpp"

namespace rt {
class Sprite;
} // namespace rt

namespace quarklab {

class LevelInfo;

// The pure parts of the result.
namespace result {

// Digits grouped by three from the right with commas: 7500 -> "7,500".
std::string thousands(long long value);
// "--" for 0 or less; otherwise the rank and its suffix (1st, 2nd, 3rd,
// 4th ... 11th, 12th, 13th, 21st ...).
std::string rankText(int rank);
// The rows of the top-score list: the leaders, and when the player ranks
// below them the player with the neighbours; each position once. `list`
// holds the ranking in position order (entry 0 is position 1).
std::vector<std::shared_ptr<TopScoreData>> topScoreRows(const std::vector<RankingRow>* list, int rank, int topCount,
                                                        int nonLeaderCount);
// The extension sold after a loss: "Add Moves" on a level limited by
// moves, "15 Seconds" on one limited by time; with both limits the one of
// the limit that ran out (moves when both or neither did).
std::string extensionItem(const LevelInfo& level, int movesLeft, int timeLeft);

} // namespace result

struct ResultContext {
    using Callback = std::function<void(const rt::json::Value&)>;
    double screenWidth = 0;
    double screenHeight = 0;
    // The component, one for the life of the screen, and the game's assets.
    std::shared_ptr<utilities::gameComponentLibrary::interfaces::IMobileWinLoseScreen> component;
    std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject> assets;
    // The purchase hub of the area selection screen; nullptr when none.
    std::function<std::shared_ptr<utilities::gameComponentLibrary::interfaces::IMobileBoosterPurchase>()> purchaseHub;
    // The player's store and items.
    std::function<void(const std::string& item, Callback success, Callback failure)> buyConsumable;
    std::function<void(Callback afterUse, const std::string& item)> consume;
    // Closes every popup on screen (the purchase's "Congratulations!").
    std::function<void()> closePopups;
    // Back to the level list; this screen off the display.
    std::function<void()> levelList;
    std::function<void()> leave;
};

ResultContext makeResultContext();
// Fills the controller's result screen maker (kept when set).
void installResultScreen(ScreenMakers& makers, std::function<ResultContext()> context = makeResultContext);

class WinLoseScreen : public IResultScreen {
public:
    explicit WinLoseScreen(ResultContext context);
    ~WinLoseScreen() override;

    std::shared_ptr<rt::DisplayObject> display() override;
    void displayWin(int bestScore, int rank, const std::string& reward, int stars,
                    const std::vector<RankingRow>* topScoreList) override;
    void displayLose(const std::vector<WinLoseConditionData>& conditions, int stars) override;

    // The container the component draws into.
    std::shared_ptr<rt::Sprite> holder() const { return holder_; }
    const std::vector<std::shared_ptr<TopScoreData>>& rows() const { return rows_; }
    int bestScore() const { return bestScore_; }
    int rank() const { return rank_; }
    const std::string& reward() const { return reward_; }
    int stars() const { return stars_; }

private:
    void listen(const char* type, void (WinLoseScreen::*handler)(rt::Event&));
    void unlisten(const char* type, void (WinLoseScreen::*handler)(rt::Event&));
    void clearShown();
    void enablePurchasing();
    void toggleInGame();
    void setField(const char* name, const std::string& text);
    void onWindowReady(rt::Event&);
    void onWinReady(rt::Event&);
    void onLoseReady(rt::Event&);
    void onKeepPlaying(rt::Event&);
    void onTryAgain(rt::Event&);
    void onBuy(rt::Event&);
    void onExtended(const rt::json::Value& result);
    void onExtensionFailed(const rt::json::Value& failure);
    void afterUse();

    ResultContext ctx_;
    std::shared_ptr<rt::Sprite> root_;
    std::shared_ptr<rt::Sprite> dim_;
    std::shared_ptr<rt::Sprite> holder_;
    std::vector<WinLoseConditionData> conditions_;
    int stars_ = 0;
    int bestScore_ = 0;
    int rank_ = 0;
    std::string reward_;
    bool hasList_ = false;
    std::vector<RankingRow> list_;
    std::vector<std::shared_ptr<TopScoreData>> rows_;
    std::string item_;
    // The lose art with its offer is up (from displayLose to try again, a
    // bought extension or the next result).
    bool offerOpen_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace quarklab
