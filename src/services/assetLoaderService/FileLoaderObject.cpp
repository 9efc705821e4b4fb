/*
 * Loads one file through a strategy chosen by its extension, then serves the result and its
 * classes. loadFile builds the strategy and starts it; the strategy writes its results back
 * through the setters and calls the notices, which become events on this loader. Teardown has two
 * depths: releasing pixel data alone keeps the strategy and the loaded file, while a full destroy
 * lets go of both.
 */
#include "services/assetLoaderService/FileLoaderObject.hpp"

#include <filesystem>

#include "runtime/fs/AppFolder.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "services/assetLoaderService/AssetLoaderService.hpp"
#include "services/assetLoaderService/events/AssetLoaderEvent.hpp"
#include "services/assetLoaderService/loaders/BinaryLoader.hpp"
#include "services/assetLoaderService/loaders/LoaderChoice.hpp"

namespace services::assetLoaderService {

using events::AssetLoaderEvent;

FileLoaderObject::FileLoaderObject(core::ICore* core, const std::string& serviceName, std::string fullFileName,
                                   const std::shared_ptr<interfaces::IAssetLoaderService>& service)
    : ServiceObjectBase(core, serviceName, -1), service_(service), fullFileName_(std::move(fullFileName)) {
    if (service) setParentService(service);
}

FileLoaderObject::~FileLoaderObject() {
    if (strategy_) strategy_->detach();
}

std::shared_ptr<interfaces::IAssetLoaderService> FileLoaderObject::owningService() const {
    return service_.lock();
}

void FileLoaderObject::traceThroughService(const std::string& message) {
    if (auto service = owningService()) {
        service->traceOut(message);
    } else {
        traceOut(message);
    }
}

// The service's context wins over the core's. The cast is needed because context() is asked of the
// concrete service, so another implementation of the interface falls through to the core.
interfaces::LoaderContext FileLoaderObject::serviceContext() const {
    if (auto service = std::dynamic_pointer_cast<AssetLoaderService>(owningService())) {
        if (const auto& context = service->context()) return *context;
    }
    if (core::ICore* core = coreRef()) {
        if (const auto* context = core->context()) return *context;
    }
    return interfaces::LoaderContext{};
}

std::string FileLoaderObject::loadPath() const {
    if (fullFileName_.find("..") == std::string::npos || rt::fs::isUrl(fullFileName_)) return fullFileName_;
    const std::filesystem::path path(fullFileName_);
    if (path.is_absolute()) return fullFileName_;
    // Folding "a/../../b.png" gives "../b.png", which still climbs out, so the name is returned as
    // written. Normalising also drops a leading "./", which is why the result gets one back.
    const auto normal = path.lexically_normal();
    if (normal.empty() || *normal.begin() == "..") return fullFileName_;
    return "./" + normal.generic_string();
}

void FileLoaderObject::loadFile() {
    // started_ is never cleared here, so one loader starts at most one load, even after destroy.
    if (started_) return;
    started_ = true;
    traceThroughService("Start to load " + fullFileName_);

    using loaders::LoaderKind;
    switch (loaders::loaderKindFor(loaders::fileExtension(fullFileName_))) {
    case LoaderKind::Media:
        strategy_ = std::make_unique<loaders::MediaLoader>(this);
        break;
    case LoaderKind::Binary:
        // Made before the strategy, which shares it. Only this kind of file has a display loader,
        // so getAssetClass gives an empty factory for the others.
        displayLoader_ = std::make_shared<loaders::DisplayLoader>();
        strategy_ = std::make_unique<loaders::BinaryLoader>(this, displayLoader_);
        break;
    case LoaderKind::Text:
        strategy_ = std::make_unique<loaders::TextLoader>(this);
        break;
    case LoaderKind::Unknown:
        strategy_ = std::make_unique<loaders::UnknownLoader>(this);
        break;
    }
    const core::ICore* core = coreRef();
    // Set before the start so that the strategy knows it when loading begins. A null core counts
    // as not being a device.
    strategy_->setCacheLocally(core && core->isDevice() && fullFileName_.find("http://") != std::string::npos);
    strategy_->startFileLoading();
}

LoadedAsset FileLoaderObject::getAsset(const std::string& className) {
    // Going through getAssetClass first keeps a class of the shared registry from being handed out
    // when this file carries no code or symbols.
    if (!getAssetClass(className)) return LoadedAsset();
    auto made = rt::ClassRegistry::instance().create(className);
    return made ? LoadedAsset(made.value()) : LoadedAsset();
}

rt::ClassRegistry::Factory FileLoaderObject::getAssetClass(const std::string& className) {
    if (!displayLoader_) return {};
    const auto kind = displayLoader_->contentKind();
    if (kind != loaders::DisplayContentKind::Module && kind != loaders::DisplayContentKind::SymbolLibrary) return {};
    // Every code file is decoded into the one shared code space, so its
    // classes are found by name there.
    auto& registry = rt::ClassRegistry::instance();
    if (!registry.contains(className)) return {};
    // The factory copies the name and looks it up again at each call, so it may outlive this
    // loader, and it gives null if creation fails.
    return [className]() -> std::shared_ptr<rt::Object> {
        auto made = rt::ClassRegistry::instance().create(className);
        return made ? made.value() : nullptr;
    };
}

void FileLoaderObject::fileProgress() {
    raise(AssetLoaderEvent::ALS_FILE_LOADING_PROGRESS);
}

void FileLoaderObject::fileLoaded() {
    raise(AssetLoaderEvent::ALS_FILE_LOADED);
}

void FileLoaderObject::fileNotLoaded() {
    raise(AssetLoaderEvent::ALS_FILE_NOT_LOADED);
}

void FileLoaderObject::raise(const char* identifier) {
    auto keep = handle();  // a listener may drop the last owner of this loader
    AssetLoaderEvent event(coreRef(), serviceName(), identifier, this, uniqueIdentifier());
    dispatchEvent(event);
}

// Detaching comes first, since the strategy lives on after this loader has let go of it. The
// posted task does nothing but hold the last reference; a shared pointer is used because it keeps
// the lambda copyable. The move leaves strategy_ null, so a second call returns at once.
void FileLoaderObject::retireStrategy() {
    if (!strategy_) return;
    strategy_->detach();
    rt::EventLoop::current().post([gone = std::shared_ptr<loaders::BaseLoader>(std::move(strategy_))] {});
}

void FileLoaderObject::destroyWithoutDisposingOfBitmapData() {
    retireStrategy();
    loadedFile_ = LoadedAsset();
    displayLoader_.reset();
}

void FileLoaderObject::destroy(bool onlyReleasePixelData) {
    // The strategy must act before it is retired, because afterwards strategy_ is null and its
    // pictures could not be reached from here.
    if (strategy_) strategy_->destroy(onlyReleasePixelData);
    if (!onlyReleasePixelData) destroyWithoutDisposingOfBitmapData();
}

} // namespace services::assetLoaderService
