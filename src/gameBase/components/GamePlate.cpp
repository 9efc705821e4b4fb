/*
 * Fits a plate around wrapped text: loadPanel measures the text first, then draws the background
 * to the resulting height. The setters only store values, and one text field serves repeated loads
 * until destroy drops it.
 */
#include "gameBase/components/GamePlate.hpp"

#include "gameBase/components/PlateButton.hpp"
#include "runtime/render/Graphics.hpp"

namespace gameBase {

GamePlate::GamePlate(core::ICore* core) : UtilityObjectBase(core, "GamePlate") { setName("awardPlate"); }

void GamePlate::loadPanel() {
    if (!field_) {
        field_ = makeGameText(fontSize_, 0xFFFFFF, "center", true);
        field_->setName("plateText");
        addChild(field_);
    }
    rt::TextFormat format = field_->defaultTextFormat();
    format.size = fontSize_;
    field_->setDefaultTextFormat(format);
    field_->setWordWrap(true);
    field_->setMultiline(true);
    field_->setWidth(280);
    field_->setText(label_);
    // Measured only after format, width and text are set, as each affects the wrapping. With
    // padding 12, a text height of 40 gives a field of 44 and a plate 304 by 68.
    field_->setHeight(field_->textHeight() + 4);
    field_->setX(padding_);
    field_->setY(padding_);
    const double w = 280 + 2 * padding_, h = field_->height() + 2 * padding_;
    auto& g = graphics();
    g.clear();
    g.beginFill(0x0B1A4A, 0.5);
    g.drawRoundRect(2, 4, w, h, 20, 20);
    g.endFill();
    g.beginFill(0x3A1C71, 0.95);
    g.drawRoundRect(0, 0, w, h, 20, 20);
    g.endFill();
    g.lineStyle(2, 0xF7B21B);
    g.drawRoundRect(0, 0, w, h, 20, 20);
    g.lineStyle();
}

void GamePlate::destroy() {
    removeChildren();
    field_.reset();
    graphics().clear();
}

} // namespace gameBase
