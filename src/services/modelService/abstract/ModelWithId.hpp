#pragma once
// The base of pet and owned-item records: a server id and a static id,
// held as reals so that a missing server value (not a number) can be
// stored as it came; both read back as 32-bit integers, not-a-number as 0
// and a fraction cut.

#include <cmath>
#include <cstdint>
#include <limits>

#include "services/modelService/interfaces/IModelWithId.hpp"

namespace services::modelService::abstract {

// The 32-bit integer reading of a held real: not-a-number or infinite
// gives 0, a fraction is cut, a value beyond the range wraps as a 32-bit
// conversion does.
inline std::int32_t toInt32(double v) {
    if (!std::isfinite(v)) return 0;
    double t = std::trunc(v);
    double m = std::fmod(t, 4294967296.0);
    if (m < 0) m += 4294967296.0;
    auto u = static_cast<std::uint32_t>(m);
    return static_cast<std::int32_t>(u);
}

class ModelWithId : public virtual interfaces::IModelWithId {
public:
    static constexpr double INITIAL_ID = -1;

    int id() const override { return toInt32(id_); }
    int getId() const { return id(); }
    bool hasStaticId() const override { return staticId_ != -1; }
    int staticId() const override { return toInt32(staticId_); }

    void setId(double v) { id_ = v; }
    void setStaticId(double v) { staticId_ = v; }

    std::optional<int> recordId() const override { return id(); }
    // Derived records reset their own fields too and call this.
    void resetToInitialValues() override {
        id_ = INITIAL_ID;
        staticId_ = INITIAL_ID;
    }

protected:
    double id_ = INITIAL_ID;
    double staticId_ = INITIAL_ID;
};

}  // namespace services::modelService::abstract
