#pragma once
// Loads one group of modules: the services of one load stage, or the
// utilities. All files of the group load at once; each loaded module is
// registered in the core's map under its class name, given its name, id and
// ready callback, and reported with a "LOAD_PROGRESS" notice carrying its
// dependency list. When every file has been processed (loaded, failed, or
// not a module) the group-loaded callback runs with the number of files that
// have failed since the group was created. Entries added on demand load the
// same way and take a loaded group back to loading.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/IBase.hpp"
#include "contracts/ICore.hpp"
#include "core/ModuleList.hpp"
#include "core/SingleFileLoader.hpp"
#include "runtime/events/EventDispatcher.hpp"

namespace core {

class ContentLoader : public rt::EventDispatcher {
public:
    using GroupLoadedCallback = std::function<void(ModuleMap& target, int failedCount)>;

    // Starts the load of every entry at once, in entry order. A group made
    // without entries is loaded from the start and never reports.
    ContentLoader(modulelist::List entries, std::string pathToContentDirectory, ModuleMap& target,
                  GroupLoadedCallback groupLoaded, ICore& core, base::IBase::ReadyCallback readyCallback);
    ~ContentLoader() override;

    // Appends the entries, starts their loads and returns their number.
    int loadOnDemandContent(const modulelist::List& entries);

    bool isAllContentLoaded() const { return isAllContentLoaded_; }
    const base::IBase::ReadyCallback& readyCallback() const { return readyCallback_; }
    const modulelist::List& contentObjectsXML() const { return contentObjectsXML_; }

    // The group's modules in the order their files finished loading. The
    // initialiser takes out modules whose initialisation failed.
    std::vector<std::shared_ptr<base::IBase>> loadedContentArray;

private:
    void loadContentObject(pugi::xml_node entry);
    void contentLoadedHandler(SingleFileLoader& loader);
    void contentLoadErrorHandler(SingleFileLoader& loader);
    void incrementProcessedContentCounterAndCheckIfAllDone(const std::string& name,
                                                           std::optional<std::vector<std::string>> dependencies);
    void everythingLoaded();
    int idOf(const std::string& className) const;

    modulelist::List contentObjectsXML_;
    std::string pathToContentDirectory_;
    ModuleMap& target_;
    GroupLoadedCallback groupLoaded_;
    ICore& core_;
    base::IBase::ReadyCallback readyCallback_;
    int processed_ = 0;
    int failed_ = 0;
    int total_ = 0;
    bool isAllContentLoaded_ = false;
    std::vector<std::unique_ptr<SingleFileLoader>> fileLoaders_;
};

} // namespace core
