/*
 * Joins a text field and an optional skin into one clickable sprite and keeps their sizes in step.
 * Changes to the skin, the label's text or font size, or the fixed sizes end in layout(), which
 * sizes the skin first and then fits the label to it. Mouse listeners set up in the constructor
 * switch the skin's look through showState().
 */
#include "runtime/text/PushButton.hpp"

#include "runtime/display/MouseEvent.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/text/TextField.hpp"

namespace rt {

namespace {
// The button asks for "skinOff" and "skinDown" alone; the other two are listed so that showState()
// hides them.
constexpr const char* kStates[] = {"skinOff", "skinOver", "skinDown", "skinDisabled"};
}

std::shared_ptr<PushButton> PushButton::create(DisplayObjectContainer* parent, double x, double y,
                                               const std::string& text) {
    auto button = std::make_shared<PushButton>(x, y, text);
    if (parent) parent->addChild(button);
    return button;
}

PushButton::PushButton(double x, double y, const std::string& text)
    : label_(std::make_shared<TextField>()) {
    setX(x);
    setY(y);
    label_->setMouseEnabled(false);
    label_->setName("label");
    TextFormat format;
    format.font = "Impact";
    format.size = 20;
    format.color = 0xFFFFFF;
    format.align = TextAlign::Center;
    label_->setDefaultTextFormat(format);
    label_->setText(text);
    addChild(label_);
    setButtonMode(true);
    setMouseChildren(false);
    addEventListener(MouseEvent::MOUSE_DOWN, Callback(this, &PushButton::pressed));
    addEventListener(MouseEvent::MOUSE_UP, Callback(this, &PushButton::released));
    // A press can be dragged off the button and let go elsewhere, so leaving it ends the pressed
    // look too.
    addEventListener(MouseEvent::ROLL_OUT, Callback(this, &PushButton::released));
    layout();
}

PushButton::~PushButton() = default;

void PushButton::setSkinClass(const SkinClass& skinClass) {
    if (skin_) removeChild(skin_.get());
    skin_.reset();
    if (skinClass) skin_ = std::dynamic_pointer_cast<DisplayObject>(skinClass());
    if (skin_) {
        // Index 0 puts the skin behind the label, which has been a child since construction.
        addChildAt(skin_, 0);
        showState("skinOff");
    }
    layout();
}

void PushButton::setLabel(const std::string& text) {
    label_->setText(text);
    layout();
}

void PushButton::setHtmlLabel(const std::string& html) {
    label_->setHtmlText(html);
    layout();
}

std::string PushButton::label() const { return label_->text(); }

void PushButton::setFontSize(double size) {
    TextFormat format = label_->defaultTextFormat();
    format.size = size;
    label_->setDefaultTextFormat(format);
    // The default format serves later text, this call the text already there. It lays the whole
    // default format over the label, not just the size.
    label_->setTextFormat(format);
    layout();
}

void PushButton::setLabelFilters(FilterList filters) { label_->setFilters(std::move(filters)); }

void PushButton::setFixedWidth(double width) {
    fixedWidth_ = width;
    layout();
}

void PushButton::setSkinHeight(double height) {
    skinHeight_ = height;
    layout();
}

void PushButton::layout() {
    double w = fixedWidth_, h = skinHeight_;
    if (skin_) {
        if (fixedWidth_ > 0) skin_->setWidth(fixedWidth_);
        if (skinHeight_ > 0) skin_->setHeight(skinHeight_);
        w = skin_->width();
        h = skin_->height();
    }
    // The width goes first, as the height of a wrapping label depends on it. With a skin 50 high
    // and text 26 high, the label is 30 high and sits at y = 10.
    label_->setWidth(w > 0 ? w : 100);
    const double textHeight = label_->textHeight() + 4;
    label_->setHeight(textHeight);
    label_->setY(h > textHeight ? (h - textHeight) / 2 : 0);
}

void PushButton::showState(const char* wanted) {
    auto* container = skin_ ? skin_->asContainer() : nullptr;
    if (!container) return;
    for (const char* state : kStates) {
        if (DisplayObject* child = container->getChildByName(state)) child->setVisible(std::string(state) == wanted);
    }
}

void PushButton::pressed(Event&) { showState("skinDown"); }

void PushButton::released(Event&) { showState("skinOff"); }

} // namespace rt
