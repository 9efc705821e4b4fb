#pragma once
// An ordered list of views over the display container they belong to. The
// last view is the current one. The service keeps one for main views and
// one for independant views over its root container; every started view
// keeps one for its dependants over its own content, so views form a tree.

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/display/DisplayObject.hpp"

namespace services::viewService {
class ViewService;
}

namespace services::viewService::views {

class View;

class ViewManager {
public:
    // The service is held weakly: views may outlive it at the end of a run.
    ViewManager(std::shared_ptr<rt::DisplayObjectContainer> root, std::weak_ptr<ViewService> service);
    ~ViewManager();
    ViewManager(const ViewManager&) = delete;
    ViewManager& operator=(const ViewManager&) = delete;

    // Tells the view its manager, appends it, then runs init and show of
    // the new current view, which starts its load.
    void pushView(const std::shared_ptr<View>& view);
    // Takes the last view out and destroys it; shows the new current one.
    void popView();
    // Every view of that id, at every depth, is taken out and destroyed
    // (inside each view's dependants first).
    void removeView(std::uint32_t viewId);
    // Hides the current view, destroys all (last first), pushes the view.
    void changeView(const std::shared_ptr<View>& view);
    // Destroys views from the end until the current one has the view's
    // name, which is then shown; pushes the view when none has.
    void changeToView(const std::shared_ptr<View>& view);
    // While views remain: takes the last out, has the service unload its id,
    // destroys it.
    void cleanup();

    std::shared_ptr<View> currentView() const;
    const std::shared_ptr<rt::DisplayObjectContainer>& getViewRoot() const { return root_; }
    // The first view of this list with the id.
    std::shared_ptr<View> getViewByID(std::uint32_t viewId) const;
    // Depth-first through the dependants of the listed views, in list order:
    // a dependant manager's own list first, then its dependants.
    std::shared_ptr<View> getDependantViewByID(std::uint32_t viewId) const;
    bool containsView(std::uint32_t viewId) const;

    const std::vector<std::shared_ptr<View>>& views() const { return views_; }
    bool empty() const { return views_.empty(); }
    const std::weak_ptr<ViewService>& service() const { return service_; }

private:
    std::shared_ptr<View> takeLast();

    std::shared_ptr<rt::DisplayObjectContainer> root_;
    std::weak_ptr<ViewService> service_;
    std::vector<std::shared_ptr<View>> views_;
};

} // namespace services::viewService::views
