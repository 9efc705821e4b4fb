#pragma once
// Writes the argument texts of server calls: argument objects as
// {"key":"value",...} (keys in the reverse of the object's order) and award
// patterns with their "[variableId]" placeholders filled from the reward
// data. Every quoted text (keys, values, the command) is escaped: a double
// quote becomes \" and a backslash \\, so no value can end its quotes and
// change the call; the stand-in server reads the texts back whole.

#include <optional>
#include <string>
#include <vector>

#include "gameBase/communication/RpcArgs.hpp"

namespace gameBase {

class RewardData;

class SerializeUtil {
public:
    static constexpr const char* DOUBLE_QUOTES = "\"";

    // The text, escaped, between two double quotes.
    static std::string addDoubleQuotes(const std::string& text);
    // A double quote and a backslash each get a backslash in front.
    static std::string escape(const std::string& text);
    static std::string serializeForRPC(const RpcArgs& object);
    // A number as the shortest text that reads back as the same number;
    // whole numbers without a fraction.
    static std::string numberText(double value);
    static std::string substituteAllPatterns(const std::string& pattern,
                                             const std::optional<std::vector<std::string>>& variableIds,
                                             const RewardData& rewardData);
    // Fills the first "[variableId]" with the variable's value (-1 for a
    // variable that does not exist).
    static std::string substitutePatternWithValue(const std::string& text, const std::string& variableId,
                                                  const RewardData& rewardData);
};

} // namespace gameBase
