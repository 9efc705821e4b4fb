/*
 * Loads, places, hibernates and unloads views, and keeps them matched to the windows of the
 * current layout. Start-up fetches the data first, then applies layout 1 and reports ready; a
 * configured initial view waits for the core's content announcement. Main and independent views
 * live in two managers over one root sprite, while dependants live in their parent's own manager.
 * Main views are placed through a callback rather than at creation, and unloading ends with an
 * event on the core.
 */
#include "services/viewService/ViewService.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Report.hpp"
#include "contracts/HostingPageCalls.hpp"
#include "contracts/ICore.hpp"
#include "contracts/eventBus/IEventDispatcherService.hpp"
#include "contracts/events/ViewEvent.hpp"
#include "runtime/data/NumberText.hpp"
#include "runtime/display/Sprite.hpp"
#include "services/viewService/ServiceUtilityAccessor.hpp"
#include "services/viewService/events/ViewServiceEvent.hpp"
#include "services/viewService/utils/ViewDataLoader.hpp"
#include "services/viewService/views/View.hpp"
#include "services/viewService/views/ViewManager.hpp"

namespace services::viewService {

using core::events::ViewEvent;
using events::ViewServiceEvent;
using views::View;
using views::ViewManager;

namespace {

// initialViewToLoad read as an integer: absent or not a number reads 0.
std::int64_t integerFrom(const std::optional<std::string>& text) {
    // The range is tested before the cast because converting a double that the integer type can't
    // hold is undefined. A value of 12.9 becomes 12, while 5000000000 exceeds the 32-bit limit and
    // reads 0.
    if (!text) return 0;
    const double value = rt::toNumber(*text);
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return 0;
    return static_cast<std::int64_t>(std::trunc(value));
}

} // namespace

ViewService::ViewService() : ServiceBase(typeid(ViewService)) {
    setServiceVersion(kVersion);
}

ViewService::~ViewService() {
    // The callbacks are bound to a raw this, so the listeners must be gone before the object is.
    // The core listener is removed only if its announcement is still awaited; otherwise it was
    // never added or has already been taken off.
    stopListeningToDataLoader();
    if (waitingForFirstAnnouncement_) {
        if (core::ICore* core = coreRef())
            core->removeEventListener(core->ALL_CORE_CONTENT_LOADED_EVENT(),
                                      rt::Callback(this, &ViewService::onAllCoreContentLoaded));
    }
}

// --- start ---------------------------------------------------------------------------

void ViewService::init() {
    core::ICore* core = coreRef();
    // Needs an object that a shared_ptr already owns, so this can't move to the constructor.
    // Otherwise self_ stays empty and the view callbacks that lock it do nothing.
    self_ = std::dynamic_pointer_cast<ViewService>(weak_from_this().lock());
    dataLoader_ = std::make_unique<utils::ViewDataLoader>(core, serviceName());
    root_ = std::make_shared<rt::Sprite>();
    root_->setName(ROOT_CONTAINER_NAME);
    // Without a core or a parent loader the root stays off the display, but the managers are still
    // built on it.
    if (core && core->parentLoader()) core->parentLoader()->addChild(root_);
    // Both managers get the same root, so main and independent views are siblings in one display
    // order.
    viewManager_ = std::make_unique<ViewManager>(root_, self_);
    independantViewManager_ = std::make_unique<ViewManager>(root_, self_);

    // The listeners and the flag come before start(), so a load that ends at once is still heard.
    // The handlers ignore events while the flag is false.
    dataLoader_->addEventListener(ViewServiceEvent::identifierFor(serviceName(), ViewServiceEvent::DATA_LOADED),
                                  rt::Callback(this, &ViewService::onDataLoaded));
    dataLoader_->addEventListener(ViewServiceEvent::identifierFor(serviceName(), ViewServiceEvent::DATA_LOAD_ERROR),
                                  rt::Callback(this, &ViewService::onDataLoadError));
    listeningToDataLoader_ = true;
    dataLoader_->start();

    // Zero stands for no initial view, so an absent or unreadable setting adds no core listener.
    defaultViewId_ = core ? integerFrom(core->getFlashVar("initialViewToLoad")) : 0;
    if (defaultViewId_ != 0 && core) {
        waitingForFirstAnnouncement_ = true;
        core->addEventListener(core->ALL_CORE_CONTENT_LOADED_EVENT(),
                               rt::Callback(this, &ViewService::onAllCoreContentLoaded));
    }
}

void ViewService::stopListeningToDataLoader() {
    // Makes repeated calls harmless: the handlers and the destructor can all come through here,
    // and only the first removes the listeners.
    if (!listeningToDataLoader_ || !dataLoader_) return;
    listeningToDataLoader_ = false;
    dataLoader_->removeEventListener(ViewServiceEvent::identifierFor(serviceName(), ViewServiceEvent::DATA_LOADED),
                                     rt::Callback(this, &ViewService::onDataLoaded));
    dataLoader_->removeEventListener(ViewServiceEvent::identifierFor(serviceName(), ViewServiceEvent::DATA_LOAD_ERROR),
                                     rt::Callback(this, &ViewService::onDataLoadError));
}

void ViewService::onDataLoaded(rt::Event&) {
    if (!listeningToDataLoader_) return;
    stopListeningToDataLoader();
    // The layout is set before readiness is reported, so whatever the callback starts can already
    // place views. The result is not checked: without a layout 1 the service still becomes ready,
    // with no current layout.
    loadLayout(1);
    _readyCallback();
}

void ViewService::onDataLoadError(rt::Event&) {
    if (!listeningToDataLoader_) return;
    // Never ready: start-up stays in load stage 1.
    stopListeningToDataLoader();
    traceOut("(onDataLoadError) " + dataLoader_->failure());
    base::Report::ERROR(*this, base::Report::SEV_1_ERROR(), "Failed to load critical data.");
}

void ViewService::onAllCoreContentLoaded(rt::Event&) {
    // Acts on the first announcement only; the flag is cleared before loadView, so an announcement
    // raised during that call does not load the view again.
    if (!waitingForFirstAnnouncement_) return;
    waitingForFirstAnnouncement_ = false;
    if (core::ICore* core = coreRef())
        core->removeEventListener(core->ALL_CORE_CONTENT_LOADED_EVENT(),
                                  rt::Callback(this, &ViewService::onAllCoreContentLoaded));
    loadView(static_cast<std::uint32_t>(defaultViewId_));
}

// --- lookups ------------------------------------------------------------------------------

std::shared_ptr<View> ViewService::findView(std::uint32_t viewId) const {
    // Main views are searched before independent ones, and each manager's own views before its
    // dependants. If an id occurs twice, the first in that order wins. Managers are null before
    // init and are skipped.
    for (const auto* manager : {viewManager_.get(), independantViewManager_.get()}) {
        if (!manager) continue;
        if (auto view = manager->getViewByID(viewId)) return view;
        if (auto view = manager->getDependantViewByID(viewId)) return view;
    }
    return nullptr;
}

std::optional<std::string> ViewService::getViewGroupByViewID(std::uint32_t viewId) {
    // Callers that only want to probe for a view should use findView, since a miss here also files
    // an error report.
    if (auto view = findView(viewId)) return view->type();
    base::Report::ERROR(*this, base::Report::SEV_4_ERROR(), "Could not find view to determine view group.");
    return std::nullopt;
}

std::string ViewService::getCurrentViewGroupModality() {
    // The order of the tests is the precedence: popup, independent view, dependant view, main
    // view. Only main views are searched for dependants, because any independent view has already
    // decided the answer by then.
    if (auto dialogues = ServiceUtilityAccessor::dialogues(coreRef()); dialogues && dialogues->isPopupDisplayed())
        return VIEW_GROUP_MESSAGE_TEXT;
    if (independantViewManager_ && !independantViewManager_->empty()) return VIEW_GROUP_INDEPENDANT_VIEW_TEXT;
    if (viewManager_) {
        for (const auto& view : viewManager_->views()) {
            if (view->subViewManager() && !view->subViewManager()->empty()) return VIEW_GROUP_DEPENDANT_VIEW_TEXT;
        }
    }
    return VIEW_GROUP_MAIN_VIEW_TEXT;
}

std::optional<std::string> ViewService::getSubApplicationValueByAttribute(const std::string& wantedAttribute,
                                                                          const std::string& keyAttribute,
                                                                          const std::string& keyValue) {
    // The registry can be null, for instance before init; that and an unexpected shape both read
    // as no value.
    const auto registry = subApplicationsXMLObject();
    if (!registry || !registry->is_object()) return std::nullopt;
    auto root = registry->find("subApplications");
    if (root == registry->end() || !root->is_object()) return std::nullopt;
    auto entries = root->find("subApplication");
    if (entries == root->end() || !entries->is_array()) return std::nullopt;
    for (const auto& entry : *entries) {
        // The first entry whose key matches decides the result. Asking for "name" by "id" with "7"
        // gives the name of the first entry whose id is 7.
        if (data::attributeText(entry, keyAttribute.c_str()) != keyValue) continue;
        return data::attributeText(entry, wantedAttribute.c_str());
    }
    return std::nullopt;
}

std::shared_ptr<interfaces::IView> ViewService::getViewByLayoutPosition(const std::string& sector) {
    if (!currentLayout_) return nullptr;
    for (const auto& window : currentLayout_->windows) {
        // A matching window without a view does not end the search; a later window of the same
        // sector may still hold one.
        if (window.sector == sector && window.view()) return window.view();
    }
    return nullptr;
}

bool ViewService::isViewLoaded(double viewId) {
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
    // 3.0 passes, while 3.5 and -1 return false before the cast.
    if (!(viewId >= 0 && viewId <= std::numeric_limits<std::uint32_t>::max()) || viewId != std::trunc(viewId))
        return false;
    const auto id = static_cast<std::uint32_t>(viewId);
    return (viewManager_ && viewManager_->containsView(id)) ||
           (independantViewManager_ && independantViewManager_->containsView(id));
}

std::shared_ptr<const rt::json::Value> ViewService::subApplicationsXMLObject() const {
    return dataLoader_ ? dataLoader_->subApplications() : nullptr;
}

std::uint32_t ViewService::currentLayoutID() const {
    // Zero also means that no layout has been applied yet.
    return currentLayout_ ? currentLayout_->id : 0;
}

// --- loading views ------------------------------------------------------------------------

std::shared_ptr<View> ViewService::createView(const std::shared_ptr<rt::DisplayObjectContainer>& parent,
                                              std::uint32_t viewId, const std::string& group,
                                              std::optional<rt::Point> coordinates, std::any parameters,
                                              std::optional<std::string> sector, std::uint32_t layoutId) {
    // The placeholder joins the parent before the view exists, so the view's place in the display
    // order is fixed by when it was requested, not by when its content arrives.
    auto placeholder = std::make_shared<rt::Sprite>();
    if (parent) parent->addChild(placeholder);
    View::PlacementCallback placement;
    // Only main views occupy layout windows, so the other groups get an empty callback. It
    // captures the weak self_, because a strong pointer would form a cycle from service to manager
    // to view and back.
    if (group == VIEW_GROUP_MAIN_VIEW_TEXT) {
        placement = [self = self_](View& view, const std::optional<std::string>& s, std::uint32_t layout) {
            if (auto service = self.lock()) service->setupLayout(view, s, layout);
        };
    }
    return std::make_shared<View>(placeholder, viewId, group, coordinates, coreRef(), std::move(parameters),
                                  std::move(sector), layoutId, std::move(placement));
}

std::shared_ptr<View> ViewService::reuseView(std::uint32_t viewId) {
    auto view = findView(viewId);
    // Waking takes two steps: the pictures are reloaded here, and onPNGAssetsReloaded wakes the
    // view afterwards. The returned view may therefore still be hibernated. The wakePending test
    // keeps a second request from starting another reload.
    if (view && view->hibernated() && !view->wakePending()) {
        view->reloadPNGAssetsBeforeAwake([self = self_](View& v) {
            if (auto service = self.lock()) service->onPNGAssetsReloaded(v);
        });
    }
    return view;
}

std::shared_ptr<interfaces::IView> ViewService::loadView(std::uint32_t viewId, std::any parameters,
                                                         std::optional<std::string> sector, std::uint32_t layoutId,
                                                         bool reuse) {
    // The registry decides whether the id may be loaded at all, so a call made before the registry
    // data is there also returns null.
    const auto name = getSubApplicationValueByAttribute("name", "id", std::to_string(viewId));
    if (!name || name->empty()) {
        traceOut("(loadView) View id " + std::to_string(viewId) +
                 " is not a sub-application of this framework; it is left to the old host.");
        return nullptr;
    }
    if (!sector) sector = MAIN_POS;
    // A reused view is returned as it is: the new parameters, sector and layout id are not applied
    // to it. The search covers all groups, so the result need not be a main view.
    if (reuse) {
        if (auto found = reuseView(viewId)) return found;
    }
    if (!viewManager_) return nullptr;
    auto view = createView(root_, viewId, VIEW_GROUP_MAIN_VIEW_TEXT, std::nullopt, std::move(parameters),
                           std::move(sector), layoutId);
    // The view has no window yet at this point; setupLayout assigns one when the view runs its
    // placement callback.
    viewManager_->pushView(view);
    return view;
}

std::shared_ptr<interfaces::IView> ViewService::loadDependantView(std::uint32_t viewId, std::uint32_t parentViewId,
                                                                  std::optional<rt::Point> coordinates,
                                                                  std::any parameters, bool reuse) {
    // findView also searches dependants, so a dependant view can itself be the parent of another.
    auto parent = findView(parentViewId);
    if (!parent) {
        base::Report::ERROR(*this, base::Report::SEV_3_ERROR(),
                            "Unable to find specified parent view, view " + std::to_string(viewId) +
                                " was not loaded");
        return nullptr;
    }
    // Reuse is tried before the parent's state is tested, so a view that already exists is
    // returned even while this parent is still loading.
    if (reuse) {
        if (auto found = reuseView(viewId)) return found;
    }
    // A parent that is still loading has no place for dependants yet.
    if (!parent->subViewManager()) {
        base::Report::ERROR(*this, base::Report::SEV_3_ERROR(),
                            "Parent view " + std::to_string(parentViewId) + " is still loading, view " +
                                std::to_string(viewId) + " was not loaded");
        return nullptr;
    }
    // The new view goes under the parent's own root rather than the service's, so it is displayed
    // within the parent's part of the tree.
    auto view = createView(parent->subViewManager()->getViewRoot(), viewId, VIEW_GROUP_DEPENDANT_VIEW_TEXT,
                           coordinates, std::move(parameters));
    parent->subViewManager()->pushView(view);
    return view;
}

std::shared_ptr<interfaces::IView> ViewService::loadIndependantView(std::uint32_t viewId,
                                                                    std::optional<rt::Point> coordinates,
                                                                    std::any parameters, bool reuse) {
    // Unlike loadView, this does not consult the sub-application registry. Reuse can return a main
    // or dependant view that has the same id.
    if (reuse) {
        if (auto found = reuseView(viewId)) return found;
    }
    if (!independantViewManager_) return nullptr;
    auto view = createView(root_, viewId, VIEW_GROUP_INDEPENDANT_VIEW_TEXT, coordinates, std::move(parameters));
    independantViewManager_->pushView(view);
    return view;
}

// --- placement -----------------------------------------------------------------------------

void ViewService::setupLayout(View& view, const std::optional<std::string>& requestedSector, std::uint32_t) {
    // The layout id passed by the callback is ignored; the view is placed in whichever layout is
    // current when it gets here.
    const std::string sector = requestedSector.value_or(MAIN_POS);
    // Unloading the occupant can drop the manager's hold on this view when both share an id. This
    // reference keeps the object valid until the method returns.
    auto keep = view.shared_from_this();
    data::Window* window = currentLayout_ ? currentLayout_->windowForSector(sector) : nullptr;
    if (window) {
        const auto occupant = window->view();
        // A hibernated occupant is not unloaded; it only loses its window to the new view. The
        // view itself is excluded so that placing it again does not unload it.
        if (occupant && occupant.get() != &view && !occupant->hibernated()) {
            unloadView(occupant->id());
            // An occupant of the same id takes the new view with it.
            if (view.destroyed()) return;
            // Looked up again because unloading dispatches an event, and a listener may have
            // replaced the layout, which would leave the old pointer dangling.
            window = currentLayout_ ? currentLayout_->windowForSector(sector) : nullptr;
        }
    }
    // The position comes from the window, so a window at x 200 and y 50 puts the view at that
    // point. Without a window the view stays loaded, but only an error is reported.
    if (window) {
        view.position(rt::Point{static_cast<double>(window->x), static_cast<double>(window->y)});
        window->updateView(keep);
    } else {
        base::Report::ERROR(*this, base::Report::SEV_2_ERROR(), "Unable to find layout position " + sector + " in layout",
                            std::nullopt, std::vector<int>{static_cast<int>(view.id())});
    }
    depthSortViewsInLayout();
}

void ViewService::depthSortViewsInLayout() {
    // Fewer than two windows leave no pair to compare.
    if (!currentLayout_ || currentLayout_->windows.size() < 2) return;
    auto& windows = currentLayout_->windows;
    // One pass over adjacent pairs, not repeated: a later window's view ends
    // in front of its predecessor's.
    for (std::size_t i = 0; i + 1 < windows.size(); ++i) {
        const auto& back = windows[i].view();
        const auto& front = windows[i + 1].view();
        // A window can be empty, and a view may have no sprite or no parent; such a pair is left
        // as it is.
        if (!back || !front || !back->view_mc() || !front->view_mc()) continue;
        auto* backParent = back->view_mc()->parent();
        auto* frontParent = front->view_mc()->parent();
        if (!backParent || !frontParent) continue;
        // A higher child index is drawn in front. With back at index 3 and front at index 1 the
        // two trade places, giving 1 and 3, and siblings between them keep theirs.
        if (backParent->getChildIndex(back->view_mc().get()) > frontParent->getChildIndex(front->view_mc().get())) {
            backParent->swapChildren(back->view_mc().get(), front->view_mc().get());
        }
    }
}

// --- layouts ------------------------------------------------------------------------------------

std::optional<data::ViewLayout> ViewService::getLayoutData(std::uint32_t layoutId) const {
    // Layouts are parsed from the loaded data on each call, so the result is a new object;
    // loadLayout moves the current views into it.
    const auto layouts = dataLoader_ ? dataLoader_->layouts() : nullptr;
    if (!layouts || !layouts->is_object()) return std::nullopt;
    auto root = layouts->find("layouts");
    if (root == layouts->end() || !root->is_object()) return std::nullopt;
    auto entries = root->find("layout");
    if (entries == root->end() || !entries->is_array()) return std::nullopt;
    for (const auto& entry : *entries) {
        // The id is compared as a double, which holds each 32-bit value exactly. The first
        // matching entry is used.
        if (data::attributeNumber(entry, "id") == static_cast<double>(layoutId)) return data::ViewLayout::fromNode(entry);
    }
    return std::nullopt;
}

void ViewService::tellHostingPage(const data::ViewLayout& layout) {
    core::ICore* core = coreRef();
    auto* launcher = core ? core->parentLoader() : nullptr;
    if (auto* background = launcher ? launcher->getChildByName(BACKGROUND_LOADER_NAME) : nullptr) {
        // An area that the layout leaves open keeps the holder's size.
        if (std::isfinite(layout.divWidth)) background->setWidth(layout.divWidth);
        if (std::isfinite(layout.divHeight)) background->setHeight(layout.divHeight);
    } else {
        base::Report::ERROR(*this, base::Report::SEV_2_ERROR(), "background loader reference is missing");
    }
    // The page is told the geometry even when the background holder is missing, since that branch
    // only reports.
    core::HostingPageCalls::layoutGeometry(layout.divLeft, layout.divTop, layout.divWidth, layout.divHeight);
    const bool wide = core && core->getFlashVar("isWide") == "1";
    // The file name uses at most the first two characters of the layout name: "abcd" gives
    // "default_ab.png", or "default_w_ab.png" when isWide is "1". A shorter name is used whole.
    core::HostingPageCalls::pageBackground(std::string(wide ? "default_w_" : "default_") + layout.name.substr(0, 2) +
                                           ".png");
}

bool ViewService::loadLayout(std::uint32_t layoutId) {
    auto next = getLayoutData(layoutId);
    // An unknown id leaves the current layout and its views untouched.
    if (!next) return false;
    // The first layout has no views to carry over, and the hosting page is not told about it; only
    // a change from one layout to another reaches the page.
    if (currentLayout_) {
        tellHostingPage(*next);
        // Over the old layout's windows, which unloading empties as it goes.
        for (std::size_t i = 0; currentLayout_ && i < currentLayout_->windows.size(); ++i) {
            // The loop tests currentLayout_ and the window count on each turn, because unloading a
            // view runs event listeners that may change the layout.
            auto view = currentLayout_->windows[i].view();
            if (!view) continue;
            // Views follow their sector, not their window index. A view in a sector at 0,0 whose
            // namesake in the next layout is at 200,50 moves there; a sector with no namesake
            // loses its view.
            if (auto* target = next->windowForSector(currentLayout_->windows[i].sector)) {
                view->position(rt::Point{static_cast<double>(target->x), static_cast<double>(target->y)});
                target->updateView(view);
                currentLayout_->windows[i].updateView(nullptr);
            } else {
                traceOut("Unable to Match Section Unloading View = " + std::to_string(view->id()));
                unloadView(view->id());
            }
        }
    }
    // Replaced only after the loop, because performUnload clears windows through currentLayout_
    // and must find the old ones there.
    currentLayout_ = std::move(next);
    return true;
}

// --- hibernation ----------------------------------------------------------------------------------

bool ViewService::onIOS() {
    // A missing device data service counts as not iOS, which makes hibernateView unload instead.
    auto device = ServiceUtilityAccessor::deviceData(coreRef());
    return device && device->isIOS();
}

void ViewService::raiseOnBus(const char* identifier, const View& view) {
    auto bus = eventDispatcherService();
    // Without an event bus the announcement is dropped, but the view's change of state has already
    // happened and stands.
    if (!bus) return;
    ViewServiceEvent event(view.type(), coreRef(), serviceName(), identifier, this, "", view.id());
    bus->dispatchCustomServiceEvent(event);
}

bool ViewService::hibernateListedView(std::uint32_t viewId) {
    auto view = findView(viewId);
    if (!view) return false;
    // An already hibernated view counts as success, but neither the hook nor the event runs a
    // second time. False means only that no such view was found.
    if (view->hibernated()) return true;
    view->hibernate();
    raiseOnBus(ViewServiceEvent::VIEW_HIBERNATE_EVENT, *view);
    return true;
}

void ViewService::hibernateView(std::uint32_t viewId) {
    // Hibernation is kept for iOS; on other platforms the same request removes the view, so
    // callers can't rely on finding it afterwards.
    if (!onIOS()) {
        unloadView(viewId);
        return;
    }
    auto view = findView(viewId);
    if (!view) return;
    // A view whose sub-application has not started yet has nothing to keep:
    // it is unloaded instead of being left half-loaded off the display.
    if (!view->contentInPlace()) {
        unloadView(viewId);
        return;
    }
    hibernateListedView(viewId);
}

void ViewService::onPNGAssetsReloaded(View& view) {
    // Keeps the view alive through the event, whose listeners may unload it. It is woken first, so
    // they find it awake.
    auto keep = view.shared_from_this();
    view.awake();
    raiseOnBus(ViewServiceEvent::VIEW_AWAKE_EVENT, view);
}

// --- unloading ------------------------------------------------------------------------------------

void ViewService::unloadView(std::uint32_t viewId) {
    // The group lookup in this branch is made only for the error report it files; its result is
    // dropped.
    if (!findView(viewId)) {
        // Nothing to unload: no "VIEW_UNLOADED_EVENT", which would run every
        // module's clean-up for a view that never was.
        getViewGroupByViewID(viewId);
        traceOut("(unloadView) No view " + std::to_string(viewId) + " is loaded; nothing is unloaded.");
        return;
    }
    performUnload(viewId);
}

void ViewService::unloadViewTakenOut(std::uint32_t viewId) {
    // Skips unloadView's guard, so an id that findView no longer knows still has its window
    // emptied and its unload event dispatched. The group in that event is then empty.
    performUnload(viewId);
}

void ViewService::performUnload(std::uint32_t viewId) {
    // The hibernate hook runs and the pictures go before the view does.
    if (onIOS()) {
        auto view = findView(viewId);
        if (view && view->contentInPlace()) hibernateListedView(viewId);
    }
    // The group must be read before the removal, because findView can't reach the view afterwards
    // and the event needs it.
    const auto group = getViewGroupByViewID(viewId);
    // The sub-application stays alive until its clean-up has run on the
    // unload announcement below; the view lets go of it when it is removed.
    const auto view = findView(viewId);
    const auto subApplication = view ? view->subApplicationRef() : nullptr;
    // Both managers are asked, because the id alone does not tell which of them holds the view.
    if (viewManager_) viewManager_->removeView(viewId);
    if (independantViewManager_) independantViewManager_->removeView(viewId);
    if (currentLayout_) {
        for (auto& window : currentLayout_->windows) {
            // Stops at the first window that holds the id. Emptying it keeps a later setupLayout
            // from treating the removed view as an occupant.
            if (window.view() && window.view()->id() == viewId) {
                window.updateView(nullptr);
                break;
            }
        }
    }
    if (core::ICore* core = coreRef()) {
        // Dispatched last, when the removal calls and the window clean-up are done. Listeners may
        // call back into the service, so nothing after this relies on its state.
        ViewEvent unloaded(ViewEvent::VIEW_UNLOADED_EVENT, viewId, group.value_or(""));
        core->dispatchEvent(unloaded);
    }
}

void ViewService::unloadAllIndependantViews() {
    // Leaves the work to the manager's cleanup and dispatches no VIEW_UNLOADED_EVENT here.
    if (independantViewManager_) independantViewManager_->cleanup();
}

void ViewService::unloadEveryView() {
    // The ids are copied out first because performUnload changes the managers' lists, which must
    // not happen while they are being iterated. An id held by both managers is listed once.
    std::vector<std::uint32_t> ids;
    for (const auto* manager : {viewManager_.get(), independantViewManager_.get()})
        if (manager)
            for (const auto& view : manager->views())
                if (view && std::find(ids.begin(), ids.end(), view->id()) == ids.end()) ids.push_back(view->id());
    // Each id is checked again before its turn, since a listener to an earlier unload event may
    // already have removed it.
    for (const auto id : ids)
        if (isViewLoaded(id)) performUnload(id);
}

void ViewService::unloadAllViews() {
    // Clears the managers in bulk, whereas unloadEveryView takes each view through performUnload
    // with its hibernation step and unload event.
    unloadAllIndependantViews();
    if (viewManager_) viewManager_->cleanup();
    // The layout itself stays current with empty windows, so views loaded later can still be
    // placed in it.
    if (currentLayout_) {
        for (auto& window : currentLayout_->windows) window.updateView(nullptr);
    }
}

} // namespace services::viewService
