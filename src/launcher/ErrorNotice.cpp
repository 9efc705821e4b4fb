/*
 * Builds a scaled panel showing a title and a message, and keeps the process-wide flag that
 * records a fatal start-up failure. The constructor takes the panel from the built-in art and
 * fills in its texts; placeIn() then sizes and centres it in an area the caller picks. The flag is
 * separate from the notice: creating one does not set it, so LauncherRoot::stop() does both.
 */
#include "launcher/ErrorNotice.hpp"

#include <algorithm>

#include "launcher/LauncherAssets.hpp"
#include "runtime/text/TextField.hpp"

namespace launcher {

ErrorNotice::ErrorNotice(std::string_view title, std::string_view message) {
    setName("errorNotice");
    setMouseChildren(false);
    auto panel = assets::instantiate(assets::ERROR_PANEL);
    panel->setName("panel");
    titleField_ = panel->findAs<rt::TextField>("title");
    messageField_ = panel->findAs<rt::TextField>("message");
    if (!titleField_ || !messageField_) {
        // Art without its texts: plain fields of the same place, so the
        // words still reach the player.
        auto makeField = [&panel](const char* name, double y, double size) {
            auto f = std::make_shared<rt::TextField>();
            f->setName(name);
            f->setWordWrap(true);
            f->setMultiline(true);
            f->setSelectable(false);
            f->setX(MARGIN);
            f->setY(y);
            f->setWidth(PANEL_WIDTH - 2 * MARGIN);
            f->setHeight(PANEL_HEIGHT / 2);
            rt::TextFormat format;
            format.size = size;
            format.align = rt::TextAlign::Center;
            f->setDefaultTextFormat(format);
            // The raw pointer stays valid because the panel owns the field and this sprite owns
            // the panel.
            return panel->addChild(f).get();
        };
        if (!titleField_) titleField_ = makeField("title", 10, 30);
        if (!messageField_) messageField_ = makeField("message", 80, 20);
    }
    titleField_->setText(title);
    messageField_->setText(message);
    addChild(panel);
}

std::string ErrorNotice::title() const { return titleField_->text(); }
std::string ErrorNotice::message() const { return messageField_->text(); }

void ErrorNotice::placeIn(const rt::Rect& area, double scale) {
    const double fit = std::min((area.width - 2 * MARGIN) / PANEL_WIDTH, (area.height - 2 * MARGIN) / PANEL_HEIGHT);
    // The smaller of the requested scale and the fit wins, with 0.1 as the floor so that an area
    // narrower than its margins cannot give a zero or negative scale. For a 320 x 480 area at
    // scale 1, the width allows 296 / 440 = 0.67 and the height 2.13, so the panel is 296 wide and
    // starts at x = 12.
    const double s = std::max(0.1, std::min(scale, fit));
    setScaleX(s);
    setScaleY(s);
    setX(area.x + (area.width - PANEL_WIDTH * s) / 2);
    setY(area.y + (area.height - PANEL_HEIGHT * s) / 2);
}

namespace failure {
namespace {
// Stays set until clearFatal(); runLauncher() reads it after the run to replace an ExitOk code
// with EXIT_STATUS.
bool fatalFailure = false;
}
void markFatal() { fatalFailure = true; }
void clearFatal() { fatalFailure = false; }
bool fatal() { return fatalFailure; }
} // namespace failure

} // namespace launcher
