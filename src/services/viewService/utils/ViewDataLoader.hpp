#pragma once
// Reads the view service's two data files: the sub-application list
// (SUBAPPS_PATH + "subApplications.xml") and the layouts file
// (SERVICES_PATH + "assets/layouts.xml"). Both are loaded at once through
// file loaders of the asset loader service and parsed by the parser
// utility's XML reading. A plain event source: it raises
// "ViewService_DATA_LOADED" once both files are parsed and
// "ViewService_DATA_LOAD_ERROR" for each file that fails to load or parse.

#include <memory>
#include <string>

#include "runtime/data/Json.hpp"
#include "runtime/events/EventDispatcher.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderService.hpp"

namespace core {
class ICore;
}

namespace services::viewService::utils {

class ViewDataLoader : public rt::EventDispatcher {
public:
    static constexpr const char* REGISTRY_FILE = "subApplications.xml";
    static constexpr const char* LAYOUTS_FILE = "assets/layouts.xml";

    ViewDataLoader(core::ICore* core, std::string serviceName);
    ~ViewDataLoader() override;

    // Creates both file loaders (the registry first) and starts them.
    void start();

    // The parsed files (parsed-XML model); none until parsed.
    std::shared_ptr<const rt::json::Value> subApplications() const { return registry_.parsed; }
    std::shared_ptr<const rt::json::Value> layouts() const { return layouts_.parsed; }

    // What the last failure was, naming the file at fault; empty while
    // nothing failed.
    const std::string& failure() const { return failure_; }

private:
    struct DataFile {
        std::string path;
        std::shared_ptr<assetLoaderService::IFileLoaderObject> loader;
        std::shared_ptr<const rt::json::Value> parsed;
        rt::Callback loaded;
        rt::Callback failed;
    };

    void listen(DataFile& file, bool on);
    void onLoaded(DataFile& file);
    void raise(const char* identifier);
    void fail(std::string why);

    core::ICore* core_;
    std::string serviceName_;
    DataFile registry_;
    DataFile layouts_;
    bool done_ = false;
    std::string failure_;
};

} // namespace services::viewService::utils
