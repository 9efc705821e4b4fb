#pragma once
// Initialises the loaded modules group by group, in the order of the
// controller's group list (stage 1, 2, 3, utilities). Within a group each
// module gets coreInit and then init, in the order its file finished
// loading, before the next module's coreInit; the next group starts when the
// ready reports counted for the current group equal its number of modules.
// Ready reports may come from inside init: the next group, the completion
// callback and whatever its listeners do then run inside that init call.
//
// The walk runs again after every on-demand pass, from the first group;
// modules initialised before are only counted. A module whose init has run
// but whose ready report is still outstanding (a walk restarted while the
// previous one waited for it) is not counted in advance: the walk waits at
// its group again and its report, when it comes, completes that group.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ContentLoader.hpp"
#include "runtime/events/EventDispatcher.hpp"

namespace core {

class ContentInitializer : public rt::EventDispatcher {
public:
    using GroupList = std::vector<ContentLoader*>;

    explicit ContentInitializer(std::function<void()> completionCallback);

    // Starts a walk from the first group.
    void initializeAllContent(const GroupList& loaderArray);
    // The ready callback of every service and utility.
    void contentItemReadyToUse(const std::string& moduleName);
    // The current group is the last of the list (false before the first walk).
    bool isAllContentInitialized() const;
    // A walk has started and not yet reached its completion.
    bool isWalking() const { return walking_; }

private:
    void startWalk();
    void initContentLoader(std::vector<std::shared_ptr<base::IBase>>& group);
    void writeListing(const std::vector<std::shared_ptr<base::IBase>>& group) const;
    void checkGroupComplete();
    void allLoaderContentObjectsInitializedHandler();
    std::size_t currentGroupLength() const;
    // The walk is under way and at this group (a ready report inside init
    // may have moved it on).
    bool isCurrentGroup(const std::vector<std::shared_ptr<base::IBase>>& group) const;

    std::function<void()> completionCallback_;
    std::size_t currentLoaderInitializing_ = 0;
    std::size_t contentObjectsReadyToUseCounter_ = 0;
    GroupList loaderArray_;
    std::set<std::string> initializedContent_;
    // Names that have reported ready, over the whole run.
    std::set<std::string> reportedReady_;
    bool started_ = false;
    bool walking_ = false;
};

} // namespace core
