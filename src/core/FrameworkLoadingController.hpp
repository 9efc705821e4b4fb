#pragma once
// Drives the loading of the whole framework for the core: phase one (the
// shared code file and the two module lists), one module group per service
// load stage plus one utility group, the two progress counters published as
// "progress" events on the core, the initialisation walk each time every
// group has loaded, the on-demand passes, and the announcement
// ALL_CORE_CONTENT_LOADED_EVENT (withheld for good after a critical core
// error).
//
// Counters: at the end of phase one the steps in all are twice the number of
// entries of both lists (one step for the file, one for the ready report);
// each entry requested later on demand adds two; each file that failed to
// load takes one off when its group reports loaded.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/ICore.hpp"
#include "core/ContentInitializer.hpp"
#include "core/ContentLoader.hpp"
#include "core/FrameworkPhaseOneLoader.hpp"
#include "core/OnDemandModuleController.hpp"

namespace core {

class FrameworkLoadingController : public rt::Object {
public:
    using NameList = std::vector<std::string>;

    // Starts phase one at once.
    FrameworkLoadingController(ICore& core, ModuleMap& services, ModuleMap& utilities);
    ~FrameworkLoadingController() override;

    // Both valid once phase one has completed; before that the check is
    // false and a request does nothing.
    bool checkOnDemandContentAvailable(base::IBase& module);
    void loadOnDemandContent(base::IBase& module);

    // Every module loaded so far, in the order of the walk: group by group
    // (service stages, then utilities), each group in the order its files
    // loaded.
    std::vector<std::shared_ptr<base::IBase>> modulesInLoadOrder() const;

    double currentProgress() const { return currentProgress_; }
    double totalProgress() const { return totalProgress_; }

private:
    void phaseOneCompleteHandler();
    void loadContentObjects();
    ContentLoader* addGroup(modulelist::List entries, const std::string& folder, ModuleMap& target);
    void increaseProgress(rt::Event& event);
    void increaseFailure(rt::Event& event);
    void updateProgress(const std::string& phase, const std::string& moduleName);
    void onContentLoadedHandler(ModuleMap& target, int failedCount);
    bool isAllContentObjectsLoaded() const;
    void initializeAllContent();
    void onAllContentLoadedAndInitialized();
    void processOnDemandModules(const std::optional<NameList>& names);
    // Dispatches on the core; a failing listener is written to the debug
    // output and never reaches the module whose call led here.
    void dispatchOnCore(rt::Event& event);

    ICore& coreRef_;
    ModuleMap& services_;
    ModuleMap& utilities_;
    std::unique_ptr<FrameworkPhaseOneLoader> phaseOneLoader_;
    std::unique_ptr<ContentInitializer> contentInitializer_;
    std::unique_ptr<OnDemandModuleController> onDemandModuleController_;
    double currentProgress_ = 0;
    double totalProgress_ = 0;
    std::vector<std::unique_ptr<ContentLoader>> contentLoaders_;
    ContentLoader* lastStageContentLoader_ = nullptr;
    ContentLoader* utilitiesContentLoader_ = nullptr;
};

} // namespace core
