/*
 * Brings up loaded modules group after group, moving on when the ready reports match the group's
 * length rather than when the init loop ends. One handler takes each step to the next group or to
 * the completion callback. Since reports may arrive inside init, that handler can run nested in a
 * loop still busy with an earlier group, so the loop checks which group is current before it
 * counts or completes. Two name sets outlive a walk and tell the next one which modules only need
 * counting.
 */
#include "core/ContentInitializer.hpp"

#include <exception>
#include <utility>

#include "core/CoreReport.hpp"
#include "base/DebugOutput.hpp"
#include "contracts/events/ModuleProgressEvent.hpp"

namespace core {

namespace {
constexpr std::string_view kClass = "ContentInitializer";
const std::string kDashLine(107, '-');
} // namespace

ContentInitializer::ContentInitializer(std::function<void()> completionCallback)
    : completionCallback_(std::move(completionCallback)) {}

void ContentInitializer::initializeAllContent(const GroupList& loaderArray) {
    // An empty list keeps the groups of the previous call, which are walked again; with no
    // previous groups the walk completes at once.
    if (!loaderArray.empty()) loaderArray_ = loaderArray;
    startWalk();
}

void ContentInitializer::startWalk() {
    started_ = true;
    walking_ = true;
    currentLoaderInitializing_ = 0;
    contentObjectsReadyToUseCounter_ = 0;
    if (loaderArray_.empty()) {
        allLoaderContentObjectsInitializedHandler();
        return;
    }
    initContentLoader(loaderArray_[0]->loadedContentArray);
}

bool ContentInitializer::isAllContentInitialized() const {
    // Adding 1 on the left avoids size() - 1, which would wrap to a huge number for an empty list.
    return started_ && currentLoaderInitializing_ + 1 >= loaderArray_.size();
}

bool ContentInitializer::isCurrentGroup(const std::vector<std::shared_ptr<base::IBase>>& group) const {
    // Compares addresses, not contents: the loop holds a reference to a loader's own list, so this
    // tells whether the walk still stands at that list.
    return walking_ && currentLoaderInitializing_ < loaderArray_.size() &&
           &loaderArray_[currentLoaderInitializing_]->loadedContentArray == &group;
}

std::size_t ContentInitializer::currentGroupLength() const {
    if (currentLoaderInitializing_ >= loaderArray_.size()) return 0;
    return loaderArray_[currentLoaderInitializing_]->loadedContentArray.size();
}

void ContentInitializer::writeListing(const std::vector<std::shared_ptr<base::IBase>>& group) const {
    base::debugOutput(kDashLine);
    CoreReport::TRACE_INFO(*this, {kClass, "initContentLoader"},
                           "Expecting ready callbacks from the following services/utilities:");
    int number = 1;
    for (const auto& module : group) {
        const std::string name = module->apiName();
        base::debugOutput(std::to_string(number++) + ". " + name +
                    (initializedContent_.count(name) ? " - initialized earlier." : " - " + module->version()));
    }
    base::debugOutput(kDashLine);
}

void ContentInitializer::initContentLoader(std::vector<std::shared_ptr<base::IBase>>& group) {
    if (group.empty()) {
        allLoaderContentObjectsInitializedHandler();
        return;
    }
    writeListing(group);
    // Up to the last module the list holds at each step: a failed module
    // leaves the list and the one behind it takes its place.
    std::size_t index = 0;
    while (index < group.size()) {
        const std::shared_ptr<base::IBase> module = group[index];
        const std::string name = module->apiName();
        // If two of three modules reported in an earlier walk, they bring the counter to 2 here,
        // and the group completes when the third, initialised below, reports.
        if (initializedContent_.count(name)) {
            ++index;
            // Still to report ready: its report will count for this group.
            if (!reportedReady_.count(name) || !isCurrentGroup(group)) continue;
            // contentItemWasInitializedBefore
            ++contentObjectsReadyToUseCounter_;
            if (contentObjectsReadyToUseCounter_ == currentGroupLength()) {
                allLoaderContentObjectsInitializedHandler();
                return;
            }
            continue;
        }
        std::string failure;
        try {
            module->coreInit();
            module->init();
            initializedContent_.insert(name);
            ++index;
            continue;
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "unknown exception";
        }
        base::warningOutput("Initialisation of " + name + " failed: " + failure);
        events::ModuleProgressEvent notice(events::ModuleProgressEvent::INITIALIZE_FAILURE, std::nullopt, name);
        if (reportedReady_.count(name)) {
            // It reported ready before it failed, and was counted: it stays
            // in its group, or the count would no longer match the group.
            initializedContent_.insert(name);
            ++index;
            dispatchEvent(notice);
            continue;
        }
        // This is the loader's own list, so later walks do not meet the module either. The index
        // stays, as the next module has moved into this place.
        group.erase(group.begin() + static_cast<std::ptrdiff_t>(index));
        dispatchEvent(notice);
        // The shorter list may now be complete without another report: two reported of three with
        // the third failed gives 2 == 2, and a sole module that fails gives 0 == 0. Without this
        // test the walk would wait for a report that never comes.
        if (isCurrentGroup(group) && contentObjectsReadyToUseCounter_ == currentGroupLength()) {
            allLoaderContentObjectsInitializedHandler();
            return;
        }
    }
}

void ContentInitializer::contentItemReadyToUse(const std::string& moduleName) {
    ++contentObjectsReadyToUseCounter_;
    reportedReady_.insert(moduleName);
    events::ModuleProgressEvent notice(events::ModuleProgressEvent::INITIALIZE_PROGRESS, std::nullopt, moduleName);
    dispatchEvent(notice);
    CoreReport::TRACE_INFO(*this, {kClass, "contentItemReadyToUse"},
                           "The amount of services/utilities initialized: " +
                               std::to_string(contentObjectsReadyToUseCounter_) + "/" +
                               std::to_string(currentGroupLength()));
    // Outside a walk there is no group to complete.
    if (walking_ && contentObjectsReadyToUseCounter_ == currentGroupLength()) allLoaderContentObjectsInitializedHandler();
}

void ContentInitializer::allLoaderContentObjectsInitializedHandler() {
    if (currentLoaderInitializing_ + 1 >= loaderArray_.size()) {
        // Cleared before the callback, so that a walk started from inside it keeps its own flag.
        walking_ = false;
        if (completionCallback_) completionCallback_();
        return;
    }
    // Counter and position change before the next group starts, since its modules may report from
    // inside init and must count from 0 against the new length.
    contentObjectsReadyToUseCounter_ = 0;
    ++currentLoaderInitializing_;
    initContentLoader(loaderArray_[currentLoaderInitializing_]->loadedContentArray);
}

} // namespace core
