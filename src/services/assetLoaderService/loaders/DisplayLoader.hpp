#pragma once
// The display container of a display file: it decodes a picture, a symbol
// library or a module file and shows the result as its child. It exists
// before any byte has arrived, so a caller may put it on screen at once.
//
// Results go to info(), always on a later loop round: "progress"
// (ProgressEvent over the decoded bytes), then "init" once the content is
// in place, or exactly one "ioError" (IOErrorEvent) naming the problem.
// Destroying the loader, or unload(), drops a result still to come.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/loop/EventLoop.hpp"
#include "runtime/loop/LifeToken.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/events/EventDispatcher.hpp"
#include "runtime/skins/SymbolLibrary.hpp"
#include "services/assetLoaderService/interfaces/LoaderContext.hpp"
#include "services/assetLoaderService/loaders/LoaderChoice.hpp"
#include "services/assetLoaderService/loaders/PictureDecoding.hpp"

namespace services::assetLoaderService::loaders {

using interfaces::LoaderContext;

// The loaded file of a symbol library: a container that keeps the library,
// whose symbols are registered as classes for as long as it lives.
class SymbolLibraryContent : public rt::Sprite {
public:
    explicit SymbolLibraryContent(rt::skins::SymbolLibrary::Ptr library) : library_(std::move(library)) {}
    const rt::skins::SymbolLibrary::Ptr& library() const { return library_; }
    std::string className() const override { return "SymbolLibraryContent"; }

private:
    rt::skins::SymbolLibrary::Ptr library_;
};

class DisplayLoader : public rt::DisplayObjectContainer {
public:
    DisplayLoader();
    ~DisplayLoader() override;

    // Decodes picture bytes.
    void loadPicture(std::vector<std::uint8_t> bytes, std::string name);
    // Reads a symbol library whose pictures lie in pictureFolder, and
    // registers its symbols as classes.
    void loadSymbolLibrary(std::vector<std::uint8_t> bytes, std::filesystem::path pictureFolder, std::string name);
    // Loads a module file (a path inside the application folder) through
    // the context's module loader; refused when the context forbids code.
    void loadModule(std::string path, LoaderContext context);
    // Reports the failure on a later round, as a decoding would.
    void fail(std::string text);
    // Drops the content and any result still to come.
    void unload();

    rt::EventDispatcher& info() { return info_; }
    // The decoded content: the picture's Bitmap, the library content, or the
    // module's main object; null before "init".
    const std::shared_ptr<rt::Object>& content() const { return content_; }
    DisplayContentKind contentKind() const { return contentKind_; }

    // Disposes of a picture's pixels and takes them off its Bitmap, which
    // stays in place. Does nothing for other content.
    void releasePixels();

    std::string className() const override { return "Loader"; }

private:
    // Runs fn on a later loop round unless the loader was unloaded or
    // destroyed meanwhile.
    template <class F>
    void later(F fn);
    void show(std::shared_ptr<rt::Object> content, DisplayContentKind kind, std::size_t bytes);
    void showPicture(rt::ImageResult& image, std::size_t size, const std::string& name);
    void report(const std::string& text);

    rt::EventDispatcher info_;
    std::shared_ptr<rt::Object> content_;
    DisplayContentKind contentKind_ = DisplayContentKind::None;
    // Replaced by unload(), so results posted before it are dropped.
    rt::LifeToken generation_;
    // A picture decoding on a helper thread (real clock only), and the
    // loop's note that an answer is still to come.
    std::unique_ptr<PictureDecode> decode_;
    rt::EventLoop::Hold decoding_;
};

} // namespace services::assetLoaderService::loaders
