#pragma once
// The framework's own push button: a rounded plate with a bevel (fill,
// light top, dark rim, outline) and a bold centred caption, drawn with
// vectors. Yellow for the main action, purple for a secondary one. A click
// on it reaches the listeners of MouseEvent CLICK on the button.

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display/Sprite.hpp"
#include "runtime/text/TextField.hpp"

namespace gameBase {

class PlateButton : public rt::Sprite {
public:
    enum class Look { Yellow, Purple };

    PlateButton(const std::string& caption, double width, double height, Look look = Look::Yellow,
                double fontSize = 0);

    void setCaption(const std::string& caption);
    std::string caption() const { return label_->text(); }
    void setSize(double width, double height);
    const std::shared_ptr<rt::TextField>& labelField() const { return label_; }

private:
    void draw();

    std::shared_ptr<rt::TextField> label_;
    double width_;
    double height_;
    Look look_;
    double fontSize_;
};

// A bold text field in the game's display face, not selectable and not
// taking the pointer.
std::shared_ptr<rt::TextField> makeGameText(double size, std::uint32_t color, const std::string& align = "left",
                                            bool shadow = false);

} // namespace gameBase
