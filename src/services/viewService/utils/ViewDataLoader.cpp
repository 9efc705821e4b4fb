/*
 * Loads the sub-application list and the layouts file side by side and announces the outcome as
 * events on itself. start() obtains one file loader per file; each loader then reports to
 * onLoaded, which parses and keeps the result, or to fail. Success is raised once, when both
 * results are present, while a failure of one file doesn't stop the other.
 */
#include "services/viewService/utils/ViewDataLoader.hpp"

#include "contracts/ICore.hpp"
#include "services/assetLoaderService/events/AssetLoaderEvent.hpp"
#include "services/viewService/ServiceUtilityAccessor.hpp"
#include "services/viewService/events/ViewServiceEvent.hpp"

namespace services::viewService::utils {

using assetLoaderService::events::AssetLoaderEvent;
using events::ViewServiceEvent;

ViewDataLoader::ViewDataLoader(core::ICore* core, std::string serviceName)
    : core_(core), serviceName_(std::move(serviceName)) {
    registry_.path = (core ? core->SUBAPPS_PATH() : std::string()) + REGISTRY_FILE;
    layouts_.path = (core ? core->SERVICES_PATH() : std::string()) + LAYOUTS_FILE;
    for (DataFile* file : {&registry_, &layouts_}) {
        // The callbacks hold this object and the address of its member, so the object must stay in
        // place while they are attached.
        file->loaded = rt::Callback::fromFunction([this, file](rt::Event&) { onLoaded(*file); });
        file->failed = rt::Callback::fromFunction([this, file](rt::Event&) { fail(file->path + " could not be loaded"); });
    }
}

// The loaders are shared and may outlive this object, so its callbacks are detached here.
ViewDataLoader::~ViewDataLoader() {
    listen(registry_, false);
    listen(layouts_, false);
}

void ViewDataLoader::listen(DataFile& file, bool on) {
    if (!file.loader) return;
    if (on) {
        file.loader->addEventListener(AssetLoaderEvent::ALS_FILE_LOADED, file.loaded);
        file.loader->addEventListener(AssetLoaderEvent::ALS_FILE_NOT_LOADED, file.failed);
    } else {
        file.loader->removeEventListener(AssetLoaderEvent::ALS_FILE_LOADED, file.loaded);
        file.loader->removeEventListener(AssetLoaderEvent::ALS_FILE_NOT_LOADED, file.failed);
    }
}

// Can raise the error event before it returns, so listeners must be attached to this object
// beforehand.
void ViewDataLoader::start() {
    auto loaderService = ServiceUtilityAccessor::assetLoader(core_);
    if (!loaderService) {
        fail("no asset loader service to load " + registry_.path + " and " + layouts_.path);
        return;
    }
    for (DataFile* file : {&registry_, &layouts_}) {
        file->loader = loaderService->createFileLoaderObject(file->path);
        listen(*file, true);
    }
    // Listeners first: a name that no loader accepts fails inside loadFile.
    for (DataFile* file : {&registry_, &layouts_}) {
        if (file->loader) file->loader->loadFile();
    }
}

void ViewDataLoader::onLoaded(DataFile& file) {
    auto parser = ServiceUtilityAccessor::parser(core_);
    if (!parser || !file.loader) {
        fail("no parser utility to read " + file.path);
        return;
    }
    auto result = parser->parse(parser->XML_PARSER(), file.loader->loadedFile().text());
    // A file that is not well-formed is a failed file: nothing of it is used.
    if (!result || !result.value().is_object()) {
        fail(file.path + (result ? " holds no XML element" : " is not well-formed XML: " + result.error().message));
        return;
    }
    file.parsed = std::make_shared<const rt::json::Value>(std::move(result).value());
    // Whichever file comes second passes this test: with only the registry parsed, layouts_.parsed
    // is still null and nothing is raised. done_ keeps the success event from being raised twice.
    if (done_ || !registry_.parsed || !layouts_.parsed) return;
    done_ = true;
    listen(registry_, false);
    listen(layouts_, false);
    raise(ViewServiceEvent::DATA_LOADED);
}

// The text is stored before the event goes out, so a listener can read failure() at once. A second
// failure overwrites the first.
void ViewDataLoader::fail(std::string why) {
    failure_ = std::move(why);
    raise(ViewServiceEvent::DATA_LOAD_ERROR);
}

// The event lives only for this call; a listener that needs it later must clone it.
void ViewDataLoader::raise(const char* identifier) {
    ViewServiceEvent event("", core_, serviceName_, identifier, this);
    dispatchEvent(event);
}

} // namespace services::viewService::utils
