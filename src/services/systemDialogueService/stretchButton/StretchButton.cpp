/*
 * Fits a skin made of named pieces to its label and extends the state display to those pieces. On
 * first arrival the text is written and measured, the middle and right pieces are placed, the
 * state's frame is shown and the parts are tinted, and then READY is raised. Children are looked
 * up by name on each use and skipped when absent, so a partial skin gets whatever applies to it.
 */
#include "services/systemDialogueService/stretchButton/StretchButton.hpp"

#include "runtime/display/MovieClip.hpp"
#include "runtime/render/ColorTransform.hpp"
#include "runtime/text/TextField.hpp"
#include "services/systemDialogueService/stretchButton/events/SimpleButtonEvent.hpp"

namespace services::systemDialogueService::stretchButton {

namespace {

constexpr const char* kPieces[] = {"mcPanelLeft", "mcPanelStretch", "mcPanelRight"};

} // namespace

// No frame labels are passed on, so the base class defaults apply. The text reaches the field only
// on first arrival.
StretchButton::StretchButton(std::shared_ptr<rt::DisplayObject> clip, std::string labelText,
                             std::function<void()> callback, std::shared_ptr<fontService::interfaces::IFontsList> fontsList)
    : SimpleButton(std::move(clip), std::move(callback)),
      labelText_(std::move(labelText)),
      fontsList_(std::move(fontsList)) {}

// Null without a clip or when the clip is no container; callers have to check.
rt::DisplayObjectContainer* StretchButton::skin() const {
    return buttonMCRef() ? buttonMCRef()->asContainer() : nullptr;
}

rt::TextField* StretchButton::label() const {
    auto* s = skin();
    return s ? dynamic_cast<rt::TextField*>(s->getChildByName("tfLabel")) : nullptr;
}

// Replaces the base version without calling it, so it must start the listeners and raise READY
// itself. READY comes last so that its listeners find the skin fitted and coloured.
void StretchButton::onFirstArrival() {
    startPointerListeners();
    setTextFieldAndResize(labelText_);
    displayState();
    colourDefaultScheme();
    raise(events::SimpleButtonEvent::READY);
}

void StretchButton::setTextFieldAndResize(const std::string& text) {
    rt::TextField* field = label();
    auto* s = skin();
    if (!field || !s) return;
    // Auto-size, embedding and font are set before the width is read below, because that width
    // decides the layout.
    field->setAutoSize(rt::AutoSize::Left);
    if (fontsList_) {
        field->setEmbedFonts(fontsList_->embedState());
        rt::TextFormat font;
        font.font = fontsList_->NIMBO_MEDIUM();
        field->setDefaultTextFormat(font);
    }
    field->setText(text);
    // Example: a field 60 wide gives a middle piece of 62; with that piece at x 10, the right
    // piece goes to 72.
    const double width = field->width() + 2;
    rt::DisplayObject* stretch = s->getChildByName("mcPanelStretch");
    if (!stretch) return;
    stretch->setWidth(width);
    if (rt::DisplayObject* right = s->getChildByName("mcPanelRight")) right->setX(stretch->x() + width);
}

void StretchButton::moveToFrame(const std::string& label) {
    auto* s = skin();
    if (!s) return;
    for (const char* name : kPieces) {
        auto* piece = dynamic_cast<rt::MovieClip*>(s->getChildByName(name));
        // A piece without this label keeps its present frame.
        if (piece && piece->hasLabel(label)) piece->gotoAndStop(label);
    }
}

void StretchButton::colourDefaultScheme() {
    auto* s = skin();
    if (!s) return;
    const std::pair<const char*, std::uint32_t> parts[] = {
        {"fill", FILL}, {"bevelLight", BEVEL_LIGHT}, {"bevelDark", BEVEL_DARK}, {"outline", OUTLINE}};
    for (const char* name : kPieces) {
        auto* piece = s->getChildByName(name);
        auto* panel = piece && piece->asContainer() ? piece->asContainer()->getChildByName("mcPanel") : nullptr;
        // Skips just this piece; the others are still tinted.
        if (!panel || !panel->asContainer()) continue;
        for (const auto& [part, colour] : parts)
            if (auto* p = panel->asContainer()->getChildByName(part)) p->setColorTransform(rt::ColorTransform::tint(colour));
    }
    if (rt::TextField* field = label()) field->setTextColor(LABEL_COLOR);
}

} // namespace services::systemDialogueService::stretchButton
