/*
 * Carries one sub-application from its asset group to the display, through hibernation and on to
 * its end. init loads the group; its loaded event reaches onGroupLoaded, which either finishes a
 * wake or hands the content to start, at once or after the core has announced its on-demand
 * content. Events and hooks run outside code that may destroy the view, so destroyed_ is tested
 * again after such calls. The event handlers hold a shared pointer to the view meanwhile, which
 * requires that a shared_ptr owns it.
 */
#include "services/viewService/views/View.hpp"

#include <cmath>
#include <limits>

#include "base/DebugOutput.hpp"
#include "base/Report.hpp"
#include "contracts/ICore.hpp"
#include "contracts/events/ViewEvent.hpp"
#include "runtime/data/NumberText.hpp"
#include "services/assetLoaderService/events/AssetLoaderEvent.hpp"
#include "services/viewService/ServiceUtilityAccessor.hpp"
#include "services/viewService/events/ViewServiceEvent.hpp"
#include "services/viewService/interfaces/IViewService.hpp"
#include "services/viewService/views/ViewManager.hpp"
#include "subApplicationBase/ISubApplicationBase.hpp"

namespace services::viewService::views {

using assetLoaderService::events::AssetLoaderEvent;
using core::events::ViewEvent;
using events::ViewServiceEvent;
using interfaces::IViewService;

namespace {

// Missing, non-numeric, negative and too large texts all give 0, which start takes as "no layout
// id". The range is tested before the cast because converting an out-of-range double is undefined.
// Fractions are cut: "3.7" gives 3 and "0.5" gives 0.
std::uint32_t unsignedFrom(const std::optional<std::string>& text) {
    if (!text) return 0;
    const double value = rt::toNumber(*text);
    if (!std::isfinite(value) || value <= 0 || value > std::numeric_limits<std::uint32_t>::max()) return 0;
    return static_cast<std::uint32_t>(value);
}

} // namespace

View::View(std::shared_ptr<rt::DisplayObject> placeholder, std::uint32_t id, std::string group,
           std::optional<rt::Point> coordinates, core::ICore* core, std::any parameters,
           std::optional<std::string> sector, std::uint32_t layoutId, PlacementCallback placement)
    : core_(core),
      id_(id),
      type_(std::move(group)),
      coordinates_(coordinates),
      parameters_(std::move(parameters)),
      displayObject_(std::move(placeholder)) {
    // For other groups placement_ stays empty, and that alone makes start skip the layout step.
    if (type_ == IViewService::VIEW_GROUP_MAIN_VIEW_TEXT) {
        sector_ = std::move(sector);
        layoutId_ = layoutId;
        placement_ = std::move(placement);
    }
}

// The callbacks are bound to this object, so they must be off before it goes. The core is touched
// here only while a wait is open; in that case it must still exist.
View::~View() {
    listenToGroup(false);
    waitForCore(false);
}

// None until start has run to its end, since subApp_ is set there last.
std::optional<std::string> View::version() const {
    if (!subApp_) return std::nullopt;
    return subApp_->version();
}

// --- load ----------------------------------------------------------------------------

void View::init() {
    // A set group_ means the load has begun, so a repeated init does nothing. If no group could be
    // made, group_ stays empty and a later init tries again.
    if (destroyed_ || group_) return;
    auto loaderService = ServiceUtilityAccessor::assetLoader(core_);
    if (!loaderService) {
        trace("(init) No asset loader service: view " + std::to_string(id_) + " cannot load.");
        return;
    }
    group_ = loaderService->createAssetLoaderObject(id_);
    if (!group_) return;
    // Subscribed before loading, so an event raised inside loadAssets is not lost.
    listenToGroup(true);
    group_->loadAssets();
}

// The flag makes repeated calls harmless and keeps adding and removing in pairs. The callbacks are
// built anew on each call, so removal relies on equal object and method making equal callbacks.
void View::listenToGroup(bool on) {
    if (!group_ || listeningToGroup_ == on) return;
    listeningToGroup_ = on;
    const std::pair<const char*, rt::Callback> listeners[] = {
        {AssetLoaderEvent::ALS_ASSET_GROUP_LOADED, rt::Callback(this, &View::onGroupLoaded)},
        {AssetLoaderEvent::ALS_ASSET_GROUP_NOT_LOADED, rt::Callback(this, &View::onGroupNotLoaded)},
        {AssetLoaderEvent::ALS_ASSET_GROUP_LOADING_PROGRESS, rt::Callback(this, &View::onGroupProgress)},
    };
    for (const auto& [type, callback] : listeners) {
        if (on) {
            group_->addEventListener(type, callback);
        } else {
            group_->removeEventListener(type, callback);
        }
    }
}

// Works like listenToGroup, with a flag that onAllCoreContentLoaded also reads to tell whether an
// announcement is still wanted.
void View::waitForCore(bool on) {
    if (!core_ || waitingForCore_ == on) return;
    waitingForCore_ = on;
    const rt::Callback callback(this, &View::onAllCoreContentLoaded);
    if (on) {
        core_->addEventListener(core_->ALL_CORE_CONTENT_LOADED_EVENT(), callback);
    } else {
        core_->removeEventListener(core_->ALL_CORE_CONTENT_LOADED_EVENT(), callback);
    }
}

// Both counts are stored before the event goes out, so a listener that asks the view for its
// progress reads the new values.
void View::onGroupProgress(rt::Event&) {
    if (destroyed_ || !group_) return;
    progress_ = group_->assetFilesLoaded();
    total_ = group_->assetFilesAmount();
    raise(ViewServiceEvent::VIEW_LOADING_PROGRESS);
}

// Serves a failed first load and a failed wake alike. The wake callback is dropped without being
// called, so wakePending turns false, while the view itself stays and is not destroyed.
void View::onGroupNotLoaded(rt::Event&) {
    if (destroyed_) return;
    listenToGroup(false);
    wake_ = {};
    base::Report::ERROR(*this, base::Report::SEV_5_ERROR(),
                        "AssetMap Not Found for view or failed to reload png files while waking" +
                            std::to_string(id_) + ".");
}

void View::onGroupLoaded(rt::Event&) {
    if (destroyed_) return;
    // The wake callback or a listener may release the last outside owner; this pointer keeps the
    // view alive until the method returns.
    auto keep = shared_from_this();
    if (wake_) {
        listenToGroup(false);
        // Moved out and cleared before the call, so wakePending is already false inside the
        // callback and the callback may ask for another reload without its request being wiped
        // afterwards.
        auto callback = std::move(wake_);
        wake_ = {};
        callback(*this);
        return;
    }
    // A further loaded event while the content waits for the core, or after the start, must not
    // start it again.
    if (pending_ || subApp_) return;

    auto content = group_->getAsset("content").object();
    auto subApp = std::dynamic_pointer_cast<subApplicationBase::ISubApplicationBase>(content);
    // Anything but a sub-application stops the pipeline here, silently: the
    // view stays listed as its empty placeholder.
    if (!subApp || !std::dynamic_pointer_cast<rt::DisplayObject>(content)) {
        listenToGroup(false);
        return;
    }
    viewName_ = group_->getAssetMapProperty("SubAppName");
    pending_ = subApp;

    // The sub-application may keep this callback while the view holds the sub-application; a
    // shared pointer in it would then tie the two in a ring that never frees itself.
    std::weak_ptr<View> weak = keep;
    subApp->setBaseProperties(core_, viewName_.value_or(""), static_cast<int>(id_), [weak](const std::string&) {
        if (auto view = weak.lock()) view->onReady();
    });

    // Without a core there is nothing to wait for, so the content starts right away.
    if (!core_ || core_->checkOnDemandContentAvailable(*subApp)) {
        start();
        return;
    }
    // Subscribed before asking: the announcement may come inside the call.
    waitForCore(true);
    core_->loadOnDemandContent(*subApp);
}

void View::onAllCoreContentLoaded(rt::Event&) {
    // The wait is closed before start, so later announcements of the core find the flag down and
    // do nothing.
    if (!waitingForCore_ || destroyed_) return;
    auto keep = shared_from_this();
    waitForCore(false);
    start();
}

// Takes pending_ out first, so a second call finds it empty and returns. The local pointer also
// keeps the sub-application alive if one of the hooks below destroys the view.
void View::start() {
    auto subApp = std::move(pending_);
    pending_.reset();
    if (!subApp || destroyed_) return;
    auto content = std::dynamic_pointer_cast<rt::DisplayObject>(subApp);

    listenToGroup(false);
    // Raised before the swap: listeners still find the placeholder in view_mc and no sub-view
    // manager.
    raise(ViewServiceEvent::VIEW_LOADED);
    if (destroyed_) return;

    swapContentIn(content);
    auto* container = content->asContainer();
    // Made before coreInit and init, so the sub-application can already be given dependants while
    // it sets itself up. Content that is no container gives a manager without a root, and a view
    // without a manager gives one without a service.
    subViewManager_ = std::make_unique<ViewManager>(
        container ? std::dynamic_pointer_cast<rt::DisplayObjectContainer>(content) : nullptr,
        viewManager_ ? viewManager_->service() : std::weak_ptr<ViewService>());

    subApp->setSubApplicationAssets(group_);
    subApp->setSubApplicationParamObject(parameters_);
    subApp->setViewType(type_);
    subApp->coreInit();
    if (destroyed_) return;
    subApp->init();
    if (destroyed_) return;
    trace(subApp->apiName() + " version=" + subApp->version());

    // Without stored coordinates this moves the content to (0, 0), so the place copied from the
    // placeholder holds only up to here.
    position(coordinates_);
    if (placement_) {
        // What the request named wins, and the group's properties fill the gaps. A requested
        // layout id of 2 stays 2; a requested 0 with the property "3" becomes 3.
        std::optional<std::string> sector = sector_;
        if (!sector) sector = group_->getAssetMapProperty("LayoutPosition");
        std::uint32_t layoutId = layoutId_;
        if (layoutId == 0) layoutId = unsignedFrom(group_->getAssetMapProperty("LayoutId"));
        placement_(*this, sector, layoutId);
        if (destroyed_) return;
    }

    // Set only now, so subApplicationRef and version stay empty during set-up and placement but
    // are filled when the core's listeners hear of the view.
    subApp_ = subApp;
    if (core_) {
        ViewEvent loaded(ViewEvent::VIEW_LOADED_EVENT, id_, type_);
        core_->dispatchEvent(loaded);
    }
}

// Adding, swapping and then removing gives the content the placeholder's exact depth. With
// children a, p, b the list becomes a, p, b, c, then a, c, b, p, then a, c, b. Without a parent
// only the stored object changes, and viewRoot_ stays empty.
void View::swapContentIn(const std::shared_ptr<rt::DisplayObject>& content) {
    const auto placeholder = displayObject_;
    content->setX(placeholder->x());
    content->setY(placeholder->y());
    if (auto* parent = placeholder->parent()) {
        viewRoot_ = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(parent->handle());
        parent->addChild(content);
        parent->swapChildren(content.get(), placeholder.get());
        parent->removeChild(placeholder.get());
    }
    displayObject_ = content;
}

void View::onReady() {
    if (!readyCallbackActive_ || destroyed_ || !core_) return;
    ViewEvent initialized(ViewEvent::VIEW_INITIALIZED, id_, type_);
    core_->dispatchEvent(initialized);
}

// --- display ------------------------------------------------------------------------------

void View::show() {
    if (displayObject_) displayObject_->setVisible(true);
}

void View::hide() {
    if (displayObject_) displayObject_->setVisible(false);
}

void View::position(const std::optional<rt::Point>& point) {
    // A point given while the view still loads moves the placeholder and is applied again to the
    // content by start.
    if (point) coordinates_ = point;
    if (!displayObject_) return;
    displayObject_->setX(point ? point->x : 0);
    displayObject_->setY(point ? point->y : 0);
}

// --- hibernation ----------------------------------------------------------------------------

void View::hibernate() {
    // The hook is looked up on the display object, so a view that still shows its placeholder is
    // taken off without a hook. viewRoot_ remembers where awake must put the content back.
    if (destroyed_) return;
    hibernated_ = true;
    if (displayObject_) {
        if (auto* parent = displayObject_->parent()) parent->removeChild(displayObject_.get());
    }
    if (auto subApp = std::dynamic_pointer_cast<subApplicationBase::ISubApplicationBase>(displayObject_)) {
        subApp->onHibernate();
    }
}

// start has ended the group's subscription, so it is renewed here. wake_ must be set before the
// reload, because onGroupLoaded tells a wake from a first load by it. A second call replaces the
// earlier callback.
void View::reloadPNGAssetsBeforeAwake(WakeCallback callback) {
    if (destroyed_ || !group_) return;
    listenToGroup(true);
    wake_ = std::move(callback);
    group_->reloadPNGAssetsBeforeAwake();
}

void View::awake() {
    if (destroyed_) return;
    hibernated_ = false;
    // If the root is gone, the content stays off the display, but the hook below still runs.
    if (auto root = viewRoot_.lock(); root && displayObject_) root->addChild(displayObject_);
    if (auto subApp = std::dynamic_pointer_cast<subApplicationBase::ISubApplicationBase>(displayObject_)) {
        subApp->onAwake();
    }
}

// --- end --------------------------------------------------------------------------------------

void View::destroy() {
    // The flag goes up before anything else, so calls and events that come back here during the
    // teardown return at once.
    if (destroyed_) return;
    destroyed_ = true;
    // Unlike shared_from_this, this gives null and does not throw when no shared_ptr owns the
    // view.
    auto keep = weak_from_this().lock();
    listenToGroup(false);
    waitForCore(false);
    wake_ = {};
    pending_.reset();
    // The dependants end first, while this view's content is still in place beneath them.
    if (subViewManager_) {
        subViewManager_->cleanup();
        subViewManager_.reset();
    }
    if (displayObject_) {
        if (auto* parent = displayObject_->parent()) parent->removeChild(displayObject_.get());
        displayObject_.reset();
    }
    // A ready call of the sub-application that comes later is ignored. The
    // asset group is left alone: it ends itself on the unload of its view id.
    readyCallbackActive_ = false;
    subApp_.reset();
    viewRoot_.reset();
}

void View::raise(const char* identifier) {
    ViewServiceEvent event(type_, core_, SERVICE_NAME, identifier, this, "", id_);
    dispatchEvent(event);
}

void View::trace(const std::string& message) const {
    base::debugOutput(std::string("[") + SERVICE_NAME + "] [View] " + message);
}

} // namespace services::viewService::views
