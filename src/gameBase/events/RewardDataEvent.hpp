#pragma once
// The event of the reward data: a plain event that neither bubbles nor can
// be cancelled, carrying the id of the value that changed or whose
// threshold was reached. Score, level and lives changes arrive as
// GENERIC_UPDATE with the variable id UPDATED_SCORE, UPDATED_LEVEL or
// UPDATED_LIVES; no event is ever dispatched with those ids as its type.

#include <string>

#include "runtime/events/Event.hpp"

namespace gameBase {

class RewardDataEvent : public rt::Event {
public:
    static constexpr const char* GENERIC_UPDATE = "GENERIC_UPDATE";
    static constexpr const char* UPDATED_SCORE = "UPDATED_SCORE";
    static constexpr const char* UPDATED_LEVEL = "UPDATED_LEVEL";
    static constexpr const char* UPDATED_LIVES = "UPDATED_LIVES";
    static constexpr const char* REWARD_VALUE_REACHED = "REWARD_VALUE_REACHED";

    explicit RewardDataEvent(std::string type, std::string variableId = "")
        : rt::Event(std::move(type), false, false), variableId_(std::move(variableId)) {}

    DORVEL_EVENT_CLONE(RewardDataEvent)

    const std::string& getVariableId() const { return variableId_; }
    void setVariableId(std::string id) { variableId_ = std::move(id); }

private:
    std::string variableId_;
};

} // namespace gameBase
