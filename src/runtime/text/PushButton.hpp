#pragma once
// The push button of the mobile component package: a skin made from a
// class, stretched to a fixed width and a skin height, with a label field
// centred over it. A press and release on it raises "click" like any
// display object. When the skin has the state children "skinOff",
// "skinOver", "skinDown" and "skinDisabled", the button shows "skinDown"
// while pressed and "skinOff" otherwise.

#include <functional>
#include <memory>
#include <string>

#include "runtime/display/Sprite.hpp"
#include "runtime/render/Filters.hpp"

namespace rt {

class TextField;

class PushButton : public Sprite {
public:
    using SkinClass = std::function<std::shared_ptr<Object>()>;

    explicit PushButton(double x = 0, double y = 0, const std::string& text = "");
    // A new button at (x, y) inside parent (when one is given).
    static std::shared_ptr<PushButton> create(DisplayObjectContainer* parent, double x = 0, double y = 0,
                                              const std::string& text = "");
    ~PushButton() override;

    // A new instance of the class becomes the skin; an empty class, or one
    // that makes no display object, leaves the button without a skin.
    void setSkinClass(const SkinClass& skinClass);
    DisplayObject* skin() const { return skin_.get(); }

    void setLabel(const std::string& text);
    void setHtmlLabel(const std::string& html);
    std::string label() const;
    TextField& labelField() const { return *label_; }
    void setFontSize(double size);
    void setLabelFilters(FilterList filters);
    // The skin's width (0: its own) and height (0: its own).
    void setFixedWidth(double width);
    void setSkinHeight(double height);

    std::string className() const override { return "PushButton"; }

private:
    void layout();
    void showState(const char* state);
    void pressed(Event&);
    void released(Event&);

    std::shared_ptr<DisplayObject> skin_;
    std::shared_ptr<TextField> label_;
    double fixedWidth_ = 0, skinHeight_ = 0;
};

} // namespace rt
