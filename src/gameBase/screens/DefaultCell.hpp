#pragma once
// A plain instruction cell, drawn when the instructions skin lacks a cell's
// class: 560 x 150, four nested rounded frames in greens with a white
// inner fill, a grey picture area of 180 x 134 at the left (unless turned
// off) and the text field at x 196.

#include <memory>
#include <string>

#include "runtime/display/Sprite.hpp"
#include "runtime/text/TextField.hpp"

namespace gameBase {

class DefaultCell : public rt::Sprite {
public:
    static constexpr const char* DEFAULT_TYPE = "DEFAULT_TYPE";
    static constexpr double WIDTH = 560;
    static constexpr double HEIGHT = 150;
    static constexpr double PICTURE_WIDTH = 180;
    static constexpr double PICTURE_HEIGHT = HEIGHT - 16;
    static constexpr double TEXT_X = PICTURE_WIDTH + 16;

    // DEFAULT_TYPE or an empty type draws the cell.
    explicit DefaultCell(std::string type = "", bool ifDrawPictureBackground = true);

    // Adds the cell's text field under that name and returns it.
    std::shared_ptr<rt::TextField> addTextFieldToScreen(const std::string& textFieldName);
    const std::string& type() const { return type_; }

private:
    void draw();

    std::string type_;
    bool ifDrawPictureBackground_;
};

} // namespace gameBase
