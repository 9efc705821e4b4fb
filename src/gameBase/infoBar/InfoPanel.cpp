/*
 * Sizes and draws one panel around its two texts. New label text, value text or value width leads
 * to layout(), which measures the texts again, updates width_ and redraws the plate to fit. The
 * bar reads that width through panelWidth() when it places the panels side by side.
 */
#include "gameBase/infoBar/InfoPanel.hpp"

#include <algorithm>

#include "gameBase/components/PlateButton.hpp"
#include "runtime/text/TextFormat.hpp"

namespace gameBase {

namespace {
constexpr double kPad = 10;
} // namespace

InfoPanel::InfoPanel(core::ICore* core) : UtilityObjectBase(core, "InfoPanel") {
    labelText_ = makeGameText(11, 0xFFD84A);
    valueText_ = makeGameText(18, 0xFFFFFF);
    addChild(labelText_);
    addChild(valueText_);
}

void InfoPanel::loadPanel() {
    applyLabel();
    layout();
}

void InfoPanel::setLabel(const std::string& value) {
    label_ = value;
    applyLabel();
    layout();
}

void InfoPanel::setValue(const std::string& value) {
    valueText_->setText(value);
    layout();
}

void InfoPanel::setLocalizationObject(const std::shared_ptr<ILocalizationObject>& value) {
    localizationObject_ = value;
    // Only the text changes here; GameInfoBar sets this object before the label, whose setter then
    // does the layout.
    applyLabel();
}

void InfoPanel::setValueTextWidth(std::int32_t value) {
    // A negative width counts as 0, which leaves the minimum width or the text to decide.
    valueTextWidth_ = std::max(0, value);
    layout();
}

void InfoPanel::applyLabel() {
    std::string text = label_;
    if (localizationObject_) {
        if (auto found = localizationObject_->getL10nText(label_)) text = *found;
    }
    labelText_->setText(text);
}

void InfoPanel::layout() {
    labelText_->setWidth(std::max(1.0, labelText_->textWidth() + 4));
    labelText_->setHeight(16);
    // The requested width is a lower bound: with 60 asked for and a text 40 wide the field gets
    // 60, and under a narrower label the panel becomes 80; a text 70 wide makes them 74 and 94.
    const double valueWidth =
        std::max({static_cast<double>(valueTextWidth_), MIN_VALUE_WIDTH, valueText_->textWidth() + 4});
    valueText_->setWidth(valueWidth);
    valueText_->setHeight(24);
    width_ = std::max(labelText_->width(), valueWidth) + 2 * kPad;
    labelText_->setX(kPad);
    labelText_->setY(3);
    valueText_->setX(kPad);
    valueText_->setY(17);

    // A rounded plate with a light bevel on top and a dark one below.
    auto& g = graphics();
    g.clear();
    g.beginFill(0x12204F, 0.9);
    g.drawRoundRect(0, 0, width_, HEIGHT, 14, 14);
    g.endFill();
    g.beginFill(0xFFFFFF, 0.12);
    g.drawRoundRect(2, 2, width_ - 4, HEIGHT / 2 - 2, 10, 10);
    g.endFill();
    g.lineStyle(1.5, 0x6A8CFF, 0.9);
    g.drawRoundRect(0, 0, width_, HEIGHT, 14, 14);
    g.lineStyle();
}

void InfoPanel::destroy() {
    localizationObject_.reset();
    if (auto p = parent()) p->removeChild(this);
}

} // namespace gameBase
