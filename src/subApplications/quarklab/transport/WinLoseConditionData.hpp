#pragma once
// One condition of a level's result: a pass flag and its text, with the
// configured placeholder filled in.

#include <optional>
#include <string>

namespace quarklab {

class WinLoseConditionData {
public:
    // With data given and not empty, every occurrence of the configuration's
    // ConditionMessageDelimiter in the text is replaced by it.
    WinLoseConditionData(bool pass, const std::string& conditionText,
                         const std::optional<std::string>& conditionData = std::nullopt);

    bool pass() const { return pass_; }
    const std::string& conditionText() const { return conditionText_; }

private:
    bool pass_;
    std::string conditionText_;
};

} // namespace quarklab
