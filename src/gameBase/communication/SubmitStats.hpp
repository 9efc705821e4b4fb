#pragma once
// Hands the game's result to the old host movie when the end screen opens:
// the task "arcade::submitStats" with score, currency, happiness, win flag
// and level. Without an old-host bridge nothing is sent.

namespace gameBase {

class ServiceAggregation;

class SubmitStats {
public:
    static constexpr const char* SUBMIT_TASK = "arcade::submitStats";

    explicit SubmitStats(ServiceAggregation* aggregation) : aggregation_(aggregation) {}
    virtual ~SubmitStats() = default;

    // True when the bridge was called.
    bool submitStatsToArcade();
    void cleanup() { aggregation_ = nullptr; }

private:
    ServiceAggregation* aggregation_;
};

} // namespace gameBase
