#pragma once
// The view service (module "ViewService", id 125, load stage 1). At init it
// puts the root container "ViewsContainerRoot" on the launcher's root
// display object and reads the sub-application list and the layouts file;
// once both are read it makes layout 1 current and reports ready. On the
// first "ALL_CORE_CONTENT_LOADED_EVENT" it opens the view named by the
// configuration value initialViewToLoad.
//
// It also serves asset groups their sub-application's folder, name and
// resolutions (ISubApplicationDirectory) and tells them of hibernation.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "serviceBase/ServiceBase.hpp"
#include "services/assetLoaderService/interfaces/IViewServiceLookups.hpp"
#include "services/viewService/data/ViewLayout.hpp"
#include "services/viewService/interfaces/IViewService.hpp"

namespace services::viewService {

namespace utils {
class ViewDataLoader;
}
namespace views {
class View;
class ViewManager;
} // namespace views

class ViewService : public serviceBase::ServiceBase,
                    public interfaces::IViewService,
                    public assetLoaderService::interfaces::ISubApplicationDirectory {
public:
    static constexpr const char* kVersion = "2.8.3 - Sub-app names will now be set properly";
    static constexpr const char* ROOT_CONTAINER_NAME = "ViewsContainerRoot";
    static constexpr const char* BACKGROUND_LOADER_NAME = "_backgroundLoader";

    ViewService();
    ~ViewService() override;

    // Builds the root container and the view managers, starts reading the
    // two data files and, when initialViewToLoad names a view, waits for the
    // core's first announcement. Reports ready once both files are read.
    void init() override;

    // --- IViewService ----------------------------------------------------------
    std::shared_ptr<interfaces::IView> loadView(std::uint32_t viewId, std::any parameters = {},
                                                std::optional<std::string> sector = std::nullopt,
                                                std::uint32_t layoutId = 0, bool reuse = true) override;
    std::shared_ptr<interfaces::IView> loadDependantView(std::uint32_t viewId, std::uint32_t parentViewId,
                                                         std::optional<rt::Point> coordinates = std::nullopt,
                                                         std::any parameters = {}, bool reuse = true) override;
    std::shared_ptr<interfaces::IView> loadIndependantView(std::uint32_t viewId,
                                                           std::optional<rt::Point> coordinates = std::nullopt,
                                                           std::any parameters = {}, bool reuse = true) override;
    void unloadView(std::uint32_t viewId) override;
    bool loadLayout(std::uint32_t layoutId = 1) override;
    void hibernateView(std::uint32_t viewId) override;
    void unloadAllViews() override;
    void unloadEveryView() override;
    void unloadAllIndependantViews() override;
    std::shared_ptr<rt::Sprite> rootView() const override { return root_; }
    std::optional<std::string> getViewGroupByViewID(std::uint32_t viewId) override;
    std::string getCurrentViewGroupModality() override;
    std::optional<std::string> getSubApplicationValueByAttribute(const std::string& wantedAttribute,
                                                                 const std::string& keyAttribute,
                                                                 const std::string& keyValue) override;
    std::shared_ptr<interfaces::IView> getViewByLayoutPosition(const std::string& sector) override;
    bool isViewLoaded(double viewId) override;
    std::shared_ptr<const rt::json::Value> subApplicationsXMLObject() const override;
    std::uint32_t currentLayoutID() const override;

    std::string VIEW_GROUP_MESSAGE() const override { return VIEW_GROUP_MESSAGE_TEXT; }
    std::string VIEW_GROUP_INDEPENDANT_VIEW() const override { return VIEW_GROUP_INDEPENDANT_VIEW_TEXT; }
    std::string VIEW_GROUP_DEPENDANT_VIEW() const override { return VIEW_GROUP_DEPENDANT_VIEW_TEXT; }
    std::string VIEW_GROUP_MAIN_VIEW() const override { return VIEW_GROUP_MAIN_VIEW_TEXT; }
    std::string VIEW_GROUP_NONE() const override { return VIEW_GROUP_NONE_TEXT; }

    // --- used by the views and their managers -------------------------------------
    // The placement callback of main views: puts the view into the first
    // window of the sector in the current layout (unloading an awake
    // occupant first), then sorts the windows' depths.
    void setupLayout(views::View& view, const std::optional<std::string>& sector, std::uint32_t layoutId);
    // The wake callback of hibernated views.
    void onPNGAssetsReloaded(views::View& view);
    // The unload of a view that a manager's clean-up has already taken out of
    // its list: the lookup of its group no longer finds it, so the event
    // carries no group, but it is raised (the view did exist).
    void unloadViewTakenOut(std::uint32_t viewId);

    // The view with that id: main views, their dependants, independant
    // views, theirs; null when none.
    std::shared_ptr<views::View> findView(std::uint32_t viewId) const;
    const views::ViewManager* viewManager() const { return viewManager_.get(); }
    const views::ViewManager* independantViewManager() const { return independantViewManager_.get(); }
    // The current layout; null while none is current.
    const data::ViewLayout* currentLayout() const { return currentLayout_ ? &*currentLayout_ : nullptr; }
    // The default view id read from initialViewToLoad (0: none).
    std::int64_t defaultViewId() const { return defaultViewId_; }

private:
    void onDataLoaded(rt::Event& event);
    void onDataLoadError(rt::Event& event);
    void stopListeningToDataLoader();
    void onAllCoreContentLoaded(rt::Event& event);

    // Layout lookup: a fresh layout of that id from the layouts file.
    std::optional<data::ViewLayout> getLayoutData(std::uint32_t layoutId) const;
    void depthSortViewsInLayout();
    void tellHostingPage(const data::ViewLayout& layout);
    std::shared_ptr<views::View> createView(const std::shared_ptr<rt::DisplayObjectContainer>& parent,
                                            std::uint32_t viewId, const std::string& group,
                                            std::optional<rt::Point> coordinates, std::any parameters,
                                            std::optional<std::string> sector = std::nullopt,
                                            std::uint32_t layoutId = 0);
    // With reuse: a listed view of that id, woken when it is hibernated.
    std::shared_ptr<views::View> reuseView(std::uint32_t viewId);
    // The unload steps; the view may already be out of the lists.
    void performUnload(std::uint32_t viewId);
    // Hibernates a started, awake view and raises "VIEW_HIBERNATE_EVENT";
    // false when there is none of that id.
    bool hibernateListedView(std::uint32_t viewId);
    void raiseOnBus(const char* identifier, const views::View& view);
    bool onIOS();

    // This service, once a shared owner holds it (views and managers keep
    // it weakly).
    std::weak_ptr<ViewService> self_;
    std::shared_ptr<rt::Sprite> root_;
    std::unique_ptr<views::ViewManager> viewManager_;
    std::unique_ptr<views::ViewManager> independantViewManager_;
    std::unique_ptr<utils::ViewDataLoader> dataLoader_;
    bool listeningToDataLoader_ = false;
    std::optional<data::ViewLayout> currentLayout_;
    std::int64_t defaultViewId_ = 0;
    bool waitingForFirstAnnouncement_ = false;
};

} // namespace services::viewService
