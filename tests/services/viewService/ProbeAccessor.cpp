// The probe sub-application's dependency accessor: one slot, so its
// dependency list is not empty until its coreInit has run.
#include "ViewTestRig.hpp"

namespace viewtest {

struct ServiceUtilityAccessor {
    static inline std::shared_ptr<services::viewService::IViewService> VIEW_SERVICE;
    static base::AccessorSlots slots() { return {DORVEL_ACCESSOR_SLOT(VIEW_SERVICE)}; }
};

} // namespace viewtest

DORVEL_REGISTER_ACCESSOR(viewtest::ServiceUtilityAccessor);

void viewtest::clearProbeAccessor() {
    viewtest::ServiceUtilityAccessor::VIEW_SERVICE.reset();
}
