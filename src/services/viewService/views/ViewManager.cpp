/*
 * Keeps views in a list used as a stack and starts, shows and destroys them as it changes. A view
 * leaves the list before its destroy runs, because destroying can lead back here through the
 * service. Removal and search descend through the manager that each started view holds.
 */
#include "services/viewService/views/ViewManager.hpp"

#include <algorithm>

#include "services/viewService/ViewService.hpp"
#include "services/viewService/views/View.hpp"

namespace services::viewService::views {

ViewManager::ViewManager(std::shared_ptr<rt::DisplayObjectContainer> root, std::weak_ptr<ViewService> service)
    : root_(std::move(root)), service_(std::move(service)) {}

ViewManager::~ViewManager() = default;

// The view must know its manager before init, since its start takes the service from there. The
// view that was current until now is not hidden.
void ViewManager::pushView(const std::shared_ptr<View>& view) {
    if (!view) return;
    view->registerViewManager(this);
    views_.push_back(view);
    auto current = currentView();
    current->init();
    current->show();
}

// The returned pointer keeps the view alive once the list has let go of it; null on an empty list
// ends the callers' loops.
std::shared_ptr<View> ViewManager::takeLast() {
    if (views_.empty()) return nullptr;
    auto view = views_.back();
    views_.pop_back();
    return view;
}

void ViewManager::popView() {
    if (auto view = takeLast()) view->destroy();
    if (auto current = currentView()) current->show();
}

void ViewManager::removeView(std::uint32_t viewId) {
    // Over a copy: destroying a view may unload others through the service.
    const auto snapshot = views_;
    for (const auto& view : snapshot) {
        if (auto* dependants = view->subViewManager()) dependants->removeView(viewId);
        if (view->id() != viewId) continue;
        // Looked up afresh, because the calls made since the copy may have changed the list; a
        // view already gone is skipped.
        auto it = std::find(views_.begin(), views_.end(), view);
        if (it == views_.end()) continue;
        views_.erase(it);
        view->destroy();
    }
}

// The new view must not be in the list yet, or it would be destroyed before it is pushed. With
// null the list just ends up empty.
void ViewManager::changeView(const std::shared_ptr<View>& view) {
    if (auto current = currentView()) current->hide();
    while (auto last = takeLast()) last->destroy();
    pushView(view);
}

// With views named A, B, C and a wanted name A, C and B are destroyed and the listed A is shown;
// the view passed in is then not added.
void ViewManager::changeToView(const std::shared_ptr<View>& view) {
    if (!view) return;
    while (auto current = currentView()) {
        if (current->viewName() == view->viewName()) {
            current->show();
            return;
        }
        takeLast()->destroy();
    }
    pushView(view);
}

// The list is asked again each round, so a view added during a destroy is caught too. Without a
// service the views are only destroyed.
void ViewManager::cleanup() {
    while (auto view = takeLast()) {
        // Taken out first: the unload no longer finds the view in any list.
        if (auto service = service_.lock()) service->unloadViewTakenOut(view->id());
        view->destroy();
    }
}

std::shared_ptr<View> ViewManager::currentView() const {
    return views_.empty() ? nullptr : views_.back();
}

std::shared_ptr<View> ViewManager::getViewByID(std::uint32_t viewId) const {
    for (const auto& view : views_)
        if (view->id() == viewId) return view;
    return nullptr;
}

// Views that have not started hold no manager yet and are passed over.
std::shared_ptr<View> ViewManager::getDependantViewByID(std::uint32_t viewId) const {
    for (const auto& view : views_) {
        const auto* dependants = view->subViewManager();
        if (!dependants) continue;
        if (auto found = dependants->getViewByID(viewId)) return found;
        if (auto found = dependants->getDependantViewByID(viewId)) return found;
    }
    return nullptr;
}

bool ViewManager::containsView(std::uint32_t viewId) const {
    return getViewByID(viewId) || getDependantViewByID(viewId);
}

} // namespace services::viewService::views
