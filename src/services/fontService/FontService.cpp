/*
 * Carries one font library load from init to readiness. init connects the font list to
 * localization, obtains a file loader and hooks two listeners, one of which continues the work
 * when the load succeeds or fails. fileLoader_ marks a load in progress: releaseFileLoader empties
 * it when a handler runs, when init starts again or when the service is destroyed. Ready is
 * reported only after a successful load, once availableFonts_ has been refilled.
 */
#include "services/fontService/FontService.hpp"

#include <algorithm>

#include "base/Report.hpp"
#include "contracts/ICore.hpp"
#include "runtime/modules/ModuleLoader.hpp"
#include "runtime/text/FontRegistry.hpp"
#include "services/assetLoaderService/events/AssetLoaderEvent.hpp"
#include "services/fontService/FontRegistration.hpp"
#include "services/fontService/ServiceUtilityAccessor.hpp"

DORVEL_REGISTER_ACCESSOR(services::fontService::ServiceUtilityAccessor);

namespace services::fontService {

using assetLoaderService::events::AssetLoaderEvent;
using base::Report;

FontService::FontService() : ServiceBase(typeid(FontService)) { setServiceVersion(VERSION_TEXT); }

// The loader's listeners are bound to this object, so they must be unhooked before it goes away.
FontService::~FontService() { releaseFileLoader(); }

// Without a core, or with no prefix set, the result is empty and the library path becomes just
// "fonts" plus the extension.
std::string FontService::pathPrefix() const {
    const core::ICore* core = coreRef();
    return core ? core->PATH_PREFIX().value_or("") : std::string();
}

std::string FontService::fontLibraryPath() const {
    return pathPrefix() + FONT_LIBRARY + std::string(rt::ModuleLoader::kExtension);
}

bool FontService::isAvailable(const std::string& fontName) const {
    return std::find(availableFonts_.begin(), availableFonts_.end(), fontName) != availableFonts_.end();
}

void FontService::init() {
    fontsList_->setLocalizationService(ServiceUtilityAccessor::LOCALIZATION_SERVICE);
    availableFonts_.clear();
    fontsToRegister_ = {FontsList::IMPACT_ID};

    // Drops a loader left by an earlier init, so its late events cannot reach the handlers.
    releaseFileLoader();
    if (const auto& assetLoader = ServiceUtilityAccessor::ASSET_LOADER_SERVICE)
        fileLoader_ = assetLoader->createFileLoaderObject(fontLibraryPath());
    // Covers both a missing asset loader service and a service that returned no loader object.
    if (!fileLoader_) {
        traceOut("No asset loader service to load " + fontLibraryPath());
        Report::ERROR(*this, Report::SEV_1_ERROR(), LIBRARY_FAILED);
        return;
    }
    // Both listeners are added before loadFile, so a result raised during that call is not missed.
    fileLoader_->addEventListener(AssetLoaderEvent::ALS_FILE_LOADED, rt::Callback(this, &FontService::onLibraryLoaded));
    fileLoader_->addEventListener(AssetLoaderEvent::ALS_FILE_NOT_LOADED,
                                  rt::Callback(this, &FontService::onLibraryNotLoaded));
    fileLoader_->loadFile();
}

void FontService::onLibraryLoaded(AssetLoaderEvent&) {
    if (!fileLoader_) return;
    // Keeps the loader alive after releaseFileLoader empties the field, since getAssetClass is
    // still called on it below.
    const auto library = fileLoader_;
    releaseFileLoader();
    for (const auto& classId : fontsToRegister_) {
        // A failed font is reported and the loop goes on, so it blocks neither the other fonts nor
        // the ready call.
        if (const auto registered = registerFontClass(library->getAssetClass(classId), classId, pathPrefix()); !registered) {
            const std::string& problem = registered.error().message;
            traceOut("Font " + classId + " not registered: " + problem);
            Report::ERROR(*this, Report::SEV_4_ERROR(), "Font " + classId + " not registered: " + problem);
        }
    }
    // The list is read back from the registry, not from fontsToRegister_, so it can also hold
    // embedded fonts registered elsewhere.
    availableFonts_.clear();
    for (const auto& font : rt::FontRegistry::shared().enumerateFonts(true)) availableFonts_.push_back(font.fontName);
    _readyCallback();
}

void FontService::onLibraryNotLoaded(AssetLoaderEvent&) {
    traceOut("Could not load " + fontLibraryPath());
    releaseFileLoader();
    Report::ERROR(*this, Report::SEV_1_ERROR(), LIBRARY_FAILED);
}

void FontService::releaseFileLoader() {
    if (!fileLoader_) return;
    // The move empties fileLoader_ first, so a nested or repeated call returns at once while the
    // local pointer keeps the loader alive for the removals.
    const auto loader = std::move(fileLoader_);
    loader->removeEventListener(AssetLoaderEvent::ALS_FILE_LOADED, rt::Callback(this, &FontService::onLibraryLoaded));
    loader->removeEventListener(AssetLoaderEvent::ALS_FILE_NOT_LOADED,
                                rt::Callback(this, &FontService::onLibraryNotLoaded));
}

} // namespace services::fontService
