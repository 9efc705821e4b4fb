#pragma once
// The game's screen controller: static operations and fields only. It owns
// every screen of the game, puts them on and takes them off the game
// object's display, and runs the flow between them: title, area selection,
// level start with its loading bar, end of a level with the friends'
// ranking and the saved result, share prompts, result, back to the level
// list. Screens come from ScreenMakers; a kind without a maker is skipped.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "runtime/loop/Timer.hpp"
#include "subApplications/quarklab/app/Screens.hpp"
#include "subApplications/quarklab/transport/WinLoseConditionData.hpp"

namespace rt {
class DisplayObjectContainer;
} // namespace rt

namespace quarklab {

// The pure decisions of the flow.
namespace flow {

// The name unchanged when it has at most `length` characters (counted as
// code points) or `length` is negative, else its first `length`
// characters and "...".
std::string trimName(const std::string& name, int length);
// Percent given to the loading bar at `tick` (1..60) of its timer.
int loadingPercent(int tick);
// A level is won when every condition passed; no conditions count as won.
bool levelWon(const std::vector<WinLoseConditionData>& conditions);

struct Ranking {
    std::map<int, RankingRow> rows;  // keyed by position 1, 2, 3 ...
    int rank = 0;
};
// The friends' ranking of a level from the rows of a ListGameData reply
// (each with account, data, metric; `data` a JSON text with name and fbid).
// Without social authentication the ranking is empty and the rank 0.
Ranking rankFriends(const rt::json::Value& records, int playerBest, bool authenticated, const std::string& playerName,
                    const std::string& playerId, int nameLength);

inline constexpr double FRIEND_HELP_INTERVAL_MS = 86'400'000;
// Whether the friend-help prompt may be asked for again.
bool friendHelpDue(std::optional<double> lastPromptMs, double nowMs);
// Up to `maxNodes` records drawn at random without replacement, keyed from
// the count down to "1"; none when the list is empty or its first record's
// key is not "UserLevel". Records whose data is not a JSON object are left
// out of the entries. The draws come from the runtime's random source, so
// a seeded run draws the same friends.
rt::json::Value drawStuckFriends(const rt::json::Value& records, std::size_t maxNodes);
// An index in [0, count) drawn uniformly from the runtime's random source.
std::size_t randomIndex(std::size_t count);

} // namespace flow

// The game server as the controller uses it (set from the SDK by the start,
// by tests directly). An empty function counts as "not available".
struct FlowServer {
    std::function<bool()> isAuthenticated;
    std::function<std::vector<std::string>()> friendIds;
    // ListGameData(key, reply, friends only, bottom, top, one per friend).
    std::function<void(const std::string&, std::function<void(const rt::json::Value&)>, bool, int, int, bool)>
        listGameData;
    std::function<std::vector<std::string>()> recoveredItems;
    // The player's social profile ({id, name}).
    std::function<rt::json::Value()> profile;
    std::function<void(const std::string& path)> sendStatistics;
    std::function<void(const std::string& soundId)> playSound;
    // Asks the view service to hibernate the game's view (devices).
    std::function<void()> hibernate;
    std::function<bool()> isDevice;
    std::function<double()> nowMs;
    // Starts (true) or stops (false) listening to network-status changes.
    std::function<void(bool)> listenNetwork;
};

class ScreenHandler {
public:
    static constexpr int RESULT_DELAY_MS = 1450;
    static constexpr int LOADING_TICK_MS = 40;
    static constexpr int LOADING_TICKS = 60;
    static constexpr std::size_t FRIEND_REQUEST_MAX_NODES = 5;

    static inline std::shared_ptr<ITitleScreen> _splashScreen;
    static inline std::shared_ptr<IAreaSelectionScreen> _areaSelectScreen;
    static inline std::shared_ptr<IGameScreen> _gameScreen;
    static inline std::shared_ptr<IScreen> _instructionScreen;
    static inline std::shared_ptr<IScreen> _friendRequestScreen;
    static inline bool _gameLoading = false;
    static inline std::shared_ptr<IPromptScreen> inviteFriend;
    // The drawn stuck friends for the friend-help dialog, and their type.
    static inline std::string friendRequestType;
    static inline rt::json::Value friendRequestList;

    static inline ScreenMakers makers;
    static inline FlowServer server;

    // `game` is the parent of every screen; resolutionSet that of its assets.
    static void init(rt::DisplayObjectContainer* game, const std::string& resolutionSet);
    static void createSplashScreen();
    static void createAreaSelectionScreen();
    static void addAreaSelectionScreen();
    static void reopenSplashScreen();
    static void createGameScreen();
    static void createLoadingBar();
    static void createWinLoseScreen(const std::vector<WinLoseConditionData>& conditions, int stars);
    static void onSyncResponse(const rt::json::Value& reply);
    static void displayShareScreen();
    static void displayWinLoseScreen();
    static void removeWinLoseScreen();
    static void gotoLevelSelectScreen();
    static void refreshLivesWindow();
    static void refreshTotalStars();
    static void refreshTotalStarsLS();
    static void onPlayerLocalData();
    static void createInstructionScreen();
    static void removeInstructionScreen();
    static void onGameCloseButton();
    static void cleanup();

    // What the flow is showing and holding, for the game's own checks.
    static const flow::Ranking& ranking() { return ranking_; }
    static const rt::json::Value& savedReply() { return savedReply_; }
    static rt::Timer* resultTimer() { return resultTimer_.get(); }
    static std::shared_ptr<IResultScreen> resultScreen() { return resultScreen_; }
    static std::shared_ptr<ILoadingBar> loadingBar() { return loadingBar_; }

private:
    static void add(const std::shared_ptr<IScreen>& screen);
    static void addAtBottom(const std::shared_ptr<IScreen>& screen);
    static void remove(const std::shared_ptr<IScreen>& screen);
    static bool shown(const std::shared_ptr<IScreen>& screen);
    static void onFriendScores(const rt::json::Value& reply);
    static void saveResult(int rank);
    static void showResult();
    static void computeSharePrompts(int friendsTopScore);
    static void onStuckFriends(const rt::json::Value& reply);
    static bool authenticated();

    static inline rt::DisplayObjectContainer* game_ = nullptr;
    static inline std::string resolutionSet_;
    static inline std::shared_ptr<ILoadingBar> loadingBar_;
    static inline std::shared_ptr<IResultScreen> resultScreen_;
    static inline std::vector<WinLoseConditionData> conditions_;
    static inline int stars_ = -1;
    static inline std::unique_ptr<rt::Timer> resultTimer_;
    static inline std::unique_ptr<rt::Timer> loadingTimer_;
    static inline rt::json::Value savedReply_;
    static inline std::vector<std::shared_ptr<IPromptScreen>> sharePrompts_;
    // The share prompt on display, kept until it is answered.
    static inline std::shared_ptr<IPromptScreen> shownPrompt_;
    static inline flow::Ranking ranking_;
};

} // namespace quarklab
