/*
 * Forwards the core start-up to the base and reports ready through the callback, tracing when none
 * is set.
 */
#include "utilityBase/UtilityBase.hpp"

namespace utilityBase {

void UtilityBase::coreInit() {
    runBaseCoreInit();
}

void UtilityBase::init() {
    if (hasReadyCallback()) {
        _readyCallback();
    } else {
        traceOut("[UtilityBase] (init) Tried calling undefined _readyCallbackFunction()");
    }
}

} // namespace utilityBase
