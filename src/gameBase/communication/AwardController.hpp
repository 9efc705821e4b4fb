#pragma once
// Asks the game server for a game's badges and taglines and shows what it
// answers. A rule is requested when the reward data reports its threshold
// reached, and every badge and tagline rule again at each game over; the
// trophy goes the same way from the screen flow. Replies and failures are
// matched to the rule of their own request.
//
// useSystemMessage (controller-wide, default true): the dialogue service
// shows the server's system messages itself. False shuts the popup gate
// while award requests are pending (every popup of the program is dropped
// then) and shows the messages on the award plate instead.
//
// The plate comes from createPlate(): the framework's own GamePlate (the
// component library of this build has none); a derived controller may
// return another one there.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "gameBase/config/AchievementItemData.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/loop/LifeToken.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"
#include "services/transportService/events/TransportHTTPEvent.hpp"
#include "utilities/nimboComponentLibrary/interfaces/GameScreenContracts.hpp"

namespace core {
class ICore;
}

namespace gameBase {

class RewardData;
class RewardDataEvent;
class TransportHTTPHelper;

class AwardController : public rt::Sprite {
public:
    using Plate = utilities::nimboComponentLibrary::interfaces::IGamePlate;
    static constexpr const char* MISSING_MESSAGE = "Missing Header or XML structure or parsing failed.";
    static constexpr const char* TROPHY_MESSAGE = "You won a trophy!";
    static constexpr const char* TROPHY_TITLE = "Trophy";
    static constexpr double PLATE_X = -100;
    static constexpr double PLATE_Y = 125;

    AwardController() = default;
    ~AwardController() override;

    // Keeps the three, finds the dialogue service, empties the pending
    // queue and listens for reached thresholds.
    void initialize(core::ICore* core, std::shared_ptr<RewardData> rewardData, TransportHTTPHelper* channel);
    // The award list becomes a copy of the configuration's reward list.
    void initializeBadgeTaglineCalls(const std::vector<std::shared_ptr<AchievementItemData>>& rewardList);
    // Requests every rule that is not a trophy, whatever its flags.
    void sendRequestsOntheGameEnd(bool flag = true);
    // Requests one rule (used for thresholds, at game end and for the trophy).
    void requestAward(const std::shared_ptr<AchievementItemData>& rule);
    void cleanup();
    // Settles every pending rule as failed and opens the popup gate again
    // (the screen flow gives up on the game-over answers).
    void abandonPending();

    const std::deque<std::shared_ptr<AchievementItemData>>& pending() const { return pending_; }
    const std::vector<std::shared_ptr<AchievementItemData>>& awardList() const { return awardList_; }
    // Percent escapes (%XX and %uXXXX) decoded, then "+" as blanks.
    static std::string decodePlateText(const std::string& text);

protected:
    // The framework's GamePlate.
    virtual std::shared_ptr<Plate> createPlate();
    void showOnPlate(const std::string& text);
    // For derived controllers; the base animates nothing.
    virtual void tweenOutAnimation() {}
    void clearAnimation();

    bool useSystemMessage = true;
    // Plate animation settings for derived controllers.
    double plateInX = 250;
    double plateOutX = 800;
    double tweenInTime = 1;
    double tweenOutTime = 1;
    double plateDelay = 3;
    std::string easeIn = "easeOutBack";
    std::string easeOut = "easeInBack";

private:
    void onRewardValueReached(RewardDataEvent& e);
    // Takes the rule out of the pending queue; false when it was not there.
    bool settle(const std::shared_ptr<AchievementItemData>& rule);
    void onAwardReply(const std::shared_ptr<AchievementItemData>& rule,
                      services::transportHTTPService::events::TransportHTTPEvent& e);
    void onAwardFailed(const std::shared_ptr<AchievementItemData>& rule);
    void allowPopupsWhenDone();
    void showTrophy(const rt::json::Value& reply);

    core::ICore* core_ = nullptr;
    std::shared_ptr<RewardData> rewardData_;
    TransportHTTPHelper* channel_ = nullptr;
    std::shared_ptr<services::systemDialogueService::ISystemDialogueService> dialogue_;
    std::vector<std::shared_ptr<AchievementItemData>> awardList_;
    std::deque<std::shared_ptr<AchievementItemData>> pending_;
    std::shared_ptr<Plate> plate_;
    rt::LifeToken life_;
};

} // namespace gameBase
