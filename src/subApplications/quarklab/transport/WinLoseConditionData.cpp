/*
 * Builds the message of one win or lose condition by putting the given data in place of each
 * delimiter in the text.
 */
#include "subApplications/quarklab/transport/WinLoseConditionData.hpp"

#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

WinLoseConditionData::WinLoseConditionData(bool pass, const std::string& conditionText,
                                           const std::optional<std::string>& conditionData)
    : pass_(pass), conditionText_(conditionText) {
    const std::string delimiter = Config::text("ConditionMessageDelimiter");
    // An empty delimiter would match at the same place forever, so the text is then left alone.
    if (!conditionData || conditionData->empty() || delimiter.empty()) return;
    std::string out;
    std::string::size_type start = 0;
    for (;;) {
        const auto at = conditionText_.find(delimiter, start);
        if (at == std::string::npos) break;
        out.append(conditionText_, start, at - start);
        out += *conditionData;
        // Searching goes on behind the delimiter in the original text, so inserted data is not
        // scanned for delimiters.
        start = at + delimiter.size();
    }
    out.append(conditionText_, start, std::string::npos);
    conditionText_ = std::move(out);
}

} // namespace quarklab
