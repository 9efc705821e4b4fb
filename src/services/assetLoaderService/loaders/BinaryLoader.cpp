/*
 * Gets pictures, symbol libraries and modules into a display loader and turns its events into the
 * file loader's progress, completion or failure. A picture or library passes two stages, a
 * transfer that gathers bytes and then decoding; a module goes straight to the display loader by
 * path. The kind chosen at the start is kept, since decoding needs it again once the bytes are in.
 * Content listeners go on before either stage and come off at the first init or ioError.
 */
#include "services/assetLoaderService/loaders/BinaryLoader.hpp"

#include "runtime/fs/AppFolder.hpp"
#include "runtime/net/NetEvents.hpp"
#include "services/assetLoaderService/FileLoaderObject.hpp"

namespace services::assetLoaderService::loaders {

BinaryLoader::BinaryLoader(FileLoaderObject* fileLoader, std::shared_ptr<DisplayLoader> displayLoader)
    : BaseLoader(fileLoader), displayLoader_(std::move(displayLoader)) {}

BinaryLoader::~BinaryLoader() {
    retire(transfer_);
    // The display loader is shared and may outlive this strategy, so listeners bound to this must
    // not stay on it.
    listenToContent(false);
}

void BinaryLoader::listenToContent(bool listen) {
    // destroy() gives up the display loader, and the destructor still comes through here
    // afterwards.
    if (!displayLoader_) return;
    auto& info = displayLoader_->info();
    if (listen) {
        info.addEventListener(rt::ProgressEvent::PROGRESS, this, &BinaryLoader::onContentProgress);
        info.addEventListener(rt::Event::INIT, this, &BinaryLoader::onContentInit);
        info.addEventListener(rt::IOErrorEvent::IO_ERROR, this, &BinaryLoader::onContentFailed);
    } else {
        info.removeEventListener(rt::ProgressEvent::PROGRESS, this, &BinaryLoader::onContentProgress);
        info.removeEventListener(rt::Event::INIT, this, &BinaryLoader::onContentInit);
        info.removeEventListener(rt::IOErrorEvent::IO_ERROR, this, &BinaryLoader::onContentFailed);
    }
}

LoaderContext BinaryLoader::context() {
    // A context set beforehand is used as it is, even one that forbids code. Otherwise a copy of
    // the service's context is stored with code import allowed, leaving the service's own flag
    // alone.
    if (!fileLoader_->loaderContext()) {
        LoaderContext shared = fileLoader_->serviceContext();
        shared.allowCodeImport = true;
        fileLoader_->setLoaderContext(shared);
    }
    return *fileLoader_->loaderContext();
}

void BinaryLoader::startFileLoading() {
    kind_ = displayContentKindFor(fileExtension(fileLoader_->fullFileName()));
    const std::string name = fileLoader_->loadPath();
    listenToContent(true);

    if (kind_ == DisplayContentKind::Module) {
        // The module loader refuses URLs and paths outside the folder itself.
        displayLoader_->loadModule(name, context());
        return;
    }
    // Tested before the transfer starts, so a refused library costs no fetch. The refusal arrives
    // later as an ioError, which is why the listeners are already on.
    if (kind_ == DisplayContentKind::SymbolLibrary && !rt::fs::resolveInApp(name)) {
        displayLoader_->fail("A symbol library loads only from inside the application folder: " + name);
        return;
    }
    // The fetch raises no progress; its failures are traced before the
    // shared handling.
    transfer_ = startTransfer(rt::URLLoaderDataFormat::Binary, false, false);
    transfer_->addEventListener(rt::IOErrorEvent::IO_ERROR, this, &BinaryLoader::onFetchFailed);
    transfer_->addEventListener(rt::SecurityErrorEvent::SECURITY_ERROR, this, &BinaryLoader::onFetchFailed);
    transfer_->load(name);
}

void BinaryLoader::onFileLoaded(rt::Event&) {
    if (!transfer_) return;
    const auto bytes = transfer_->bytes();
    // Copied before the transfer is let go, so that decoding does not depend on it.
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    retire(transfer_);
    if (!fileLoader_) return;
    decode(std::move(copy));
    // A local cache would be filled here; nothing is stored between loads.
}

void BinaryLoader::decode(std::vector<std::uint8_t> bytes) {
    const std::string name = fileLoader_->loadPath();
    context();  // a loader without a context of its own takes the shared one now
    if (kind_ == DisplayContentKind::SymbolLibrary) {
        // Resolved again because the file's folder is needed: the library's pictures are looked up
        // there.
        const auto file = rt::fs::resolveInApp(name);
        if (!file) return displayLoader_->fail("A symbol library loads only from inside the application folder: " + name);
        displayLoader_->loadSymbolLibrary(std::move(bytes), file->parent_path(), name);
    } else {
        displayLoader_->loadPicture(std::move(bytes), name);
    }
}

void BinaryLoader::onFetchFailed(rt::Event& event) {
    if (fileLoader_) {
        auto* error = dynamic_cast<rt::ErrorEvent*>(&event);
        fileLoader_->traceThroughService(error ? error->text() : event.type());
    }
    onFailure(event);
}

// The display loader reports loaded equal to total, so a picture of 5000 bytes gives 100 x 5000 /
// 5000 = 100 in a single step.
void BinaryLoader::onContentProgress(rt::Event& event) {
    onProgress(event);
}

void BinaryLoader::onContentInit(rt::Event&) {
    listenToContent(false);
    if (!fileLoader_ || !displayLoader_) return;
    // The asset is stored before fileLoaded(), so whoever hears of the completion finds it. That
    // call stays last, as its listeners may tear this strategy down.
    fileLoader_->setLoadedFile(LoadedAsset(displayLoader_->content()));
    fileLoader_->traceThroughService("File " + fileLoader_->fullFileName() + " is loaded");
    fileLoader_->fileLoaded();
}

void BinaryLoader::onContentFailed(rt::Event& event) {
    listenToContent(false);
    if (fileLoader_) {
        auto* error = dynamic_cast<rt::ErrorEvent*>(&event);
        if (error) fileLoader_->traceThroughService(error->text());
    }
    fail();
}

void BinaryLoader::destroy(bool onlyReleasePixelData) {
    // Pixels go first: unload() resets the content kind, after which releasePixels() would do
    // nothing.
    if (displayLoader_) displayLoader_->releasePixels();
    if (onlyReleasePixelData) return;
    detach();
    // Dropping the pointer alone would not clear the content while another owner holds the display
    // loader.
    if (displayLoader_) displayLoader_->unload();
    displayLoader_.reset();
}

void BinaryLoader::detach() {
    // This silences a decoding under way but does not stop it; that takes unload().
    listenToContent(false);
    BaseLoader::detach();
}

} // namespace services::assetLoaderService::loaders
