/*
 * Swaps the base's view-unload listener for a filter that passes on only the unload of this
 * sub-application's own view.
 */
#include "subApplicationBase/SubApplicationBase.hpp"

#include <cstdint>

#include "contracts/ICore.hpp"
#include "contracts/events/ViewEvent.hpp"

namespace subApplicationBase {

using core::events::ViewEvent;

void SubApplicationBase::coreInit() {
    if (!runBaseCoreInit()) return;
    core::ICore* core = coreRef();
    if (!core) return;
    core->removeEventListener(ViewEvent::VIEW_UNLOADED_EVENT, viewUnloadedListener());
    ownViewUnloadedFilter_ = guardedCallback([this](rt::Event& e) {
        auto* view = dynamic_cast<ViewEvent*>(&e);
        // Widened to 64 bits so that a negative id cannot equal a large unsigned one.
        if (!view || static_cast<std::int64_t>(view->viewID()) != subApplicationId()) return;
        // Removed before cleanup, so cleanup cannot run twice.
        if (core::ICore* c = coreRef()) c->removeEventListener(ViewEvent::VIEW_UNLOADED_EVENT, ownViewUnloadedFilter_);
        cleanup(*view);
    });
    core->addEventListener(ViewEvent::VIEW_UNLOADED_EVENT, ownViewUnloadedFilter_);
}

} // namespace subApplicationBase
