/*
 * Loads one group of module files and gathers the resulting modules for initialisation. The
 * constructor starts one file loader per entry; the loaded and the error handler both feed one
 * counter. Each count is announced to listeners, who may extend the group through
 * loadOnDemandContent, and only then compared with the total; on a match the group callback gets
 * the caller's module map and the failure count. Modules are set up here but not initialised, and
 * their ready reports pass through a once-only wrapper.
 */
#include "core/ContentLoader.hpp"

#include <cmath>
#include <exception>
#include <utility>

#include "core/CoreReport.hpp"
#include "base/DebugOutput.hpp"
#include "contracts/events/ModuleProgressEvent.hpp"
#include "runtime/data/NumberText.hpp"
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/ModuleLoader.hpp"

namespace core {

namespace {

constexpr std::string_view kClass = "ContentLoader";

// Each module gets its own ready callback, which passes on the first report
// only: a second report of a module that already reported ready must not be
// counted toward whatever group is being initialised then.
base::IBase::ReadyCallback oncePerModule(const base::IBase::ReadyCallback& ready) {
    // Held by shared pointer so that copies of the callback share one flag. It is set before the
    // report is passed on, so a repeat made from inside ready is dropped too.
    auto reported = std::make_shared<bool>(false);
    return [ready, reported](const std::string& moduleName) {
        if (*reported) return;
        *reported = true;
        if (ready) ready(moduleName);
    };
}

} // namespace

ContentLoader::ContentLoader(modulelist::List entries, std::string pathToContentDirectory, ModuleMap& target,
                             GroupLoadedCallback groupLoaded, ICore& core, base::IBase::ReadyCallback readyCallback)
    : contentObjectsXML_(entries ? std::move(entries) : modulelist::make("services")),
      pathToContentDirectory_(std::move(pathToContentDirectory)), target_(target),
      groupLoaded_(std::move(groupLoaded)), core_(core), readyCallback_(std::move(readyCallback)) {
    // The total must stand before the first load starts, because the handlers compare against it.
    // An empty group counts as loaded from the outset, without a call of the group callback.
    total_ = static_cast<int>(modulelist::size(contentObjectsXML_));
    isAllContentLoaded_ = total_ == 0;
    for (auto entry : modulelist::root(contentObjectsXML_).children())
        if (entry.type() == pugi::node_element) loadContentObject(entry);
}

ContentLoader::~ContentLoader() = default;

void ContentLoader::loadContentObject(pugi::xml_node entry) {
    const std::string subFolder = modulelist::value(entry, "subFolder");
    // No separator is added after the directory, so it must bring its own: "modules/" with
    // subfolder "x" and name "Foo" gives "modules/x/Foo" plus the extension.
    const std::string path = pathToContentDirectory_ + (subFolder.empty() ? "" : subFolder + "/") +
                             modulelist::name(entry) + std::string(rt::ModuleLoader::kExtension);
    fileLoaders_.push_back(std::make_unique<SingleFileLoader>(
        path, true, [this](SingleFileLoader& loader) { contentLoadedHandler(loader); }, core_.context(),
        [this](SingleFileLoader& loader) { contentLoadErrorHandler(loader); }));
}

// Takes the first entry with the class name, on-demand entries included, as they are appended to
// the same list. The result is 0 when no entry matches or its id is not a finite number.
int ContentLoader::idOf(const std::string& className) const {
    for (auto entry : modulelist::root(contentObjectsXML_).children()) {
        if (entry.type() != pugi::node_element || modulelist::name(entry) != className) continue;
        const double id = rt::toNumber(modulelist::value(entry, "id"));
        return std::isfinite(id) ? rt::toInt32(id) : 0;
    }
    return 0;
}

void ContentLoader::contentLoadedHandler(SingleFileLoader& loader) {
    const std::shared_ptr<rt::Object> mainObject = *loader.loadedObject();
    auto module = std::dynamic_pointer_cast<base::IBase>(mainObject);
    if (!module) {
        CoreReport::ERROR(*this, {kClass, "contentLoadedHandler"}, CoreReport::SEV_2_ERROR,
                          loader.fileLocation() + " does not extend a proper Base class",
                          CoreReport::Failure{1034,
                                              "Type Coercion failed: cannot convert " +
                                                  rt::qualifiedClassName(*mainObject) + " to base::IBase.",
                                              std::nullopt});
        // Still counted as processed, or the group would never reach its total.
        incrementProcessedContentCounterAndCheckIfAllDone("", std::nullopt);
        return;
    }

    const std::string className = rt::simpleClassName(*mainObject);
    // A module file is named after its module; one that holds another
    // module (a file copied over another) is said so, naming the file.
    const std::string& file = loader.fileLocation();
    // "modules/x/Foo.so" becomes "Foo.so" and then "Foo"; a path without a slash is taken whole. A
    // mismatch is only reported: the module goes on under its class name.
    const auto slash = file.find_last_of('/');
    std::string fileModule = file.substr(slash == std::string::npos ? 0 : slash + 1);
    if (fileModule.ends_with(".so")) fileModule.resize(fileModule.size() - 3);
    if (fileModule != className) {
        CoreReport::ERROR(*this, {kClass, "contentLoadedHandler"}, CoreReport::SEV_3_ERROR,
                          file + " holds the module " + className + ", not " + fileModule);
    }
    // Stays an empty list, not nullopt, if the setup throws; the module is registered and counted
    // all the same.
    std::vector<std::string> dependencies;
    try {
        module->setBaseProperties(&core_, className, idOf(className), oncePerModule(readyCallback_));
        dependencies = module->getDependencyList();
    } catch (const std::exception& e) {
        base::warningOutput("ContentLoader: setting up " + className + " failed: " + e.what());
    }
    // Both are filled before the count below, which may be the last of the group and hand the map
    // to the callback.
    target_[className] = module;
    loadedContentArray.push_back(module);
    incrementProcessedContentCounterAndCheckIfAllDone(className, std::move(dependencies));
}

void ContentLoader::contentLoadErrorHandler(SingleFileLoader& loader) {
    CoreReport::ERROR(*this, {kClass, "contentLoadErrorHandler"}, CoreReport::SEV_2_ERROR,
                      "Failed to load " + loader.fileLocation());
    // Raised before counting, since the count may pass this number to the group callback.
    ++failed_;
    incrementProcessedContentCounterAndCheckIfAllDone(loader.fileLocation(), std::nullopt);
}

void ContentLoader::incrementProcessedContentCounterAndCheckIfAllDone(
    const std::string& name, std::optional<std::vector<std::string>> dependencies) {
    ++processed_;
    CoreReport::TRACE_INFO(*this, {kClass, "incrementProcessedContentCounterAndCheckIfAllDone"},
                           "The amount of services/utilities loaded: " + std::to_string(processed_) + "/" +
                               std::to_string(total_));
    // The controller handles the notice at once and may add on-demand
    // entries to this very group, which raises the total before the test.
    events::ModuleProgressEvent notice(events::ModuleProgressEvent::LOAD_PROGRESS, std::move(dependencies), name);
    dispatchEvent(notice);
    // With 3 of 3 processed and two entries added during the notice, the total is 5, so the group
    // stays open until the fifth file.
    if (processed_ == total_) everythingLoaded();
}

void ContentLoader::everythingLoaded() {
    CoreReport::TRACE_INFO(*this, {kClass, "everythingLoaded"},
                           std::to_string(total_) + " content objects loaded but not yet initialized");
    // Set before the callback, so code run by it already sees the group as loaded. Entries added
    // to a finished group bring the flow here again.
    isAllContentLoaded_ = true;
    if (groupLoaded_) groupLoaded_(target_, failed_);
}

int ContentLoader::loadOnDemandContent(const modulelist::List& entries) {
    const int n = static_cast<int>(modulelist::size(entries));
    base::debugOutput("ContentLoader.loadOnDemandContent() total = " + std::to_string(total_) + ", adding " +
                std::to_string(n) + ": " + modulelist::describeNames(entries));
    // Raised by the full number before any of the new loads starts; raising it one by one could
    // let an early finish match a partial total.
    total_ += n;
    if (n > 0) isAllContentLoaded_ = false;
    for (auto entry : modulelist::root(entries).children()) {
        if (entry.type() != pugi::node_element) continue;
        // Load from the appended copy: the caller's list may go away.
        loadContentObject(modulelist::root(contentObjectsXML_).append_copy(entry));
    }
    return n;
}

} // namespace core
