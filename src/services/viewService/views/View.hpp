#pragma once
// One sub-application on its way to the screen or on it. The pipeline:
//
//   init        asset group of the view id created and loaded
//   loaded      the group's "content" asset (a sub-application) gets its
//               base properties; modules it names that were not requested
//               yet are loaded on demand by the core first
//   started     "viewLoaded" on the view; the content takes the place of
//               the placeholder; the sub-application gets its assets,
//               parameters and group, then coreInit and init run
//   placed      positioned; a main view is put into its layout sector
//   announced   "VIEW_LOADED_EVENT" on the core; later, on the
//               sub-application's ready call, "VIEW_INITIALIZED"
//
// On iOS a started view can be hibernated (content off the display, the
// onHibernate hook) and woken (PNG pictures reloaded, content back, the
// onAwake hook). destroy() ends it; a view that is destroyed while it loads
// or waits hears nothing more.
//
// Views raise "ViewService_viewLoadingProgress" (per file of the group) and
// "ViewService_viewLoaded" on themselves.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/display/Sprite.hpp"
#include "runtime/events/EventDispatcher.hpp"
#include "runtime/geom/Geom.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderService.hpp"
#include "services/viewService/interfaces/IView.hpp"

namespace core {
class ICore;
}

namespace services::viewService::views {

class ViewManager;

class View : public rt::EventDispatcher, public interfaces::IView, public std::enable_shared_from_this<View> {
public:
    static constexpr const char* SERVICE_NAME = "ViewService";

    // Places a started main view: (view, sector or none, layout id).
    using PlacementCallback = std::function<void(View&, const std::optional<std::string>&, std::uint32_t)>;
    // Called once a hibernated view's PNG pictures are back.
    using WakeCallback = std::function<void(View&)>;

    // placeholder: the empty container that stands in for the content until
    // it arrives, already on its parent. Sector, layout id and placement
    // belong to main views only and are dropped for the other groups.
    View(std::shared_ptr<rt::DisplayObject> placeholder, std::uint32_t id, std::string group,
         std::optional<rt::Point> coordinates, core::ICore* core, std::any parameters,
         std::optional<std::string> sector = std::nullopt, std::uint32_t layoutId = 0,
         PlacementCallback placement = {});
    ~View() override;

    // --- IView ---------------------------------------------------------------
    std::uint32_t id() const override { return id_; }
    std::optional<std::string> viewName() const override { return viewName_; }
    std::optional<std::string> version() const override;
    std::shared_ptr<subApplicationBase::ISubApplicationBase> subApplicationRef() const override { return subApp_; }
    std::string type() const override { return type_; }
    double viewLoadProgress() const override { return progress_; }
    double viewLoadTotal() const override { return total_; }
    void init() override;
    void destroy() override;
    void show() override;
    void hide() override;

    // --- used by the service and the view managers -----------------------------
    // A point is stored and the display object moves there; none moves it to
    // (0, 0) and keeps the stored point.
    void position(const std::optional<rt::Point>& point);
    void registerViewManager(ViewManager* manager) { viewManager_ = manager; }
    ViewManager* viewManager() const { return viewManager_; }
    // Takes the display object off the display and runs the sub-application's
    // onHibernate.
    void hibernate();
    // Reloads the group's PNG pictures, then calls back with the view.
    void reloadPNGAssetsBeforeAwake(WakeCallback callback);
    // Puts the content back on top of the view root and runs onAwake.
    void awake();

    bool hibernated() const { return hibernated_; }
    bool wakePending() const { return static_cast<bool>(wake_); }
    // The content has taken the placeholder's place (the view is started).
    bool contentInPlace() const { return static_cast<bool>(subViewManager_); }
    bool destroyed() const { return destroyed_; }
    const std::optional<rt::Point>& coordinates() const { return coordinates_; }
    const std::optional<std::string>& sector() const { return sector_; }

    // The placeholder, then the content.
    const std::shared_ptr<rt::DisplayObject>& view_mc() const { return displayObject_; }
    // The container that held the placeholder; none until the content is in.
    std::shared_ptr<rt::DisplayObjectContainer> viewRoot_mc() const { return viewRoot_.lock(); }
    // The manager of the view's dependants; none until the content is in.
    ViewManager* subViewManager() const { return subViewManager_.get(); }
    const std::shared_ptr<assetLoaderService::IAssetLoaderObject>& assetGroup() const { return group_; }

private:
    void listenToGroup(bool on);
    void onGroupLoaded(rt::Event& event);
    void onGroupNotLoaded(rt::Event& event);
    void onGroupProgress(rt::Event& event);
    void onAllCoreContentLoaded(rt::Event& event);
    void waitForCore(bool on);
    // Steps after the group and the dependencies are there.
    void start();
    void swapContentIn(const std::shared_ptr<rt::DisplayObject>& content);
    void onReady();
    void raise(const char* identifier);
    void trace(const std::string& message) const;

    core::ICore* core_;
    std::uint32_t id_;
    std::string type_;
    std::optional<rt::Point> coordinates_;
    std::any parameters_;
    std::optional<std::string> sector_;
    std::uint32_t layoutId_ = 0;
    PlacementCallback placement_;

    std::shared_ptr<rt::DisplayObject> displayObject_;
    std::weak_ptr<rt::DisplayObjectContainer> viewRoot_;
    ViewManager* viewManager_ = nullptr;
    std::unique_ptr<ViewManager> subViewManager_;

    std::shared_ptr<assetLoaderService::IAssetLoaderObject> group_;
    std::optional<std::string> viewName_;
    // The content between the group's arrival and its start.
    std::shared_ptr<subApplicationBase::ISubApplicationBase> pending_;
    std::shared_ptr<subApplicationBase::ISubApplicationBase> subApp_;
    double progress_ = 0;
    double total_ = 0;
    bool hibernated_ = false;
    WakeCallback wake_;
    bool listeningToGroup_ = false;
    bool waitingForCore_ = false;
    bool readyCallbackActive_ = true;
    bool destroyed_ = false;
};

} // namespace services::viewService::views
