/*
 * Stores the game's numbers and announces changes to listeners as they are made. Setters write
 * first and dispatch afterwards, so a listener that asks for the value gets the new one. Custom
 * variables take one further step: after the update, testThreshold compares them with the award
 * rule of the same id. Score, level and lives are kept as doubles and rounded down when read.
 */
#include "gameBase/rewardData/RewardData.hpp"

#include <cmath>

#include "base/DebugOutput.hpp"

namespace gameBase {

namespace {
// Rounds towards negative infinity, unlike a plain cast: -0.5 becomes -1, not 0.
std::int32_t whole(double v) { return static_cast<std::int32_t>(std::floor(v)); }
} // namespace

RewardData::RewardData() {
    quibcashRatio_ = 0.0001;
    level_ = 1;
    lives_ = 3;
    reset();
}

std::int32_t RewardData::getScore() const { return whole(score_); }

void RewardData::setScore(std::int32_t value) {
    // With a cap of 100, setting 150 stores 100. The update is sent even when the stored score
    // stays the same.
    score_ = (maxScore_ != 0 && maxScore_ < value) ? maxScore_ : value;
    update(RewardDataEvent::UPDATED_SCORE);
}

void RewardData::addToScore(std::int32_t value) {
    // The sum is formed in 64 bits, because adding two 32-bit values could overflow.
    setScore(static_cast<std::int32_t>(getScore() + static_cast<std::int64_t>(value)));
    update(RewardDataEvent::UPDATED_SCORE);
}

std::int32_t RewardData::getMaxScore() const { return whole(maxScore_); }
void RewardData::setMaxScore(std::int32_t value) { maxScore_ = value; }

std::int32_t RewardData::getLevel() const { return whole(level_); }
void RewardData::setLevel(std::int32_t value) {
    level_ = value;
    update(RewardDataEvent::UPDATED_LEVEL);
}
void RewardData::addToLevel(std::int32_t value) {
    level_ += value;
    update(RewardDataEvent::UPDATED_LEVEL);
}

std::int32_t RewardData::getLives() const { return whole(lives_); }
void RewardData::setLives(std::int32_t value) {
    lives_ = value;
    update(RewardDataEvent::UPDATED_LIVES);
}
void RewardData::addToLives(std::int32_t value) {
    lives_ += value;
    update(RewardDataEvent::UPDATED_LIVES);
}

// At the initial ratio of 0.0001 a score of 25000 earns 2.5, returned as 2.
std::int32_t RewardData::getQuibcash() const { return whole(score_ * quibcashRatio_); }
std::int32_t RewardData::getHappiness() const { return whole(score_ * happinessRatio_); }

int RewardData::getWinFlag() const {
    // Tested first, so quitting gives 0 even when the game was marked as won.
    if (userQuit_) return 0;
    if (hasLevels_) return gameWasWon_ ? 2 : 1;
    return 3;
}

void RewardData::initializeVariable(const std::string& variableId, double initialValue) {
    if (values_.count(variableId)) {
        base::debugOutput("RewardData: variable \"" + variableId + "\" exists already and will not be created");
        return;
    }
    values_[variableId] = initialValue;
    initialValues_.emplace_back(variableId, initialValue);
}

void RewardData::initializeVariables(const std::vector<std::shared_ptr<VariableData>>& list) {
    for (const auto& record : list) {
        if (!record) continue;
        initializeVariable(record->variableId, record->initialVariableValue);
        // Also runs for an id that exists already. If it was created with 5 and is listed again
        // with 8, the value becomes 8, but reset goes back to 5, the first initial value.
        setValue(record->variableId, record->initialVariableValue);
        records_[record->variableId] = record;
    }
}

// The iterator is not used after the dispatch, as listeners may change the table.
void RewardData::setValue(const std::string& variableId, double value) {
    auto it = values_.find(variableId);
    if (it == values_.end()) return;
    it->second = value;
    update(variableId);
    testThreshold(variableId);
}

void RewardData::addToValue(const std::string& variableId, double value) {
    auto it = values_.find(variableId);
    if (it == values_.end()) return;
    it->second += value;
    update(variableId);
    testThreshold(variableId);
}

double RewardData::getValue(const std::string& variableId) const {
    auto it = values_.find(variableId);
    return it == values_.end() ? -1 : it->second;
}

void RewardData::reset() {
    // Sends its update before the flags are cleared, so score listeners still see the previous
    // result.
    setScore(0);
    gameWasWon_ = false;
    userQuit_ = false;
    // A copy: listeners may create variables while the updates run.
    const auto initial = initialValues_;
    for (const auto& [id, value] : initial) {
        auto rec = records_.find(id);
        // A variable without a record is always set back. Going through setValue means that each
        // one sends an update and is tested against its threshold.
        if (rec == records_.end() || !rec->second || rec->second->ifSetToInitialOnReset) setValue(id, value);
    }
}

void RewardData::setRewardList(std::vector<std::shared_ptr<AchievementItemData>> rules) {
    rewardList_ = std::move(rules);
    rewardIndex_.clear();
    // The index holds positions in rewardList_, so the two must be rebuilt together. Null rules
    // keep their position but get no entry, and emplace leaves the first rule of an id in place.
    for (std::size_t i = 0; i < rewardList_.size(); ++i)
        if (rewardList_[i]) rewardIndex_.emplace(rewardList_[i]->variableId, i);
}

bool RewardData::hasRewardData(const std::string& variableId) const { return rewardIndex_.count(variableId) != 0; }

std::shared_ptr<AchievementItemData> RewardData::getRewardItemDataById(const std::string& variableId) const {
    auto it = rewardIndex_.find(variableId);
    return it == rewardIndex_.end() ? nullptr : rewardList_[it->second];
}

void RewardData::destroy() {
    removeAllEventListeners();
    values_.clear();
    initialValues_.clear();
    records_.clear();
    rewardList_.clear();
    rewardIndex_.clear();
}

// The shared event is given a new id for each update, so a listener should copy the id before it
// sets another variable.
void RewardData::update(const std::string& variableId) {
    updateEvent_.setVariableId(variableId);
    dispatchEvent(updateEvent_);
}

void RewardData::testThreshold(const std::string& variableId) {
    auto rule = getRewardItemDataById(variableId);
    if (!rule || rule->requestSent || getValue(variableId) < rule->maxRewardVariableValue) return;
    // Marked before the dispatch, so a listener that sets the variable again cannot raise the
    // event a second time. With a threshold of 100, 99 does nothing, 100 raises it and a later 150
    // does not.
    rule->requestSent = true;
    RewardDataEvent reached(RewardDataEvent::REWARD_VALUE_REACHED, variableId);
    dispatchEvent(reached);
}

} // namespace gameBase
