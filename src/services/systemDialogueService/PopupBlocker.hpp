#pragma once
// The input blocker under the shown popup: a fully transparent rectangle
// from the stage origin that is still hit by the pointer, and that stops
// each of the ten pointer events at once, so nothing below a popup (nor the
// stage itself) hears them.

#include "runtime/display/Sprite.hpp"

namespace services::systemDialogueService {

class PopupBlocker : public rt::Sprite {
public:
    PopupBlocker(double width, double height);
    ~PopupBlocker() override;

    std::string className() const override { return "PopupBlocker"; }

private:
    void swallow(rt::Event& event);
};

} // namespace services::systemDialogueService
