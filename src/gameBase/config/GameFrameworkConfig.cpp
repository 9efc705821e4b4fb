/*
 * Hands a game's ratios to the reward data, picks the trophy rule and releases the lists at the
 * end.
 */
#include "gameBase/config/GameFrameworkConfig.hpp"

#include "gameBase/rewardData/RewardData.hpp"

namespace gameBase {

// A rule made from the command is new on every call, so flags set on it don't reach the next one;
// a rule from the list is shared and keeps them.
std::shared_ptr<AchievementItemData> GameFrameworkConfig::getTrophyPhpFunction() const {
    if (!trophyPhpFunction.empty())
        return std::make_shared<AchievementItemData>("", AchievementItemData::TYPE_TROPHY, trophyPhpFunction, "",
                                                     std::vector<std::string>{}, false, "", -1);
    for (const auto& rule : rewardList_)
        if (rule && rule->rewardType == AchievementItemData::TYPE_TROPHY) return rule;
    return nullptr;
}

void GameFrameworkConfig::initialize(std::shared_ptr<RewardData> rewardData) {
    rewardData_ = std::move(rewardData);
    // Null reward data leaves the ratio pending. With 0.01 set, the first call with real data
    // passes 0.01 and the happiness ratio; a second passes neither.
    if (!rewardData_ || !quibcashRatio) return;
    rewardData_->setQuibcashRatio(*quibcashRatio);
    quibcashRatio.reset();
    rewardData_->setHappinessRatio(happinessRatio);
}

void GameFrameworkConfig::cleanup() {
    // Entries are cleaned before the lists are dropped, since other holders may share them.
    for (auto& c : cellList_)
        if (c) c->cleanup();
    for (auto& p : panelList_)
        if (p) p->cleanup();
    for (auto& r : rewardList_)
        if (r) r->cleanup();
    cellList_ = {};
    variableList_ = {};
    panelList_ = {};
    rewardList_ = {};
    cheatVariableList_ = {};
    quibcashRatio.reset();
}

void GameFrameworkConfig::addTextDataToScreen(const std::string&, const std::string&, double, double, double, double,
                                              const std::string&) {}

} // namespace gameBase
