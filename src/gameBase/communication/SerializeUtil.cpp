/*
 * Builds argument text for server calls in two ways: whole argument objects through
 * serializeForRPC, and patterns whose placeholders are filled from the reward data. Both write
 * numbers through numberText, but only the object form quotes and escapes its values.
 */
#include "gameBase/communication/SerializeUtil.hpp"

#include <charconv>
#include <cmath>

#include "gameBase/rewardData/RewardData.hpp"

namespace gameBase {

std::string SerializeUtil::escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

std::string SerializeUtil::addDoubleQuotes(const std::string& text) {
    return std::string(DOUBLE_QUOTES) + escape(text) + DOUBLE_QUOTES;
}

std::string SerializeUtil::numberText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Negative zero also compares equal to 0 and is caught here; to_chars would write it as "-0".
    if (value == 0) return "0";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string SerializeUtil::serializeForRPC(const RpcArgs& object) {
    std::string pairs;
    for (const auto& [key, value] : object) {
        const std::string text = std::holds_alternative<double>(value) ? numberText(std::get<double>(value))
                                                                       : std::get<std::string>(value);
        const std::string pair = addDoubleQuotes(key) + ":" + addDoubleQuotes(text);
        // Each new pair goes in front, so a=1, b=2 becomes {"b":"2","a":"1"}. Numbers are quoted
        // like texts.
        pairs = pairs.empty() ? pair : pair + "," + pairs;
    }
    return "{" + pairs + "}";
}

std::string SerializeUtil::substituteAllPatterns(const std::string& pattern,
                                                 const std::optional<std::vector<std::string>>& variableIds,
                                                 const RewardData& rewardData) {
    if (!variableIds) return pattern;
    std::string text = pattern;
    // Each id fills one placeholder, so "[score]/[score]" needs "score" listed twice to be filled
    // completely.
    for (const auto& id : *variableIds) text = substitutePatternWithValue(text, id, rewardData);
    return text;
}

std::string SerializeUtil::substitutePatternWithValue(const std::string& text, const std::string& variableId,
                                                      const RewardData& rewardData) {
    if (variableId.empty()) return text;
    const std::string placeholder = "[" + variableId + "]";
    const auto at = text.find(placeholder);
    if (at == std::string::npos) return text;
    std::string out = text;
    // The number goes in without quotes; any that are needed must stand in the pattern.
    out.replace(at, placeholder.size(), numberText(rewardData.getValue(variableId)));
    return out;
}

} // namespace gameBase
