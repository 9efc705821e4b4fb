/*
 * Runs a skinned button from the loading of its skin to its pointer events. addButton builds at
 * once from a given skin, or asks the skin factory for a loader whose answer arrives in skinReady
 * or skinFailed. build attaches the pointer listeners, picks the first state, adds the skin as a
 * child and ends with READY, by way of applyLabel when there is a label. From then on, pointer
 * notices taken on the skin become NimboButtonEvents, and showState switches between the four
 * state children. destroy and the destructor both detach the listeners.
 */
#include "utilities/nimboComponentLibrary/NimboButton.hpp"

#include "base/Report.hpp"
#include "contracts/ICore.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/text/TextField.hpp"
#include "services/localizationService/interfaces/ILocalizationObject.hpp"
#include "utilities/nimboComponentLibrary/ServiceUtilityAccessor.hpp"
#include "utilities/nimboComponentLibrary/events/ComponentSkinEvent.hpp"
#include "utilities/nimboComponentLibrary/events/NimboButtonEvent.hpp"
#include "utilities/nimboComponentLibrary/utils/NclHelper.hpp"
#include "utilities/nimboComponentLibrary/utils/StandardComponentSkinPaths.hpp"

namespace utilities::nimboComponentLibrary {

using base::Report;
using events::ComponentSkinEvent;
using events::NimboButtonEvent;
using utils::StandardComponentSkinPaths;

namespace {
// The button is the one component that getInstanceByInterface can make.
const bool registered = [] {
    // Runs while this file's static objects are initialized, so no setup call is needed; the bool
    // exists only to give the lambda something to initialize.
    utils::NclHelper::registerConstructor(
        "utilities.nimboComponentLibrary.NimboButton",
        [](core::ICore* core, const std::string& name, const std::shared_ptr<INimboComponentLibrary>& library)
            -> std::shared_ptr<utilityBase::IUtilityObjectBase> {
            return std::make_shared<NimboButton>(core, name, library);
        });
    return true;
}();
} // namespace

// The library is kept weakly because its registry owns the buttons it makes; a strong pointer back
// would keep both alive for good.
NimboButton::NimboButton(core::ICore* core, std::string utilityName, std::shared_ptr<INimboComponentLibrary> library)
    : UtilityObjectBase(core, std::move(utilityName)), library_(library) {
    (void)registered;
    if (library) skinFactory_ = library->skinFactory();
}

// The callbacks carry a plain this pointer, and the skin may live on with whoever took it from
// instance(), so every listener still attached has to go here.
NimboButton::~NimboButton() {
    stopWaiting();
    if (skin_ && reacting_) pointerReaction(false);
}

// The prefix is read from the core on each call; without a core, or with no prefix set, the path
// comes back unchanged.
std::string NimboButton::prefixed(const char* path) const {
    const std::string prefix = coreRef() ? coreRef()->PATH_PREFIX().value_or("") : "";
    return prefix + path;
}

std::string NimboButton::STANDARD_BUTTON() const { return prefixed(StandardComponentSkinPaths::STANDARD_BUTTON_PATH); }
std::string NimboButton::CLOSE_BUTTON() const { return prefixed(StandardComponentSkinPaths::CLOSE_BUTTON_PATH); }
std::string NimboButton::SOUND_BUTTON() const { return prefixed(StandardComponentSkinPaths::SOUND_BUTTON_PATH); }
std::string NimboButton::NEXT_PREVIOUS_BUTTON() const {
    return prefixed(StandardComponentSkinPaths::NEXT_PREVIOUS_BUTTON_PATH);
}
std::string NimboButton::SCROLL_BUTTON() const { return prefixed(StandardComponentSkinPaths::SCROLL_BUTTON_PATH); }

// A null asset fails the cast too and is reported. A rejected asset leaves an earlier skin in
// place.
void NimboButton::setLoadedAsset(const std::shared_ptr<rt::DisplayObject>& asset) {
    auto sprite = std::dynamic_pointer_cast<rt::Sprite>(asset);
    if (!sprite) {
        Report::ERROR(*this, Report::SEV_4_ERROR(), "A button skin must be a sprite; the given skin is ignored.");
        return;
    }
    skin_ = sprite;
    // Makes addButton skip the skin factory, whatever asset path is set.
    givenSkin_ = true;
}

// Chooses the skin file and the skin's name within it. The close and standard paths are compared
// in their prefixed form, as CLOSE_BUTTON() and STANDARD_BUTTON() return them; any other path is
// loaded with an empty skin name.
void NimboButton::addButton() {
    if (destroyed_) return;
    if (givenSkin_) return build();
    std::string path, skinName;
    if (skinPath_.empty()) {
        path = prefixed(StandardComponentSkinPaths::DEFAULT_SKIN_PATH);
    } else if (skinPath_ == StandardComponentSkinPaths::DEFAULT_SKIN_PATH) {
        path = skinPath_;
        skinName = "StandardUIButtons";
    } else if (skinPath_ == CLOSE_BUTTON()) {
        path = skinPath_;
        skinName = "CloseButton";
    } else if (skinPath_ == STANDARD_BUTTON()) {
        path = skinPath_;
        skinName = "StandardButton";
    } else {
        path = skinPath_;
    }
    skinLoader_ = skinFactory_ ? skinFactory_->getComponentSkin(path, skinName) : nullptr;
    if (!skinLoader_) {
        Report::ERROR(*this, Report::SEV_4_ERROR(), "The button has no skin factory for \"" + path + "\".");
        return send(NimboButtonEvent::LOAD_ERROR);
    }
    // Both listeners are attached before loadSkin, so that an answer given during that call is not
    // missed.
    skinLoader_->addEventListener(ComponentSkinEvent::READY, rt::Callback(this, &NimboButton::skinReady));
    skinLoader_->addEventListener(ComponentSkinEvent::LOAD_ERROR, rt::Callback(this, &NimboButton::skinFailed));
    skinLoader_->loadSkin();
}

// Detaches from the loader but keeps it, since skinReady still reads the skin from it afterwards.
// Harmless when called twice or when no loader was ever made.
void NimboButton::stopWaiting() {
    if (!skinLoader_) return;
    skinLoader_->removeEventListener(ComponentSkinEvent::READY, rt::Callback(this, &NimboButton::skinReady));
    skinLoader_->removeEventListener(ComponentSkinEvent::LOAD_ERROR, rt::Callback(this, &NimboButton::skinFailed));
}

void NimboButton::skinReady(rt::Event&) {
    stopWaiting();
    auto skin = skinLoader_->getSkin();
    // A load can succeed and still yield no skin; listeners then get LOAD_ERROR and build is not
    // run.
    if (!skin) {
        Report::ERROR(*this, Report::SEV_4_ERROR(), "The button's skin file holds no skin of the expected class.");
        return send(NimboButtonEvent::LOAD_ERROR);
    }
    skin_ = skin;
    build();
}

void NimboButton::skinFailed(rt::Event&) {
    stopWaiting();
    send(NimboButtonEvent::LOAD_ERROR);
}

void NimboButton::build() {
    // The skin is the one pointer target: state children that appear and
    // vanish under the pointer must not count as leaving the button.
    skin_->setMouseChildren(false);
    // pointerReaction(true) shows skinOff itself; a button disabled before it was built gets no
    // listeners and needs its state shown here.
    if (enabled_) {
        pointerReaction(true);
    } else {
        showState("skinDisabled");
    }
    addChild(skin_);
    // applyLabel sets ready_ and sends READY itself, so one build sends READY once on either path.
    if (!label_.empty()) return applyLabel();
    ready_ = true;
    send(NimboButtonEvent::READY);
}

// Null before there is a skin, when the skin has no child called labelText, or when that child is
// not a text field.
rt::TextField* NimboButton::labelTextField() const {
    return skin_ ? dynamic_cast<rt::TextField*>(skin_->getChildByName("labelText")) : nullptr;
}

// Puts the label into the skin's text field and formats it. A skin without such a field is no
// error: the button becomes ready all the same.
void NimboButton::applyLabel() {
    rt::TextField* field = labelTextField();
    Report::TRACE_INFO(*this, "[NimboButton] (applyLabel)", field ? "labelText" : "no labelText", label_);
    if (field) {
        const auto& style = ServiceUtilityAccessor::STYLE_SERVICE;
        const auto textStyler = style ? style->textStyler() : nullptr;
        if (textStyler) textStyler->formatTextField(field);
        // With a localization object the label is handed over to it along with the field; without
        // one the label is shown literally.
        if (localizationObject_) {
            localizationObject_->setL10nField(*field, label_);
        } else {
            field->setText(label_);
        }
        // Starts from the format the field has now and changes only size and alignment, so the
        // font and the rest stay as the styler or the skin set them.
        rt::TextFormat format = textStyler ? textStyler->getTextFormat(field) : field->getTextFormat();
        format.size = fontSize_;
        // An alignment name that cannot be parsed leaves the field's own alignment.
        if (auto align = rt::parseTextAlign(textAlignment_)) format.align = align;
        if (textStyler) {
            textStyler->formatTextField(field, format);
        } else {
            // The default format covers text set later, setTextFormat the text already in the
            // field, which is why the text is set first.
            field->setDefaultTextFormat(format);
            field->setTextFormat(format);
        }
    }
    ready_ = true;
    send(NimboButtonEvent::READY);
}

// Before there is a skin the label is only stored, and build applies it. Afterwards each call runs
// applyLabel and so sends READY again.
void NimboButton::setLabel(const std::string& label) {
    label_ = label;
    if (skin_ && !destroyed_) applyLabel();
}

// Before the button is ready only the flag is kept, and build acts on it.
void NimboButton::setEnableButton(bool enabled) {
    enabled_ = enabled;
    if (!ready_) return;
    if (enabled) {
        pointerReaction(true);
    } else {
        pointerReaction(false);
        // Must follow the detaching, which leaves the last state, such as skinOver, on show.
        showState("skinDisabled");
    }
}

// Switches the reaction without touching enabled_, so enableButton() keeps its answer. Switching
// off leaves the present state visible; switching on shows skinOff.
void NimboButton::setEnableEvents(bool enabled) {
    if (!skin_) return;
    pointerReaction(enabled);
}

// Attaches or detaches all six pointer listeners together with the hand cursor. The two lists must
// stay in step: a listener missing from the second would keep calling a destroyed button.
void NimboButton::pointerReaction(bool on) {
    if (!skin_) return;
    using rt::MouseEvent;
    skin_->setUseHandCursor(on);
    skin_->setButtonMode(on);
    if (on) {
        skin_->addEventListener(MouseEvent::MOUSE_OVER, rt::Callback(this, &NimboButton::onOver));
        skin_->addEventListener(MouseEvent::MOUSE_OUT, rt::Callback(this, &NimboButton::onOut));
        skin_->addEventListener(MouseEvent::MOUSE_DOWN, rt::Callback(this, &NimboButton::onPress));
        skin_->addEventListener(MouseEvent::MOUSE_UP, rt::Callback(this, &NimboButton::onRelease));
        skin_->addEventListener(MouseEvent::CLICK, rt::Callback(this, &NimboButton::onClick));
        skin_->addEventListener(MouseEvent::MOUSE_WHEEL, rt::Callback(this, &NimboButton::onWheel));
        showState("skinOff");
    } else {
        skin_->removeEventListener(MouseEvent::MOUSE_OVER, rt::Callback(this, &NimboButton::onOver));
        skin_->removeEventListener(MouseEvent::MOUSE_OUT, rt::Callback(this, &NimboButton::onOut));
        skin_->removeEventListener(MouseEvent::MOUSE_DOWN, rt::Callback(this, &NimboButton::onPress));
        skin_->removeEventListener(MouseEvent::MOUSE_UP, rt::Callback(this, &NimboButton::onRelease));
        skin_->removeEventListener(MouseEvent::CLICK, rt::Callback(this, &NimboButton::onClick));
        skin_->removeEventListener(MouseEvent::MOUSE_WHEEL, rt::Callback(this, &NimboButton::onWheel));
    }
    reacting_ = on;
}

void NimboButton::showState(const char* wanted) {
    if (!skin_) return;
    for (const char* state : STATES) {
        rt::DisplayObject* child = skin_->getChildByName(state);
        // A missing child is reported and skipped, so the remaining states are still switched.
        if (!child) {
            Report::ERROR(*this, Report::SEV_4_ERROR(),
                          std::string("Skin instance \"") + state + "\" does not exist in toggleButton() method");
            continue;
        }
        // Comparing through string_view compares the characters, not the two pointers. A name
        // outside STATES would hide all four children.
        child->setVisible(std::string_view(state) == wanted);
    }
}

std::string NimboButton::shownState() const {
    std::string shown;
    if (!skin_) return shown;
    for (const char* state : STATES) {
        const rt::DisplayObject* child = skin_->getChildByName(state);
        if (child && child->visible()) {
            // Two visible states count as none: skinOff and skinOver together give "".
            if (!shown.empty()) return "";
            shown = state;
        }
    }
    return shown;
}

// The event is a local object that ends with this call, so a listener must copy what it wants to
// keep.
void NimboButton::send(const char* type, int delta) {
    NimboButtonEvent event(coreRef(), utilityName(), type, this, uniqueIdentifier(), viewID());
    event.delta = delta;
    dispatchEvent(event);
}

void NimboButton::onOver(rt::Event&) {
    send(NimboButtonEvent::MOUSE_OVER);
    showState("skinOver");
}

void NimboButton::onOut(rt::Event&) {
    send(NimboButtonEvent::MOUSE_OUT);
    showState("skinOff");
}

void NimboButton::onPress(rt::Event&) {
    // While the pointer is held down, coming back onto the skin sends no MOUSE_OVER; onRelease
    // attaches the listener again.
    skin_->removeEventListener(rt::MouseEvent::MOUSE_OVER, rt::Callback(this, &NimboButton::onOver));
    // The state changes before the event goes out, so a listener that disables the button has the
    // last word on what is shown.
    showState("skinDown");
    send(NimboButtonEvent::MOUSE_DOWN);
}

void NimboButton::onRelease(rt::Event&) {
    skin_->addEventListener(rt::MouseEvent::MOUSE_OVER, rt::Callback(this, &NimboButton::onOver));
    showState("skinOver");
    send(NimboButtonEvent::MOUSE_UP);
}

void NimboButton::onClick(rt::Event&) { send(NimboButtonEvent::CLICKED); }

void NimboButton::onWheel(rt::Event& event) {
    auto* wheel = dynamic_cast<rt::MouseEvent*>(&event);
    // The delta is passed on for wheel notices; every other event carries 0.
    send(NimboButtonEvent::MOUSE_WHEEL, wheel ? wheel->delta : 0);
}

void NimboButton::destroy() {
    // The library's registry may hold the last reference, and removeComponent drops it; this
    // handle keeps the button alive until the method returns.
    auto keep = handle();
    // Never reset: from here on addButton does nothing and setLabel only stores its text.
    destroyed_ = true;
    stopWaiting();
    if (skin_) pointerReaction(false);
    if (parent()) parent()->removeChild(this);
    if (auto library = library_.lock()) library->removeComponent(this);
}

} // namespace utilities::nimboComponentLibrary
