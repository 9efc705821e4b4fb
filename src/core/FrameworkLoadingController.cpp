/*
 * Runs framework loading in two phases: first the two module lists, then the modules they name,
 * which are initialized once every group has loaded. Each service stage and the utilities get a
 * ContentLoader of their own, whose notices come back here, advance the shared progress counters
 * and can add on-demand modules to an existing group. Progress and the final announcement leave as
 * events on the core. The initializer, the on-demand controller and the groups exist only after
 * phaseOneCompleteHandler has parsed both lists.
 */
#include "core/FrameworkLoadingController.hpp"

#include <algorithm>

#include <exception>
#include <utility>

#include "base/IBase.hpp"
#include "core/CoreReport.hpp"
#include "base/DebugOutput.hpp"
#include "contracts/events/AllCoreContentLoadedEvent.hpp"
#include "contracts/events/CoreContentProgressEvent.hpp"
#include "contracts/events/ModuleProgressEvent.hpp"
#include "runtime/data/NumberText.hpp"
#include "runtime/data/Xml.hpp"

namespace core {

namespace {
constexpr std::string_view kClass = "FrameworkLoadingController";
using events::CoreContentProgressEvent;
using events::ModuleProgressEvent;
} // namespace

FrameworkLoadingController::FrameworkLoadingController(ICore& core, ModuleMap& services, ModuleMap& utilities)
    : coreRef_(core), services_(services), utilities_(utilities) {
    phaseOneLoader_ = std::make_unique<FrameworkPhaseOneLoader>(core, [this] { phaseOneCompleteHandler(); });
}

FrameworkLoadingController::~FrameworkLoadingController() = default;

void FrameworkLoadingController::phaseOneCompleteHandler() {
    CoreReport::TRACE_INFO(*this, {kClass, "phaseOneCompleteHandler"}, "Phase one complete");
    currentProgress_ = 0;

    // Loading cannot go on without both lists: a list that is not
    // well-formed XML is as fatal as one that did not load.
    modulelist::List lists[2];
    ServicesXMLSingleFileLoader* loaders[2] = {phaseOneLoader_->servicesXMLLoader.get(),
                                               phaseOneLoader_->utilitiesXMLLoader.get()};
    // Both lists are parsed before anything is built from them. If either fails, the handler
    // returns with no groups and no initializer, so loading stops here, and the severity-1 error
    // marks the run as critical.
    for (int i = 0; i < 2; ++i) {
        auto parsed = rt::xml::parse(*loaders[i]->loadedText());
        if (!parsed) {
            CoreReport::ERROR(*this, {kClass, "phaseOneCompleteHandler"}, CoreReport::SEV_1_ERROR,
                              loaders[i]->fileLocation() + " is not a well-formed module list: " +
                                  parsed.error().describe());
            return;
        }
        lists[i] = std::make_shared<pugi::xml_document>(std::move(parsed).value());
    }
    // Every entry counts twice, once for loading and once for initializing: lists of 3 and 2
    // entries give a total of 10.
    totalProgress_ = 2.0 * static_cast<double>(modulelist::size(lists[0]) + modulelist::size(lists[1]));

    contentInitializer_ = std::make_unique<ContentInitializer>([this] { onAllContentLoadedAndInitialized(); });
    contentInitializer_->addEventListener(ModuleProgressEvent::INITIALIZE_PROGRESS, this,
                                          &FrameworkLoadingController::increaseProgress);
    contentInitializer_->addEventListener(ModuleProgressEvent::INITIALIZE_FAILURE, this,
                                          &FrameworkLoadingController::increaseFailure);
    // Has to exist before loadContentObjects, because addGroup registers the entries of each group
    // with it. The initializer must exist by then too, since addGroup captures its pointer.
    onDemandModuleController_ = std::make_unique<OnDemandModuleController>(lists[0], lists[1]);

    loadContentObjects();
    // A group without entries counts as loaded from the start and never reports. If all groups are
    // empty, no callback would ever start the initialization, so it is checked here.
    if (isAllContentObjectsLoaded()) initializeAllContent();
}

ContentLoader* FrameworkLoadingController::addGroup(modulelist::List entries, const std::string& folder,
                                                    ModuleMap& target) {
    // The ready callback keeps this raw pointer and goes straight to the initializer, so the
    // initializer must not be replaced while a group's modules can still call back.
    auto* initializer = contentInitializer_.get();
    auto group = std::make_unique<ContentLoader>(
        entries, folder, target, [this](ModuleMap& map, int failed) { onContentLoadedHandler(map, failed); },
        coreRef_, [initializer](const std::string& name) { initializer->contentItemReadyToUse(name); });
    // The constructor above has already started the loads; this listener hears the notices
    // dispatched from here on.
    group->addEventListener(ModuleProgressEvent::LOAD_PROGRESS, this, &FrameworkLoadingController::increaseProgress);
    onDemandModuleController_->registerRequestedContent(entries);
    contentLoaders_.push_back(std::move(group));
    return contentLoaders_.back().get();
}

void FrameworkLoadingController::loadContentObjects() {
    const auto& services = *phaseOneLoader_->servicesXMLLoader;
    const std::uint32_t stages = coreRef_.configValues().SERVICE_LOAD_STAGES();
    for (std::uint32_t stage = 1; stage <= stages; ++stage) {
        // Overwritten on each pass, so it ends up as the group of the highest stage: with 3
        // stages, that of stage 3. Services requested on demand later join this group.
        lastStageContentLoader_ = addGroup(services.parseRelevantServices(static_cast<int>(stage)),
                                           coreRef_.SERVICES_PATH(), services_);
    }
    // Added after the service groups, so modulesInLoadOrder lists utilities after services, and
    // Core::shutdown, which works from the back of that list, releases them before those services.
    utilitiesContentLoader_ = addGroup(phaseOneLoader_->utilitiesXMLLoader->parseRelevantUtilities(),
                                       coreRef_.UTILS_PATH(), utilities_);
}

// Handles both LOAD_PROGRESS from the groups and INITIALIZE_PROGRESS from the initializer, so each
// notice is worth one step. The cast relies on this handler being registered only for
// ModuleProgressEvent types.
void FrameworkLoadingController::increaseProgress(rt::Event& event) {
    auto& notice = static_cast<ModuleProgressEvent&>(event);
    // Dependencies come first, so the total has grown before this step is reported. At 3 of 10, a
    // notice that brings in two new modules is reported as 4/14, not 4/10.
    processOnDemandModules(notice.onDemandModules());
    currentProgress_ += 1;
    updateProgress(notice.type(), notice.moduleName());
}

// Reports the failed module with the counters as they stand; neither of them changes here.
void FrameworkLoadingController::increaseFailure(rt::Event& event) {
    auto& notice = static_cast<ModuleProgressEvent&>(event);
    CoreContentProgressEvent progress(rt::ProgressEvent::PROGRESS, static_cast<std::int64_t>(currentProgress_),
                                      static_cast<std::int64_t>(totalProgress_),
                                      CoreContentProgressEvent::MODULE_FAILED_INITIALIZE, notice.moduleName());
    dispatchOnCore(progress);
}

void FrameworkLoadingController::updateProgress(const std::string& phase, const std::string& moduleName) {
    CoreReport::TRACE_INFO(*this, {kClass, "updateProgress"},
                           rt::numberToString(currentProgress_) + "/" + rt::numberToString(totalProgress_));
    // The counters are doubles but hold whole numbers only, so the casts lose nothing.
    CoreContentProgressEvent progress(rt::ProgressEvent::PROGRESS, static_cast<std::int64_t>(currentProgress_),
                                      static_cast<std::int64_t>(totalProgress_), phase, moduleName);
    dispatchOnCore(progress);
}

void FrameworkLoadingController::onContentLoadedHandler(ModuleMap&, int failedCount) {
    CoreReport::TRACE_INFO(*this, {kClass, "onContentLoadedHandler"},
                           "Content loaded, " + std::to_string(failedCount) + " content objects failed to load");
    totalProgress_ -= failedCount;
    updateProgress(CoreContentProgressEvent::GROUP_OF_MODULES_LOADED, "");
    // Groups finish in any order, and only a report that finds all of them loaded starts the
    // initialization. A group that took on-demand entries reports again, which can start another
    // pass over all groups.
    if (isAllContentObjectsLoaded()) initializeAllContent();
}

// Orders modules by group first, in the order the groups were created, and within a group by when
// their files finished. A module held twice keeps its first place. Modules removed after a failed
// initialization are absent, which is why Core::shutdown also searches its maps.
std::vector<std::shared_ptr<base::IBase>> FrameworkLoadingController::modulesInLoadOrder() const {
    std::vector<std::shared_ptr<base::IBase>> order;
    for (const auto& group : contentLoaders_)
        for (const auto& module : group->loadedContentArray)
            if (module && std::find(order.begin(), order.end(), module) == order.end()) order.push_back(module);
    return order;
}

bool FrameworkLoadingController::isAllContentObjectsLoaded() const {
    // One group still loading is enough for false; with no groups at all the answer is true.
    for (const auto& group : contentLoaders_)
        if (!group->isAllContentLoaded()) return false;
    return true;
}

void FrameworkLoadingController::initializeAllContent() {
    ContentInitializer::GroupList groups;
    for (const auto& group : contentLoaders_) groups.push_back(group.get());
    contentInitializer_->initializeAllContent(groups);
}

void FrameworkLoadingController::onAllContentLoadedAndInitialized() {
    constexpr CoreReport::Caller caller{kClass, "onAllContentLoadedAndInitialized"};
    // The flag covers the whole run and not just loading, so any earlier critical error, even a
    // refused setupDebugging, suppresses the announcement.
    if (CoreReport::IS_CRITICAL_ERROR) {
        CoreReport::TRACE_INFO(*this, caller,
                               "\nA critical core level error has occured, the framework will not be notified that "
                               "everything is loaded!");
        return;
    }
    CoreReport::TRACE_INFO(*this, caller, "Dispatching ALL_CORE_CONTENT_LOADED_EVENT");
    events::AllCoreContentLoadedEvent announcement(coreRef_.ALL_CORE_CONTENT_LOADED_EVENT());
    dispatchOnCore(announcement);
}

// Shared by progress notices and by explicit requests through loadOnDemandContent. It picks out
// the named modules not requested so far, hands them to existing groups and enlarges the total to
// match.
void FrameworkLoadingController::processOnDemandModules(const std::optional<NameList>& names) {
    // A missing or empty list ends here without an announcement, as does a request made before
    // phase one has completed.
    if (!names || names->empty() || !onDemandModuleController_) return;
    constexpr CoreReport::Caller caller{kClass, "processOnDemandModules"};
    auto services = onDemandModuleController_->getNotRequestedOnDemandServices(*names);
    auto utilities = onDemandModuleController_->getNotRequestedOnDemandUtilities(*names);
    if (services || utilities) {
        int added = 0;
        if (services && lastStageContentLoader_) {
            // Registered before the loads start, so a notice raised while they run finds these
            // entries already recorded.
            onDemandModuleController_->registerRequestedContent(services);
            added += lastStageContentLoader_->loadOnDemandContent(services);
        }
        if (utilities) {
            onDemandModuleController_->registerRequestedContent(utilities);
            added += utilitiesContentLoader_->loadOnDemandContent(utilities);
        }
        // Two steps for each new module, as in the first total: two added modules raise it by 4.
        totalProgress_ += 2.0 * added;
        CoreReport::TRACE_INFO(*this, caller,
                               "Total progress increased by " + std::to_string(2 * added) + " to " +
                                   rt::numberToString(totalProgress_));
        return;
    }
    CoreReport::TRACE_INFO(*this, caller, "No new frameowrk content to be loaded");
    // Announce at once only when nothing is loading and the last walk has
    // completed; a pass still under way brings its own announcement.
    if (isAllContentObjectsLoaded() && contentInitializer_->isAllContentInitialized() &&
        !contentInitializer_->isWalking()) {
        // Answers a request whose modules have all been requested before: no load will follow to
        // trigger the event, so it is sent from here.
        onAllContentLoadedAndInitialized();
    }
}

bool FrameworkLoadingController::checkOnDemandContentAvailable(base::IBase& module) {
    // False until phase one has completed, because the on-demand controller does not exist before
    // then.
    return onDemandModuleController_ && onDemandModuleController_->checkOnDemandContentAvailable(
                                            module.getDependencyList());
}

void FrameworkLoadingController::loadOnDemandContent(base::IBase& module) {
    processOnDemandModules(module.getDependencyList());
}

// Progress is sent from inside the callbacks of loaders and the initializer, so an exception from
// a listener is stopped here and cannot cut their work short. It leaves a warning and is not
// treated as a critical error.
void FrameworkLoadingController::dispatchOnCore(rt::Event& event) {
    try {
        coreRef_.dispatchEvent(event);
    } catch (const std::exception& e) {
        base::warningOutput("A listener of " + event.type() + " on the core failed: " + e.what());
    } catch (...) {
        base::warningOutput("A listener of " + event.type() + " on the core failed");
    }
}

} // namespace core
