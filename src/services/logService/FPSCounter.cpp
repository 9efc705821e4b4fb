/*
 * Counts frame events and shows their rate in a text field. The constructor sets up the field and
 * starts listening, sleep() and awake() detach and reattach the listener, and deconstruct() stops
 * counting before it gives up the field.
 */
#include "services/logService/FPSCounter.hpp"

#include <cstdio>

#include "runtime/loop/EventLoop.hpp"
#include "runtime/text/TextField.hpp"

namespace services::logService {

FPSCounter::FPSCounter(int x, int y, std::uint32_t textColor, bool backgroundShown, std::uint32_t backgroundColor,
                       const std::optional<rt::TextFormat>& textFormat)
    : field_(std::make_shared<rt::TextField>()), lastUpdate_(rt::getTimer()) {
    setX(x);
    setY(y);
    if (textFormat) field_->setDefaultTextFormat(*textFormat);
    field_->setTextColor(textColor);
    field_->setAutoSize(rt::AutoSize::Left);
    field_->setText(INITIAL_TEXT);
    field_->setSelectable(false);
    field_->setBackground(backgroundShown);
    field_->setBackgroundColor(backgroundColor);
    addChild(field_);
    awake();
}

FPSCounter::~FPSCounter() = default;

void FPSCounter::sleep() {
    if (!counting_) return;
    counting_ = false;
    removeEventListener(rt::Event::ENTER_FRAME, this, &FPSCounter::onFrame);
}

void FPSCounter::awake() {
    // The flag keeps at most one listener registered, however often awake() is called.
    if (counting_) return;
    counting_ = true;
    addEventListener(rt::Event::ENTER_FRAME, this, &FPSCounter::onFrame);
}

void FPSCounter::deconstruct() {
    sleep();
    // A second call ends here, as the field is already gone.
    if (!field_) return;
    removeChild(field_.get());
    field_.reset();
}

void FPSCounter::onFrame(rt::Event&) {
    ++frames_;
    const std::int64_t now = rt::getTimer();
    const std::int64_t elapsed = now - lastUpdate_;
    if (elapsed < 1000) return;
    char text[48];
    // 60 frames in 1001 ms give 60 / 1001 * 1000 = 59.94, shown as "59.9 fps". The casts keep the
    // division from truncating to 0.
    std::snprintf(text, sizeof text, "%.1f fps", static_cast<double>(frames_) / static_cast<double>(elapsed) * 1000);
    if (field_) field_->setText(text);
    frames_ = 0;
    lastUpdate_ = now;
}

} // namespace services::logService
