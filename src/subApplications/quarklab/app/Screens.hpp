#pragma once
// The screens that the screen controller moves between, as the controller
// sees them, and the seam through which they are supplied. A screen kind
// whose maker is not set is not available yet: the controller then shows
// nothing in its place and traces that it is missing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"

namespace rt {
class DisplayObject;
}
namespace utilities::gameComponentLibrary::interfaces {
class IMobileBoosterPurchase;
}

namespace quarklab {

class WinLoseConditionData;

// Anything the controller puts on the game object's display.
class IScreen {
public:
    virtual ~IScreen() = default;
    virtual std::shared_ptr<rt::DisplayObject> display() = 0;
};

class ITitleScreen : public IScreen {
public:
    virtual void execute() = 0;
    virtual void enablePlayButton() = 0;
    virtual void changeButtonToConnect() = 0;
    virtual void changeButtonToDisconnect() = 0;
};

class IAreaSelectionScreen : public IScreen {
public:
    // `closeGame` runs when the screen asks to close the game.
    virtual void executeAreaSection(std::function<void()> closeGame) = 0;
    virtual void cleanup() = 0;
    virtual void clearLevels() = 0;
    virtual void getUserAreaLevelsSuccess(int areaId) = 0;
    virtual void executeLivesWindow() = 0;
    virtual void changeStar(int stars) = 0;
    virtual void changeStarLS(int stars) = 0;
    // The purchase hub that the game screen and the result screen reach
    // (the screen's `_mobileBoosterPurchase`); nullptr before it exists.
    virtual std::shared_ptr<utilities::gameComponentLibrary::interfaces::IMobileBoosterPurchase>
    mobileBoosterPurchase() {
        return nullptr;
    }
};

class ILoadingBar : public IScreen {
public:
    virtual void executeLoadingBar() = 0;
    virtual void setPercent(int percent) = 0;
};

class IGameScreen : public IScreen {
public:
    virtual void startGame() = 0;
    // true: as for leaving the application.
    virtual void cleanup(bool leaving) = 0;
    virtual void destroyCommentPanel() = 0;
    virtual void showEndLevelComment(int areaId, bool won) = 0;
    virtual void doHostSequence(const std::string& name, int priority) = 0;
    // The game's view is hibernated: only the view's pictures are let go;
    // timers, music and motion go on.
    virtual void hibernate() {}
};

// One row of the friends' ranking of a level.
struct RankingRow {
    std::string userName;
    int petClass_DbId = -1;
    int best_score = 0;
    std::string imageId;
    bool operator==(const RankingRow&) const = default;
};

class IResultScreen : public IScreen {
public:
    virtual void displayWin(int bestScore, int rank, const std::string& reward, int stars,
                            const std::vector<RankingRow>* ranking) = 0;
    virtual void displayLose(const std::vector<WinLoseConditionData>& conditions, int stars) = 0;
};

// Share and invite prompts; `answered` runs on OK or cancel.
class IPromptScreen : public IScreen {};

// Makers of the screens. Each may be left empty.
struct ScreenMakers {
    std::function<std::shared_ptr<ITitleScreen>(const std::string& resolutionSet)> title;
    std::function<std::shared_ptr<IAreaSelectionScreen>()> areaSelection;
    std::function<std::shared_ptr<ILoadingBar>()> loadingBar;
    std::function<std::shared_ptr<IGameScreen>()> gameScreen;
    std::function<std::shared_ptr<IResultScreen>()> resultScreen;
    std::function<std::shared_ptr<IScreen>()> instructionScreen;
    std::function<std::shared_ptr<IScreen>()> friendRequestScreen;
    // The invite prompt: title, description, OK action, cancel action.
    std::function<std::shared_ptr<IPromptScreen>(const std::string&, const std::string&, std::function<void()>,
                                                 std::function<void()>)>
        invitePrompt;
    // The share prompts after a level (conditions, stars, friends' top
    // score or -1); each prompt calls `next` when answered.
    std::function<std::vector<std::shared_ptr<IPromptScreen>>(const std::vector<WinLoseConditionData>&, int, int,
                                                              std::function<void()> next)>
        sharePrompts;
    // The feature preview of the current level; null when it names none.
    std::function<std::shared_ptr<IScreen>()> featurePreview;
};

} // namespace quarklab
