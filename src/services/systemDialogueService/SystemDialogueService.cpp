/*
 * Runs the modal popups as one ordered list whose last entry is put on the stage above a blocker.
 * A request passes the checks of showPopupMessage, is kept until init if it comes early, and then
 * goes through open, makeWindow and launch, either to the stage or to a waiting place in the list.
 * Removing the shown window brings up the new last entry. The list, the shown window, the shown
 * flag and the blocker describe one state and have to change together.
 */
#include "services/systemDialogueService/SystemDialogueService.hpp"

#include <algorithm>
#include <utility>

#include "contracts/ICore.hpp"
#include "runtime/display/Stage.hpp"
#include "services/systemDialogueService/HTTPDialogues.hpp"
#include "services/systemDialogueService/PopupBlocker.hpp"
#include "services/systemDialogueService/Popups.hpp"
#include "services/systemDialogueService/ServiceUtilityAccessor.hpp"
#include "services/systemDialogueService/events/SkinLoadedEvent.hpp"
#include "subApplicationBase/ISubApplicationBase.hpp"

namespace services::systemDialogueService {

using events::SkinLoadedEvent;

SystemDialogueService::SystemDialogueService() : ServiceBase(typeid(SystemDialogueService)) {
    setServiceVersion(kVersion);
}

SystemDialogueService::~SystemDialogueService() {
    // Callers may hold a window longer than the service lives, so the callback bound to this
    // object is taken off each listed one.
    for (const auto& window : popups_) stopCentringListener(*window);
}

void SystemDialogueService::init() {
    stage();
    restrictions_ = DisplayRestrictions{};
    httpDialogues_ = std::make_shared<HTTPDialogues>(coreRef(), serviceName());
    // Set before the loop below, so that a request made while a kept popup opens is handled at
    // once instead of landing in kept_, which the loop has already emptied.
    started_ = true;
    // They were accepted when asked for; a gate shut since (by one of them)
    // does not hold them back.
    for (auto& popup : std::exchange(kept_, {}))
        open(popup.prompt, popup.title, popup.popupType, popup.modality, popup.parameters, popup.unique);
    ServiceBase::init();
}

rt::Stage* SystemDialogueService::stage() {
    // The cast holds because stage_ is only set from a Stage, further down. The reference is weak:
    // a stage that has gone is looked up again.
    if (auto known = stage_.lock()) return static_cast<rt::Stage*>(known.get());
    // Taken at init; a launcher that puts its root on the stage later is
    // found at the first popup.
    core::ICore* core = coreRef();
    rt::DisplayObjectContainer* root = core ? core->parentLoader() : nullptr;
    rt::Stage* found = root ? root->stage() : nullptr;
    if (found) stage_ = found->handle();
    return found;
}

// --- showing ----------------------------------------------------------------------

bool SystemDialogueService::validText(const std::string& text) {
    // Only the first blank goes: " " is refused, "  " passes.
    std::string rest = text;
    // An empty text has no blank to lose and is refused as well.
    if (const auto blank = rest.find(' '); blank != std::string::npos) rest.erase(blank, 1);
    return !rest.empty();
}

// Null is returned both for a refused request and for one kept until init, so a null result does
// not mean that the popup will never appear.
std::shared_ptr<interfaces::IDialogueWindow> SystemDialogueService::showPopupMessage(
    const std::string& prompt, const std::string& title, std::uint32_t popupType, std::uint32_t modality,
    const interfaces::PopupParameters& parameters, bool unique) {
    const bool knownType = popupType == POPUP_TYPE_INFORMATIONAL || popupType == POPUP_TYPE_QUESTION ||
                           popupType == POPUP_TYPE_CRITICAL || popupType == POPUP_TYPE_CUSTOM;
    const bool knownModality = modality == MODAL_SYSTEM || modality == MODAL_APPLICATION;
    // Checked ahead of the start test, so a request that is invalid or made while popups are not
    // allowed is never kept.
    if (!validText(prompt) || !validText(title) || !knownType || !knownModality || !popupAllowed_) return nullptr;
    if (!started_) {
        traceOut("(showPopupMessage) Kept until the service has started: " + title + " - " + prompt);
        kept_.push_back(KeptPopup{prompt, title, popupType, modality, parameters, unique});
        return nullptr;
    }
    return open(prompt, title, popupType, modality, parameters, unique);
}

std::shared_ptr<DialogueWindow> SystemDialogueService::open(const std::string& prompt, const std::string& title,
                                                            std::uint32_t popupType, std::uint32_t modality,
                                                            const interfaces::PopupParameters& parameters,
                                                            bool unique) {
    if (unique) {
        // Collected first because removeDialogWindow erases from popups_, which would invalidate
        // the iterators of the loop. Type and modality are not compared: a question replaces an
        // informational popup that has the same two texts.
        std::vector<std::shared_ptr<DialogueWindow>> same;
        for (const auto& window : popups_)
            if (window->prompt() == prompt && window->title() == title) same.push_back(window);
        for (const auto& window : same) removeDialogWindow(*window);
    }

    auto window = makeWindow(prompt, title, popupType, modality, parameters);
    launch(window);
    return window;
}

std::shared_ptr<DialogueWindow> SystemDialogueService::makeWindow(const std::string& prompt, const std::string& title,
                                                                  std::uint32_t popupType, std::uint32_t modality,
                                                                  const interfaces::PopupParameters& parameters) {
    auto self = std::dynamic_pointer_cast<SystemDialogueService>(handle());
    core::ICore* core = coreRef();
    const std::string name = serviceName();
    switch (popupType) {
    case POPUP_TYPE_INFORMATIONAL:
        return std::make_shared<OkOnlyPopup>(core, name, self, prompt, title, popupType, modality, parameters);
    case POPUP_TYPE_QUESTION:
        return std::make_shared<YesNoPopup>(core, name, self, prompt, title, popupType, modality, parameters);
    case POPUP_TYPE_CRITICAL:
        return std::make_shared<OkCancelPopup>(core, name, self, prompt, title, popupType, modality, parameters);
    // Only the custom type gets here, since showPopupMessage refuses unknown types before a popup
    // is opened or kept.
    default:
        return std::make_shared<CustomPopup>(core, name, self, prompt, title, popupType, modality);
    }
}

void SystemDialogueService::launch(const std::shared_ptr<DialogueWindow>& window) {
    if (!shown_) {
        makeBlocker();
        takeStage(window);
        return;
    }
    // The lower value ranks higher: a system popup (1) covers an application popup (2), and
    // between equals the newer one wins. Only 2 against a shown 1 goes on to the waiting branch.
    if (!shownWindow_ || window->modalType() <= shownWindow_->modalType()) {
        takeStage(window);
        return;
    }
    // An application popup while a system popup is shown waits below every
    // system popup.
    auto before = std::find_if(popups_.begin(), popups_.end(),
                               [&](const auto& listed) { return listed->modalType() < window->modalType(); });
    if (before == popups_.end()) before = popups_.end() - 1;
    // With application popup A and system popups B and C listed, a new application popup D gives
    // A, D, B, C. It gets no skin listener here; removeDialogWindow adds one when it comes up.
    popups_.insert(before, window);
}

// Appends to the ordered list, so the caller must make sure that the window ranks at least as high
// as the shown one.
void SystemDialogueService::takeStage(const std::shared_ptr<DialogueWindow>& window) {
    // The previous window stays in popups_, which keeps it alive while it is off the stage.
    if (shownWindow_) takeOffStage(shownWindow_);
    if (rt::Stage* s = stage()) {
        // The blocker has to go in before the window: a child added later lies on top, and a
        // blocker above the popup would swallow its clicks.
        restoreBlocker(*s);
        s->addChild(window);
    }
    listenForSkin(*window);
    popups_.push_back(window);
    shownWindow_ = window.get();
    shown_ = true;
}

void SystemDialogueService::makeBlocker() {
    if (blocker_) takeOffStage(blocker_.get());
    // From the stage origin over everything on the stage. It reaches the
    // content's far edges (not only its width, which would leave content
    // that does not start at the origin uncovered) and the whole screen.
    rt::Stage* s = stage();
    const rt::Rect content = s ? s->getBounds(nullptr) : rt::Rect{};
    // Content that starts at x 200 and is 900 wide, on a stage 1000 wide, gives max(1100, 1000) =
    // 1100.
    const double width = std::max(content.x + content.width, s ? double(s->stageWidth()) : 0.0);
    const double height = std::max(content.y + content.height, s ? double(s->stageHeight()) : 0.0);
    blocker_ = std::make_shared<PopupBlocker>(width, height);
    if (s) s->addChild(blocker_);
}

void SystemDialogueService::restoreBlocker(rt::Stage& stage) {
    // After a hide the blocker is off the stage; it comes back under the
    // next popup that is shown.
    if (blocker_ && !blocker_->stage()) stage.addChild(blocker_);
}

void SystemDialogueService::takeOffStage(rt::DisplayObject* object) {
    if (!object) return;
    // Removes direct children of the stage only, so an object that is already off it, as after a
    // hide, can be passed again without effect.
    if (auto* parent = object->parent(); parent && object->stage() && parent == stage()) parent->removeChild(object);
}

// Centres the shown window whichever window raised the event; a late skin of a waiting popup does
// not move that popup.
void SystemDialogueService::onSkinLoaded(rt::Event&) { centerWindow(); }

void SystemDialogueService::listenForSkin(DialogueWindow& window) {
    window.addEventListener(SkinLoadedEvent::SKIN_LOAD_SUCCESS, rt::Callback(this, &SystemDialogueService::onSkinLoaded));
}

void SystemDialogueService::stopCentringListener(DialogueWindow& window) {
    window.removeEventListener(SkinLoadedEvent::SKIN_LOAD_SUCCESS,
                               rt::Callback(this, &SystemDialogueService::onSkinLoaded));
}

// --- removing ---------------------------------------------------------------------

void SystemDialogueService::removeDialogWindow(DialogueWindow& window) {
    auto listed = std::find_if(popups_.begin(), popups_.end(), [&](const auto& w) { return w.get() == &window; });
    if (listed == popups_.end()) return;
    // Holds the window until the function ends: the list may own the last reference, and the
    // argument is still used after the erase.
    const auto keep = *listed;
    const bool wasShown = shownWindow_ == &window;
    popups_.erase(listed);
    stopCentringListener(window);
    window.destruct();
    // A waiting popup is not on the stage, so its removal leaves the shown one and the blocker as
    // they are.
    if (!wasShown) return;

    takeOffStage(&window);
    if (popups_.empty()) {
        shown_ = false;
        shownWindow_ = nullptr;
        if (blocker_) takeOffStage(blocker_.get());
        // Dropped rather than kept for reuse; launch makes a new one for the next popup, measured
        // against the stage content of that moment.
        blocker_.reset();
        return;
    }
    // The last entry is the newest of the highest ranking popups left, because launch keeps the
    // list in order.
    DialogueWindow* top = popups_.back().get();
    if (rt::Stage* s = stage()) {
        restoreBlocker(*s);
        s->addChild(popups_.back());
    }
    shownWindow_ = top;
    // A popup that waited may come up before its skin has arrived; it is
    // centred again when the skin does, rather than staying unscaled in the
    // corner.
    listenForSkin(*top);
    centerWindow();
}

void SystemDialogueService::removeDialogWindowByReference(const std::shared_ptr<interfaces::IDialogueWindow>& window) {
    if (!window) return;
    auto listed = std::find_if(popups_.begin(), popups_.end(), [&](const auto& w) {
        return static_cast<interfaces::IDialogueWindow*>(w.get()) == window.get();
    });
    // System popups cannot be removed this way; the request is ignored without a sign to the
    // caller.
    if (listed == popups_.end() || (*listed)->modalType() == MODAL_SYSTEM) return;
    removeDialogWindow(**listed);
}

// Only the stage changes. The list and the shown flag stay, so isPopupDisplayed still answers
// true, and the blocker returns with the next popup that takes the stage or comes up after a
// removal.
void SystemDialogueService::hideAllDisplayedPopups() {
    if (!shown_) return;
    takeOffStage(shownWindow_);
    if (blocker_) takeOffStage(blocker_.get());
}

void SystemDialogueService::closeAllDisplayedPopups() {
    // Has to run first, as it needs the shown flag and the shown window that are cleared below.
    // System popups are closed too, and no waiting popup comes up in between.
    hideAllDisplayedPopups();
    while (!popups_.empty()) {
        stopCentringListener(*popups_.back());
        popups_.pop_back();
    }
    blocker_.reset();
    shown_ = false;
    shownWindow_ = nullptr;
}

// --- centring ---------------------------------------------------------------------

void SystemDialogueService::setDisplayRestrictionsForView(double viewId, double width, double height,
                                                          double xOffset, double yOffset) {
    restrictions_ = DisplayRestrictions{viewId, width, height, xOffset, yOffset};
    // Centring also checks the new values against the main view, so while a popup is shown they
    // are reset at once if the view id does not match.
    if (shown_) centerWindow();
}

// A missing view service, main view or application counts as no match and resets the restrictions
// too.
void SystemDialogueService::resetRestrictionsUnlessMainViewMatches() {
    const auto views = ServiceUtilityAccessor::VIEW_SERVICE;
    const auto view = views ? views->getViewByLayoutPosition(viewService::IViewService::MAIN_POS) : nullptr;
    const auto application = view ? view->subApplicationRef() : nullptr;
    if (!application || application->subApplicationId() != restrictions_.viewId) restrictions_ = DisplayRestrictions{};
}

void SystemDialogueService::setSizeDependingOnTheBackground(rt::DisplayObject& object) {
    // The larger ratio serves both axes, which keeps the proportions: a screen of 1600 by 1232
    // gives max(2, 1) = 2. The screen size must have been read before, as centerWindow does; while
    // it is still 0, the scale is 0.
    const double scale = std::max(SCREEN_WIDTH / DESIGN_WIDTH, SCREEN_HEIGHT / DESIGN_HEIGHT);
    object.setScaleX(scale);
    object.setScaleY(scale);
}

void SystemDialogueService::centerWindow() {
    if (!shownWindow_) return;
    resetRestrictionsUnlessMainViewMatches();
    const rt::Point screen = ServiceUtilityAccessor::screenResolution(coreRef());
    // The fraction is cut off, so 1080.7 becomes 1080.
    SCREEN_WIDTH = static_cast<int>(screen.x);
    SCREEN_HEIGHT = static_cast<int>(screen.y);
    DialogueWindow& window = *shownWindow_;
    // Scaled before it is placed, because the position below depends on the scaled width and
    // height.
    setSizeDependingOnTheBackground(window);
    // The recorded restrictions take no part: the popup is centred on the
    // whole screen, and one larger than the screen overlaps both edges.
    const rt::Point origin = ServiceUtilityAccessor::screenOrigin(coreRef());
    // With the origin at 200, a screen 1000 wide and a window 600 wide, x is 200 + 500 - 300 =
    // 400. A window 1200 wide gets 100, which is 100 beyond the screen's left edge.
    window.setX(origin.x + SCREEN_WIDTH * 0.5 - window.width() * 0.5);
    window.setY(origin.y + SCREEN_HEIGHT * 0.5 - window.height() * 0.5);
}

} // namespace services::systemDialogueService
