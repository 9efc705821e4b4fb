/*
 * Draws the plain cell once, from the constructor, as vector shapes in the sprite's own graphics,
 * and adds a text field to it on request. The drawing covers the frames and the picture area,
 * while the field is a child placed to the right of that area.
 */
#include "gameBase/screens/DefaultCell.hpp"

#include "runtime/render/Graphics.hpp"
#include "runtime/text/TextFormat.hpp"

namespace gameBase {

DefaultCell::DefaultCell(std::string type, bool ifDrawPictureBackground)
    : type_(std::move(type)), ifDrawPictureBackground_(ifDrawPictureBackground) {
    // With some other type nothing is drawn, and the sprite starts out blank.
    if (type_.empty() || type_ == DEFAULT_TYPE) draw();
}

void DefaultCell::draw() {
    struct Frame {
        double at, w, h, corner;
        std::uint32_t colour;
    };
    auto& g = graphics();
    g.clear();
    // The offset serves as both x and y, and each size keeps the far margin equal to it: 1 + 558 =
    // 559 is 1 short of 560, and 5 + 550 = 555 is 5 short.
    for (const Frame& f : {Frame{1, 558, 148, 9, 0x003300}, Frame{3, 554, 144, 7, 0x33CC00},
                           Frame{5, 550, 140, 5, 0x009900}}) {
        g.lineStyle(2, f.colour);
        g.drawRoundRect(f.at, f.at, f.w, f.h, f.corner, f.corner);
    }
    g.lineStyle(2, 0x006600);
    g.beginFill(0xFFFFFF, 0.75);
    g.drawRoundRect(7, 7, 546, 136, 3, 3);
    g.endFill();
    g.lineStyle();
    if (ifDrawPictureBackground_) {
        g.beginFill(0xCCCCCC);
        g.drawRect(8, 8, PICTURE_WIDTH, PICTURE_HEIGHT);
        g.endFill();
    }
}

std::shared_ptr<rt::TextField> DefaultCell::addTextFieldToScreen(const std::string& textFieldName) {
    auto field = std::make_shared<rt::TextField>();
    rt::TextFormat format;
    format.size = 16;
    field->setDefaultTextFormat(format);
    field->setName(textFieldName);
    field->setMultiline(true);
    field->setWordWrap(true);
    field->setSelectable(false);
    field->setX(TEXT_X);
    field->setY(8);
    // 560 - 196 - 8 = 356, which leaves a right margin of 8.
    field->setWidth(WIDTH - TEXT_X - 8);
    field->setHeight(PICTURE_HEIGHT);
    addChild(field);
    return field;
}

} // namespace gameBase
