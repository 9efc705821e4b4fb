/*
 * Reads the result from the reward data, traces it and passes it to the host bridge in one
 * synchronous call.
 */
#include "gameBase/communication/SubmitStats.hpp"

#include "base/Report.hpp"
#include "gameBase/ServiceAggregation.hpp"
#include "gameBase/rewardData/RewardData.hpp"

namespace gameBase {

bool SubmitStats::submitStatsToArcade() {
    if (!aggregation_ || !aggregation_->rewardData()) return false;
    const RewardData& r = *aggregation_->rewardData();
    // The fields are filled by position, so their order must stay as it is.
    const services::hostBridgeService::interfaces::TaskArguments record{
        r.getScore(), r.getQuibcash(), r.getHappiness(), r.getWinFlag(), r.getLevel()};
    base::Report::TRACE_INFO(*this, "submitStatsToArcade: score", r.getScore(), "quibcash", r.getQuibcash(),
                             "happiness", r.getHappiness(), "winFlag", r.getWinFlag(), "level", r.getLevel());
    // Looked up after the trace, so the result is logged even without a bridge.
    const auto& bridge = aggregation_->hostBridgeService();
    if (!bridge) return false;
    bridge->callSynchronous(this, SUBMIT_TASK, record);
    return true;
}

} // namespace gameBase
