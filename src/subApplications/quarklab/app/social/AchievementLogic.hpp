#pragma once
// The share prompts after a won level: the next area unlocked, the level
// passed for the first time, a new high score. `check` decides which apply
// (before the play is recorded) and builds them; the screen controller
// shows them one after another and then the result. A prompt's share
// button posts a story through the social agent; whatever the post does
// (posted, cancelled, failed, or no answer within the wait), the flow goes
// on to the next prompt exactly once.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "subApplications/quarklab/app/Screens.hpp"
#include "subApplications/quarklab/player/PlayerAreaLevelObject.hpp"

namespace rt {
class Timer;
}

namespace quarklab {

class AreaInfo;
class IPlayerProgress;
class WinLoseConditionData;

// What a prompt shows.
struct SharePrompt {
    std::string title;
    std::string description;
    std::string okPicture;
    std::string kind;
};

struct PostData {
    std::string shareName;
    std::string shareCaption;
    std::string shareMessage;
    std::string shareDesc;
    std::string shareLinkURL;
    std::string shareImageURL;
    bool operator==(const PostData&) const = default;
};

// The social side of the posts (set from the SDK by the start, by tests
// directly). An empty function counts as "not available".
struct ShareServices {
    std::function<bool()> socialLoggedIn;
    // The player's social profile ({id, name}).
    std::function<rt::json::Value()> profile;
    // Posts the story; `done` is called with the post's answer.
    std::function<void(std::function<void(const rt::json::Value&)> done, const PostData&)> postWall;
    // How long a post may stay unanswered before the flow goes on.
    int postWaitMs = 8000;
};

class AchievementLogic {
public:
    static constexpr const char* AREA_UNLOCKED = "areaUnlocked";
    static constexpr const char* LEVEL_FIRST_PASSED = "levelFirstPassed";
    static constexpr const char* NEW_HIGH_SCORE = "newHighScore";
    static constexpr const char* SHARE_BUTTON = "AchievementShareFBShareBtn";

    // Builds a prompt screen; `ok` is the share action, `cancel` the
    // cancel action.
    using PromptMaker = std::function<std::shared_ptr<IPromptScreen>(const SharePrompt&, std::function<void()> ok,
                                                                    std::function<void()> cancel)>;

    // The prompts that apply to this play, in order (none when the level
    // was lost); keeps the state that the posts use. `score` is this
    // play's score.
    static std::vector<SharePrompt> decide(const std::vector<WinLoseConditionData>* conditions, int stars,
                                           int highScore, int score);
    // decide() with this play's score, each prompt built by `make`; `next`
    // (the controller's next step) follows every answer.
    static std::vector<std::shared_ptr<IPromptScreen>> check(const std::vector<WinLoseConditionData>* conditions,
                                                             int stars, int highScore, const PromptMaker& make,
                                                             std::function<void()> next);
    static PostData createPostData(const std::string& kind);
    // The share button of a prompt of `kind`.
    static void share(const std::string& kind, std::function<void()> next);

    static inline ShareServices services;
    // Forgets the last check and the services (the game's clean-up).
    static void reset();

private:
    static inline int areaId_ = 0;
    static inline int levelId_ = 0;
    static inline int highScore_ = -1;
    static inline std::shared_ptr<AreaInfo> areaInfo_;
    static inline std::shared_ptr<IPlayerProgress> player_;
    static inline std::optional<PlayerAreaLevelObject> storedLevel_;
    struct PendingPost;
    static inline std::vector<std::shared_ptr<PendingPost>> pending_;
};

// Every occurrence of `placeholder` in `text` replaced by `value`.
std::string replaceAll(std::string text, const std::string& placeholder, const std::string& value);

// Fills the share prompts maker of the controller (kept when set).
void installSharePrompts(ScreenMakers& makers);

} // namespace quarklab
