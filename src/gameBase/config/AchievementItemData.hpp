#pragma once
// One award rule of an arcade game: the server command that grants a badge,
// tagline or trophy once a custom variable reaches a threshold.

#include <string>
#include <vector>

namespace gameBase {

class AchievementItemData {
public:
    static constexpr const char* TYPE_BADGE = "TYPE_BADGE";
    static constexpr const char* TYPE_TAGLINE = "TYPE_TAGLINE";
    static constexpr const char* TYPE_TROPHY = "TYPE_TROPHY";
    static constexpr const char* SUBMIT_TIME_ON_ACHIEVEMENT = "SUBMIT_TYPE_ON_ACHIEVEMENT";
    static constexpr const char* SUBMIT_TIME_ON_GAME_END = "SUBMIT_TYPE_ON_GAME_END";

    AchievementItemData(std::string variableId, std::string rewardType, std::string phpCommand,
                        std::string phpArgsPattern, std::vector<std::string> variableIdsToSubstitute = {},
                        bool useSystemMessage = true, std::string submitTime = "",
                        double maxRewardVariableValue = -1)
        : variableId(std::move(variableId)), rewardType(std::move(rewardType)), phpCommand(std::move(phpCommand)),
          phpArgsPattern(std::move(phpArgsPattern)), variableIdsToSubstitute(std::move(variableIdsToSubstitute)),
          useSystemMessage(useSystemMessage), submitTime(std::move(submitTime)),
          maxRewardVariableValue(maxRewardVariableValue) {}

    // Drops the substitution list.
    void cleanup() { variableIdsToSubstitute.clear(); }

    std::string variableId;
    std::string rewardType;
    std::string phpCommand;
    // Argument text with "[" + variable id + "]" placeholders.
    std::string phpArgsPattern;
    std::vector<std::string> variableIdsToSubstitute;
    // True: the server's system message announces the award; false: the
    // framework shows the reply's message on its award plate.
    bool useSystemMessage;
    // Offered to games; the framework does not read it.
    std::string submitTime;
    // The award is due once the variable is at least this.
    double maxRewardVariableValue;
    // The award request was answered or failed: not requested again.
    bool hasAward = false;
    // The reward data saw the threshold reached.
    bool requestSent = false;
};

} // namespace gameBase
