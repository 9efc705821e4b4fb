/*
 * Loads one file from the constructor on, either as a code module or as text, and reports to one
 * of two callbacks. Both ways meet in fileLoadedHandler or fileLoadErrorHandler, which store the
 * outcome before calling out. A code load may finish after this object is gone and is guarded by a
 * life token; the text loader is owned here and its listeners are removed at the first outcome.
 */
#include "core/SingleFileLoader.hpp"

#include <utility>

#include "core/CoreReport.hpp"
#include "runtime/net/NetEvents.hpp"

namespace core {

namespace {
constexpr std::string_view kClass = "SingleFileLoader";
}

SingleFileLoader::SingleFileLoader(std::string fileLocation, bool isCode, Callback loaded,
                                   const LoaderContext* context, Callback failed)
    : fileLocation_(std::move(fileLocation)), isCode_(isCode), loaded_(std::move(loaded)),
      failed_(std::move(failed)) {
    // Comes last, since the load uses the path and callbacks stored above.
    loadFile(context);
}

SingleFileLoader::~SingleFileLoader() {
    // Ends the token before the members are destroyed, so a code result that arrives later finds
    // its watch false.
    life_.end();
}

void SingleFileLoader::loadFile(const LoaderContext* context) {
    if (isCode_) {
        // A missing context, or one without a module loader, falls back to a default-made loader.
        auto moduleLoader = context && context->moduleLoader ? context->moduleLoader
                                                             : std::make_shared<const rt::ModuleLoader>();
        const rt::LifeToken::Watch alive = life_.watch();
        moduleLoader->loadAsync(fileLocation_, [this, alive](const rt::ModuleLoadResult& result) {
            // Must precede any use of this, which the lambda holds as a bare pointer.
            if (!alive) return;
            if (result) {
                fileLoadedHandler(result.value().mainObject);
            } else {
                fileLoadErrorHandler(result.error().message);
            }
        });
        return;
    }
    textLoader_ = std::make_unique<rt::URLLoader>();
    // Listeners are attached before load, so no outcome can be missed.
    textLoader_->addEventListener(rt::Event::COMPLETE, this, &SingleFileLoader::onTextComplete);
    textLoader_->addEventListener(rt::IOErrorEvent::IO_ERROR, this, &SingleFileLoader::onTextFailed);
    textLoader_->addEventListener(rt::SecurityErrorEvent::SECURITY_ERROR, this, &SingleFileLoader::onTextFailed);
    textLoader_->load(fileLocation_);
}

void SingleFileLoader::detachTextHandlers() {
    textLoader_->removeEventListener(rt::Event::COMPLETE, this, &SingleFileLoader::onTextComplete);
    textLoader_->removeEventListener(rt::IOErrorEvent::IO_ERROR, this, &SingleFileLoader::onTextFailed);
    textLoader_->removeEventListener(rt::SecurityErrorEvent::SECURITY_ERROR, this, &SingleFileLoader::onTextFailed);
}

void SingleFileLoader::onTextComplete(rt::Event&) {
    // Detached before the owner is told, so a further event from the same load cannot report a
    // second time.
    detachTextHandlers();
    fileLoadedHandler(textLoader_->data());
}

void SingleFileLoader::onTextFailed(rt::Event& event) {
    detachTextHandlers();
    auto* failure = dynamic_cast<rt::ErrorEvent*>(&event);
    // An event that is not an ErrorEvent carries no text, so its type serves as the description.
    fileLoadErrorHandler(failure ? failure->text() : event.type());
}

void SingleFileLoader::fileLoadedHandler(std::variant<std::monostate, std::string, std::shared_ptr<rt::Object>> content) {
    CoreReport::TRACE_INFO(*this, {kClass, "fileLoadedHandler"}, "File loaded successfully: " + fileLocation_);
    // Stored first, because the callback receives only the loader and reads the content from it: a
    // string for text, the module's main object for code.
    loadedContent_ = std::move(content);
    if (loaded_) loaded_(*this);
}

void SingleFileLoader::fileLoadErrorHandler(const std::string& description) {
    CoreReport::TRACE_INFO(*this, {kClass, "fileLoadErrorHandler"}, "File failed to load: " + description);
    // Kept before the callback for the same reason.
    failureText_ = description;
    if (failed_) failed_(*this);
}

} // namespace core
