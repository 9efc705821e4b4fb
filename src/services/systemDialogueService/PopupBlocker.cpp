/*
 * Puts one handler on the pointer event types of an unseen rectangle, and takes it off each of
 * them again on destruction.
 */
#include "services/systemDialogueService/PopupBlocker.hpp"

#include "base/FrameworkObjectBase.hpp"

namespace services::systemDialogueService {

PopupBlocker::PopupBlocker(double width, double height) {
    setName("popupBlocker");
    graphics().beginFill(0x000000, 0);
    graphics().drawRect(0, 0, width, height);
    graphics().endFill();
    for (const char* type : base::FrameworkObjectBase::kPointerEventTypes)
        addEventListener(type, this, &PopupBlocker::swallow);
}

PopupBlocker::~PopupBlocker() {
    for (const char* type : base::FrameworkObjectBase::kPointerEventTypes)
        removeEventListener(type, this, &PopupBlocker::swallow);
}

// Stopping immediately also keeps later listeners on this same object from hearing the event.
void PopupBlocker::swallow(rt::Event& event) { event.stopImmediatePropagation(); }

} // namespace services::systemDialogueService
