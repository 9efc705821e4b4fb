/*
 * Shows loading progress in one of two ways: the standard skin holds a clip that is moved to a
 * frame, while a caller's own skin gets a percentage text and a bar scaled in x. load picks the
 * way and looks up the children by name; updatePercentage and showInitializing then work with
 * whatever it found and skip what is absent. Until load has run, updates therefore draw nothing.
 * load dispatches the ready event before it returns, so listeners must be added first.
 */
#include "utilities/nimboComponentLibrary/NimboLoadingbar.hpp"

#include <cmath>

#include "base/DebugOutput.hpp"
#include "base/Report.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/text/TextField.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "utilities/nimboComponentLibrary/ServiceUtilityAccessor.hpp"
#include "utilities/nimboComponentLibrary/events/LoadingBarEvent.hpp"

namespace utilities::nimboComponentLibrary {

using base::Report;
using events::LoadingBarEvent;

namespace {
// Looks at direct children and returns the first with that name. A null parent or one that is no
// container gives null, so callers can pass a missing skin without a test.
std::shared_ptr<rt::DisplayObject> childOf(const rt::DisplayObject* parent, const char* name) {
    const auto* container = parent ? parent->asContainer() : nullptr;
    if (!container) return nullptr;
    for (const auto& child : container->children())
        if (child->name() == name) return child;
    return nullptr;
}
} // namespace

NimboLoadingbar::NimboLoadingbar(core::ICore* core, std::string utilityName)
    : UtilityObjectBase(core, std::move(utilityName)) {}

// Rounding up makes the first bit of progress visible and keeps frame 45 for a nearly full bar: 1
// of 3 gives (45 + 2) / 3 = 15, 1 of 100 gives 144 / 100 = 1. Nothing done out of 10 gives 0,
// which is lifted to frame 1, and done above total stays at 45.
int NimboLoadingbar::frameFor(int done, int total) {
    if (done == 0 && total == 0) return EMPTY_FRAME;
    if (done >= 0 && total > 0) {
        // Whole numbers: ratio x 45 rounded up, without a floating-point step.
        const long long frame = (static_cast<long long>(done) * PROGRESS_FRAMES + total - 1) / total;
        return frame < 1 ? 1 : frame > PROGRESS_FRAMES ? PROGRESS_FRAMES : static_cast<int>(frame);
    }
    // Reached with a negative count, or with total 0 and done not 0. The division is in floating
    // point, so 5 of 0 becomes infinity and ends at frame 45, while -5 of 0 ends at frame 1.
    const double ratio = static_cast<double>(done) / total;
    const double frame = std::ceil(ratio * PROGRESS_FRAMES);
    if (!(frame >= 1)) return 1;
    return frame > PROGRESS_FRAMES ? PROGRESS_FRAMES : static_cast<int>(frame);
}

// Rounds to the nearest whole percent, halves up, by adding half the divisor before dividing: 1 of
// 8 gives (200 + 8) / 16 = 13, so "13%". The result is not held to 100: 3 of 2 gives "150%".
std::string NimboLoadingbar::percentText(int done, int total) {
    if (total == 0) return "0%";
    if (done >= 0 && total > 0) {
        const long long twice = static_cast<long long>(done) * 200 + total;
        return std::to_string(twice / (2LL * total)) + "%";
    }
    const double ratio = static_cast<double>(done) / total;
    return std::to_string(static_cast<long long>(std::floor(ratio * 100 + 0.5))) + "%";
}

void NimboLoadingbar::load(const std::shared_ptr<rt::MovieClip>& skin) {
    base::debugOutput("[NimboLoadingbar](load)");
    if (skin) {
        custom_ = true;
        skin_ = skin;
    } else {
        const auto& library = ServiceUtilityAccessor::NIMBO_COMPONENT_LIBRARY;
        const auto group = library ? library->assetLoaderObject() : nullptr;
        // Any missing link, be it library, group or asset class, ends in an empty skin_, as does a
        // created object that is no display object.
        const auto factory = group ? group->getAssetClass("LoadingBar", "LoadingBar") : nullptr;
        skin_ = factory ? std::dynamic_pointer_cast<rt::DisplayObject>(factory()) : nullptr;
        if (!skin_) {
            // An empty bar stands in, so callers still get their event.
            Report::ERROR(*this, Report::SEV_4_ERROR(),
                          "The standard loading bar skin \"LoadingBar\" is not available; the bar shows nothing.");
        }
    }
    if (skin_) addChild(skin_);
    if (custom_) {
        progressText_ = std::dynamic_pointer_cast<rt::TextField>(childOf(skin_.get(), "progressText"));
        progressBar_ = childOf(skin_.get(), "progressBar");
        if (progressText_) progressText_->setText("0%");
        if (progressBar_) progressBar_->setScaleX(0);
    } else {
        frameClip_ = std::dynamic_pointer_cast<rt::MovieClip>(childOf(skin_.get(), "_preloader"));
        // Stops the clip at its start; from here on updatePercentage chooses the frame.
        if (frameClip_) frameClip_->gotoAndStop(1);
    }
    LoadingBarEvent event(coreRef(), utilityName(), LoadingBarEvent::LOADING_BAR_READY, this, uniqueIdentifier());
    dispatchEvent(event);
}

void NimboLoadingbar::updatePercentage(int done, int total) {
    if (custom_) {
        base::debugOutput("[NimboLoadingbar](updatePercentage) " + std::to_string(done) + " of " +
                          std::to_string(total));
        base::debugOutput(std::string("[NimboLoadingbar](updatePercentage) initializeMessage: ") +
                          (childOf(skin_.get(), "initializeMessage") ? "present" : "absent"));
        const double ratio = total == 0 ? 0 : static_cast<double>(done) / total;
        if (progressText_) progressText_->setText(percentText(done, total));
        if (progressBar_) progressBar_->setScaleX(ratio);
        return;
    }
    if (frameClip_) frameClip_->gotoAndStop(frameFor(done, total));
}

// Moves the skin inside this object, not the object itself, so a call before load has no effect.
void NimboLoadingbar::setPosition(double x, double y) {
    if (!skin_) return;
    skin_->setX(x);
    skin_->setY(y);
}

void NimboLoadingbar::showInitializing() {
    if (!custom_) return;
    if (progressBar_) progressBar_->setVisible(false);
    if (progressText_) progressText_->setVisible(false);
    // The message is looked up at the time of the call and may be absent; one that is a plain
    // display object is shown but not played.
    if (auto message = childOf(skin_.get(), "initializeMessage")) {
        message->setVisible(true);
        if (auto* clip = dynamic_cast<rt::MovieClip*>(message.get())) clip->play();
    }
}

void NimboLoadingbar::unloadSkin() {
    if (!skin_) return;
    base::debugOutput("unloadSkin");
    // Takes the skin out of whatever container holds it now, which need not be this bar.
    if (auto* container = skin_->parent()) container->removeChild(skin_.get());
    skin_.reset();
}

void NimboLoadingbar::destroy() {
    // Leaving the parent can release the last owner of this bar, so a handle is held until the
    // method ends.
    auto keep = handle();
    // A skin that has been moved to another container stays there; this bar just gives up its
    // pointer.
    if (skin_ && skin_->parent() == this) removeChild(skin_.get());
    skin_.reset();
    if (parent()) parent()->removeChild(this);
}

} // namespace utilities::nimboComponentLibrary
