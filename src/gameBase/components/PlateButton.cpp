/*
 * Builds styled text fields and a button that repaints itself from its stored size and look. The
 * constructor and both setters end in draw, which clears the graphics, paints the layers from back
 * to front and then places the caption. The label has to exist before the first draw, which uses
 * it without a check.
 */
#include "gameBase/components/PlateButton.hpp"

#include <algorithm>

#include "runtime/render/Filters.hpp"
#include "runtime/render/Graphics.hpp"
#include "runtime/text/TextFormat.hpp"

namespace gameBase {

std::shared_ptr<rt::TextField> makeGameText(double size, std::uint32_t color, const std::string& align, bool shadow) {
    auto field = std::make_shared<rt::TextField>();
    rt::TextFormat format;
    format.font = "Impact";
    format.size = size;
    format.color = color;
    format.bold = true;
    format.align = align == "center" ? rt::TextAlign::Center : align == "right" ? rt::TextAlign::Right : rt::TextAlign::Left;
    field->setDefaultTextFormat(format);
    field->setSelectable(false);
    field->setMouseEnabled(false);
    if (shadow) {
        rt::DropShadowFilter drop;
        drop.distance = 2;
        drop.angle = 90;
        drop.color = 0x05081E;
        drop.alpha = 0.7;
        drop.blurX = drop.blurY = 2;
        field->setFilters({drop});
    }
    return field;
}

// Without a positive fontSize the caption size follows the height: 56 gives 25.2, while 20 gives 9
// and is raised to 11. It is settled here, so a later setSize leaves it as it is.
PlateButton::PlateButton(const std::string& caption, double width, double height, Look look, double fontSize)
    : width_(width), height_(height), look_(look), fontSize_(fontSize > 0 ? fontSize : std::max(11.0, height * 0.45)) {
    setButtonMode(true);
    // Makes the button, not its label, the target of a click.
    setMouseChildren(false);
    label_ = makeGameText(fontSize_, 0xFFFFFF, "center", true);
    label_->setText(caption);
    addChild(label_);
    draw();
}

void PlateButton::setCaption(const std::string& caption) {
    label_->setText(caption);
    draw();
}

void PlateButton::setSize(double width, double height) {
    width_ = width;
    height_ = height;
    draw();
}

void PlateButton::draw() {
    const bool yellow = look_ == Look::Yellow;
    const std::uint32_t fill = yellow ? 0xF7B21B : 0x7B3FD0;
    const std::uint32_t top = yellow ? 0xFFE27A : 0xB58CFF;
    const std::uint32_t rim = yellow ? 0xB86E00 : 0x3E1A80;
    const std::uint32_t outline = yellow ? 0x6B3A00 : 0x1E0B45;
    const double r = std::min(height_, 24.0);
    auto& g = graphics();
    g.clear();
    g.beginFill(rim);
    g.drawRoundRect(0, 2, width_, height_, r, r);
    g.endFill();
    g.beginFill(fill);
    // Two pixels shorter than the button, so the rim drawn 2 lower shows beneath: at height 56 the
    // fill ends at 54, the rim at 58.
    g.drawRoundRect(0, 0, width_, height_ - 2, r, r);
    g.endFill();
    g.beginFill(top, 0.55);
    // The light strip needs a width above 8 and a height above 6 to keep a positive size.
    g.drawRoundRect(4, 3, width_ - 8, (height_ - 2) / 2 - 2, r * 0.7, r * 0.7);
    g.endFill();
    g.lineStyle(1.5, outline);
    g.drawRoundRect(0, 0, width_, height_, r, r);
    g.lineStyle();
    label_->setWidth(width_);
    label_->setHeight(fontSize_ * 1.5);
    label_->setX(0);
    label_->setY((height_ - fontSize_ * 1.35) / 2);
}

} // namespace gameBase
