/*
 * Runs the loading of text and sound files and reports the outcome to the owning file loader
 * object. A transfer is set up with its listeners, started, and retired once it completes or
 * fails; its data is taken out before that. The result is stored in the file loader before the
 * loaded or not-loaded notice goes out. A null fileLoader_ means the loader was detached, and the
 * handlers then report nothing.
 */
#include "services/assetLoaderService/loaders/BaseLoader.hpp"

#include <cmath>
#include <optional>

#include "runtime/loop/EventLoop.hpp"
#include "runtime/net/NetEvents.hpp"
#include "runtime/sound/Sound.hpp"
#include "services/assetLoaderService/FileLoaderObject.hpp"

namespace services::assetLoaderService::loaders {

// Rounds to the nearest whole number: 2 of 3 bytes is 66.67, plus 0.5 and floored gives 67. An
// unknown or zero total gives 0, which also avoids the division by zero.
double BaseLoader::percentage(std::int64_t bytesLoaded, std::int64_t bytesTotal) {
    if (bytesTotal <= 0) return 0;
    const double percent = std::floor(100.0 * static_cast<double>(bytesLoaded) / static_cast<double>(bytesTotal) + 0.5);
    return std::isfinite(percent) ? percent : 0;
}

// With the flag set nothing happens here, so a running transfer goes on and still reports.
void BaseLoader::destroy(bool onlyReleasePixelData) {
    if (!onlyReleasePixelData) detach();
}

void BaseLoader::detach() {
    retire(transfer_);
    fileLoader_ = nullptr;
}

void BaseLoader::onProgress(rt::Event& event) {
    auto* progress = dynamic_cast<rt::ProgressEvent*>(&event);
    if (!progress || !fileLoader_) return;
    // The percentage is stored first, so whatever fileProgress() calls already reads the new
    // value.
    fileLoader_->setPercentsLoaded(percentage(progress->bytesLoaded(), progress->bytesTotal()));
    fileLoader_->fileProgress();
}

void BaseLoader::onFailure(rt::Event&) {
    // Retiring first removes the listeners, so this transfer cannot report a second outcome.
    retire(transfer_);
    fail();
}

void BaseLoader::fail() {
    if (!fileLoader_) return;
    // The loaded file is emptied before the notice, so code reacting to the failure finds nothing
    // there.
    fileLoader_->setLoadedFile(LoadedAsset());
    fileLoader_->traceThroughService("File " + fileLoader_->fullFileName() + " is *NOT* loaded");
    fileLoader_->fileNotLoaded();
}

// Only creates the loader and attaches listeners; the caller still has to call load(). With
// sharedFailure off, the caller must attach its own I/O and security error listeners before that.
std::unique_ptr<rt::URLLoader> BaseLoader::startTransfer(rt::URLLoaderDataFormat format, bool withProgress,
                                                         bool sharedFailure) {
    auto loader = std::make_unique<rt::URLLoader>();
    loader->setDataFormat(format);
    if (withProgress) loader->addEventListener(rt::ProgressEvent::PROGRESS, this, &BaseLoader::onProgress);
    loader->addEventListener(rt::Event::COMPLETE, this, &BaseLoader::onComplete);
    if (sharedFailure) {
        loader->addEventListener(rt::IOErrorEvent::IO_ERROR, this, &BaseLoader::onFailure);
        loader->addEventListener(rt::SecurityErrorEvent::SECURITY_ERROR, this, &BaseLoader::onFailure);
    }
    return loader;
}

void BaseLoader::retire(std::unique_ptr<rt::URLLoader>& loader) {
    if (!loader) return;
    // Listeners go before close(), so nothing raised while closing comes back to this object.
    loader->removeAllEventListeners();
    loader->close();
    // This often runs inside a handler of the very loader being retired, so its destruction is
    // left to a later turn of the event loop. The empty task exists only to hold the last
    // reference until then. The move leaves the caller's pointer null, which makes a second call
    // return at once.
    rt::EventLoop::current().post([gone = std::shared_ptr<rt::URLLoader>(std::move(loader))] {});
}

// --- TextLoader -----------------------------------------------------------------

void TextLoader::startFileLoading() {
    // Progress is on and the shared failure listeners are off, since both error kinds get this
    // class's own handlers below.
    transfer_ = startTransfer(rt::URLLoaderDataFormat::Text, true, false);
    // The I/O failure is traced under this loader's name first.
    transfer_->addEventListener(rt::IOErrorEvent::IO_ERROR, this, &TextLoader::onIOError);
    transfer_->addEventListener(rt::SecurityErrorEvent::SECURITY_ERROR, this, &TextLoader::onSecurityError);
    transfer_->load(fileLoader_->loadPath());
}

void TextLoader::onIOError(rt::Event& event) {
    if (fileLoader_) {
        auto* error = dynamic_cast<rt::ErrorEvent*>(&event);
        fileLoader_->traceThroughService("[TextLoader] (onIOError) " + (error ? error->text() : event.type()));
    }
    onFailure(event);
}

void TextLoader::onSecurityError(rt::Event& event) {
    onFailure(event);
}

void TextLoader::onFileLoaded(rt::Event&) {
    // The text is copied out first, because retire() leaves transfer_ null.
    std::string text = transfer_ ? transfer_->data() : std::string();
    retire(transfer_);
    if (!fileLoader_) return;
    fileLoader_->setLoadedFile(LoadedAsset(std::move(text)));
    fileLoader_->traceThroughService("File " + fileLoader_->fullFileName() + " is loaded");
    fileLoader_->fileLoaded();
}

// --- MediaLoader ----------------------------------------------------------------

void MediaLoader::startFileLoading() {
    transfer_ = startTransfer(rt::URLLoaderDataFormat::Binary, true);
    transfer_->load(fileLoader_->loadPath());
}

void MediaLoader::onFileLoaded(rt::Event&) {
    std::optional<rt::Sound::LoadResult> sound;
    // Decoding has to happen while the transfer still exists, as the bytes are read from it.
    if (transfer_) sound = rt::Sound::fromBytes(transfer_->bytes(), fileLoader_ ? fileLoader_->fullFileName() : "");
    retire(transfer_);
    if (!fileLoader_) return;
    // Two cases end here: no transfer was left, so there is no result and no message, or the bytes
    // did not decode and the result carries an error. The transfer is already retired, so fail()
    // is called directly.
    if (!sound || !*sound) {
        fileLoader_->traceThroughService("[MediaLoader] (onFileLoaded) " + (sound ? sound->error().message : ""));
        return fail();
    }
    fileLoader_->setLoadedFile(LoadedAsset(std::static_pointer_cast<rt::Object>(sound->value())));
    fileLoader_->traceThroughService("File " + fileLoader_->fullFileName() + " is loaded");
    fileLoader_->fileLoaded();
}

// --- UnknownLoader --------------------------------------------------------------

void UnknownLoader::startFileLoading() {
    // No transfer is ever created, so the failure is reported before this call returns.
    fail();
}

} // namespace services::assetLoaderService::loaders
