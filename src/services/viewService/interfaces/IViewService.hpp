#pragma once
// The view service (module "ViewService"): the root container of all views,
// the sub-application list, the screen layouts, and the loading, placing,
// hibernating and unloading of sub-applications as views.
//
// Views come in three groups: main views, placed in a sector ("MAIN_POS",
// "DOCK_POS", "TALL_ADS_BAR") of the current layout, at most one per
// sector; dependant views inside the content of a loaded parent view; and
// independant views free on the root container.
//
// Events. On the core: core::events::ViewEvent "VIEW_LOADED_EVENT",
// "VIEW_INITIALIZED" and "VIEW_UNLOADED_EVENT" (every module's cleanup runs
// on the last). On the bus, under the service's name: "VIEW_HIBERNATE_EVENT"
// and "VIEW_AWAKE_EVENT" as events::ViewServiceEvent; listen with
// addEventListener(ViewServiceEvent::VIEW_HIBERNATE_EVENT, ...) on the
// service.

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "runtime/data/Json.hpp"
#include "runtime/geom/Geom.hpp"
#include "serviceBase/IServiceBase.hpp"
#include "services/viewService/interfaces/IView.hpp"

namespace rt {
class Sprite;
}

namespace services::viewService::interfaces {

class IViewService : public virtual serviceBase::IServiceBase {
public:
    DORVEL_INTERFACE(IViewService);

    // The group texts.
    static constexpr const char* VIEW_GROUP_MAIN_VIEW_TEXT = "VIEW_GROUP_MAIN_VIEW";
    static constexpr const char* VIEW_GROUP_DEPENDANT_VIEW_TEXT = "VIEW_GROUP_DEPENDANT_VIEW";
    static constexpr const char* VIEW_GROUP_INDEPENDANT_VIEW_TEXT = "VIEW_GROUP_INDEPENDANT_VIEW";
    static constexpr const char* VIEW_GROUP_MESSAGE_TEXT = "VIEW_GROUP_MESSAGE";
    static constexpr const char* VIEW_GROUP_NONE_TEXT = "VIEW_GROUP_NONE";
    // The default sector of a main view.
    static constexpr const char* MAIN_POS = "MAIN_POS";

    // Loads and starts the sub-application of that id as a main view and
    // returns the view at once, before it has loaded. Nothing (after a trace
    // line) when the sub-application list has no name for the id. With
    // reuse, a listed view of that id is returned instead (woken first when
    // it is hibernated). The layout id does not switch the layout.
    virtual std::shared_ptr<IView> loadView(std::uint32_t viewId, std::any parameters = {},
                                            std::optional<std::string> sector = std::nullopt,
                                            std::uint32_t layoutId = 0, bool reuse = true) = 0;
    // The same for a view inside the content of the parent view, at the
    // coordinates (0, 0 without). Nothing, with a severity-3 report, when no
    // view has the parent id.
    virtual std::shared_ptr<IView> loadDependantView(std::uint32_t viewId, std::uint32_t parentViewId,
                                                     std::optional<rt::Point> coordinates = std::nullopt,
                                                     std::any parameters = {}, bool reuse = true) = 0;
    // The same for a view free on the root container.
    virtual std::shared_ptr<IView> loadIndependantView(std::uint32_t viewId,
                                                       std::optional<rt::Point> coordinates = std::nullopt,
                                                       std::any parameters = {}, bool reuse = true) = 0;
    // On iOS hibernates the view first; then takes every view of that id off
    // the lists and destroys it (dependants first), empties its sector and
    // raises "VIEW_UNLOADED_EVENT" on the core. An id that no view has
    // raises nothing (a severity-4 report says so).
    virtual void unloadView(std::uint32_t viewId) = 0;
    // Switches to the layout of that id; false, changing nothing, when the
    // layout file has none.
    virtual bool loadLayout(std::uint32_t layoutId = 1) = 0;
    // On iOS: takes the view's content off the display and keeps it, runs
    // its onHibernate and raises "VIEW_HIBERNATE_EVENT". Elsewhere: unloadView.
    virtual void hibernateView(std::uint32_t viewId) = 0;
    // Every independant view, then every main view; every sector ends empty.
    virtual void unloadAllViews() = 0;
    virtual void unloadAllIndependantViews() = 0;
    // The end of a run: every loaded view is unloaded as by unloadView, so
    // each sub-application runs its clean-up while the core and the
    // modules still stand.
    virtual void unloadEveryView() = 0;
    // The container "ViewsContainerRoot" on the launcher's root display
    // object; main and independant views live in it.
    virtual std::shared_ptr<rt::Sprite> rootView() const = 0;
    // The group of the view with that id at any depth; none, with a
    // severity-4 report, when no view has it.
    virtual std::optional<std::string> getViewGroupByViewID(std::uint32_t viewId) = 0;
    // "VIEW_GROUP_MESSAGE" while a popup is shown, else
    // "VIEW_GROUP_INDEPENDANT_VIEW" while an independant view is listed,
    // else "VIEW_GROUP_DEPENDANT_VIEW" while a main view holds a dependant,
    // else "VIEW_GROUP_MAIN_VIEW".
    virtual std::string getCurrentViewGroupModality() = 0;
    // The wanted attribute of the first sub-application entry whose key
    // attribute equals the key value as text; none when no entry matches,
    // the entry lacks the wanted attribute, or the list is not read yet.
    virtual std::optional<std::string> getSubApplicationValueByAttribute(const std::string& wantedAttribute,
                                                                         const std::string& keyAttribute,
                                                                         const std::string& keyValue) = 0;
    // The view held by that sector of the current layout; none when empty or
    // no layout is current.
    virtual std::shared_ptr<IView> getViewByLayoutPosition(const std::string& sector) = 0;
    // Whether any listed view (loading and hibernated ones included, at any
    // depth) has the id.
    virtual bool isViewLoaded(double viewId) = 0;
    // The parsed sub-application list (parsed-XML model: root
    // "subApplications", entries "subApplication"); none before it is read.
    virtual std::shared_ptr<const rt::json::Value> subApplicationsXMLObject() const = 0;
    // The id of the current layout (0 while none is current).
    virtual std::uint32_t currentLayoutID() const = 0;

    virtual std::string VIEW_GROUP_MESSAGE() const = 0;
    virtual std::string VIEW_GROUP_INDEPENDANT_VIEW() const = 0;
    virtual std::string VIEW_GROUP_DEPENDANT_VIEW() const = 0;
    virtual std::string VIEW_GROUP_MAIN_VIEW() const = 0;
    virtual std::string VIEW_GROUP_NONE() const = 0;
};

} // namespace services::viewService::interfaces

namespace services::viewService {
using interfaces::IViewService;
}
