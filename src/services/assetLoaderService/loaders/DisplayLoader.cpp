/*
 * Turns bytes or a module path into a child on display and announces the outcome through info().
 * Loads answer later, from a posted task or a helper thread, and end in either show() or report().
 * Those answers are tied to generation_, so renewing it in unload() cancels the ones still
 * pending. Content and its kind are set together and cleared together, and releasing pixels relies
 * on that pairing.
 */
#include "services/assetLoaderService/loaders/DisplayLoader.hpp"

#include <string_view>

#include "runtime/display/Bitmap.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "runtime/modules/ModuleLoader.hpp"
#include "runtime/net/NetEvents.hpp"
#include "services/assetLoaderService/loaders/PictureDecoding.hpp"

namespace services::assetLoaderService::loaders {

namespace {
// errorID of the failures of this loader: content that does not decode.
constexpr int kNotDecoded = 2124;
} // namespace

DisplayLoader::DisplayLoader() = default;

DisplayLoader::~DisplayLoader() = default;

template <class F>
void DisplayLoader::later(F fn) {
    // The tasks capture a bare this; the guard is what keeps them from running on a loader that is
    // gone.
    rt::EventLoop::current().post(generation_.guard(std::move(fn)));
}

void DisplayLoader::loadPicture(std::vector<std::uint8_t> bytes, std::string name) {
    rt::EventLoop& loop = rt::EventLoop::current();
    // Read before the bytes are moved away; show() needs the count for its progress event.
    const std::size_t size = bytes.size();
    // On the virtual clock the picture decodes on the loop, so that a run
    // gives its answers in the same order every time.
    if (loop.clockMode() == rt::ClockMode::Virtual) {
        later([this, bytes = std::move(bytes), name = std::move(name), size]() mutable {
            rt::ImageResult image = rt::decodeImageWhenUsed(bytes);
            showPicture(image, size, name);
        });
        return;
    }
    // Until the answer is in, the loop counts this as outstanding work.
    decoding_ = loop.hold();
    // Assigning decode_ destroys an earlier PictureDecode, which cancels its answer. The new
    // answer runs on the loop's thread and is doubly bound, to the token and to decode_.
    decode_ = decodeInBackground(std::move(bytes), loop,
                                 generation_.guard([this, size, name = std::move(name)](rt::ImageResult& image) {
                                     // The hold is released before showing, because a listener may
                                     // drop this loader there and no member may be touched
                                     // afterwards.
                                     decoding_.release();
                                     showPicture(image, size, name);
                                 }));
}

void DisplayLoader::showPicture(rt::ImageResult& image, std::size_t size, const std::string& name) {
    // A failed decode leaves content that is already shown in place, since report() changes no
    // state.
    if (!image) return report("Error #2124: " + image.error().message + " (" + name + ")");
    show(std::make_shared<rt::Bitmap>(image.value()), DisplayContentKind::Picture, size);
}

void DisplayLoader::loadSymbolLibrary(std::vector<std::uint8_t> bytes, std::filesystem::path pictureFolder,
                                      std::string name) {
    later([this, bytes = std::move(bytes), pictureFolder = std::move(pictureFolder), name = std::move(name)] {
        // The text is a view of the captured bytes, so the closure must keep them until the
        // library is read.
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        auto library = rt::skins::SymbolLibrary::load(text, pictureFolder, name);
        if (!library) return report(library.error().describe());
        // Every symbol of a loaded library has a name and a definition.
        (void)library.value()->registerClasses();
        // Shown after registration, so a listener for init can already use the library's classes.
        show(std::make_shared<SymbolLibraryContent>(library.value()), DisplayContentKind::SymbolLibrary,
             bytes.size());
    });
}

void DisplayLoader::loadModule(std::string path, LoaderContext context) {
    later([this, path = std::move(path), context = std::move(context)] {
        // Checked inside the task, so that a refusal reaches listeners as a later ioError like
        // other failures.
        if (!context.allowCodeImport) return report("Code import is not allowed: " + path);
        const rt::ModuleLoader fallback;
        // A context without a module loader gets a default one that lives for this call.
        const rt::ModuleLoader& loader = context.moduleLoader ? *context.moduleLoader : fallback;
        const rt::ModuleLoadResult result = loader.load(path);
        if (!result) return report(result.error().message);
        // There is no byte count for a module; 1 makes the progress 1 of 1, that is 100 percent.
        show(result.value().mainObject, DisplayContentKind::Module, 1);
    });
}

void DisplayLoader::fail(std::string text) {
    later([this, text = std::move(text)] { report(text); });
}

void DisplayLoader::show(std::shared_ptr<rt::Object> content, DisplayContentKind kind, std::size_t bytes) {
    auto keep = handle();  // a listener may drop the last owner of this loader
    if (auto old = std::dynamic_pointer_cast<rt::DisplayObject>(content_)) removeChild(old.get());
    content_ = std::move(content);
    contentKind_ = kind;
    // Content that is no display object is still kept for content(), but adds no child.
    if (auto shown = std::dynamic_pointer_cast<rt::DisplayObject>(content_)) {
        // Content may arrive with a parent of its own and is taken out of it before it joins this
        // container.
        if (auto* parent = shown->parent()) parent->removeChild(shown.get());
        addChild(shown);
    }
    const auto size = static_cast<std::int64_t>(bytes);
    rt::ProgressEvent progress(rt::ProgressEvent::PROGRESS, size, size);
    info_.dispatchEvent(progress);
    rt::Event init(rt::Event::INIT);
    info_.dispatchEvent(init);
}

void DisplayLoader::report(const std::string& text) {
    auto keep = handle();
    rt::IOErrorEvent error(text, kNotDecoded);
    info_.dispatchEvent(error);
}

void DisplayLoader::unload() {
    // The token goes first, then the helper's decode; the hold is released by hand because the
    // answer that would have done so no longer runs.
    generation_.renew();
    decode_.reset();
    decoding_.release();
    if (auto shown = std::dynamic_pointer_cast<rt::DisplayObject>(content_)) {
        // If a caller has moved the content to another container it stays there, and just the
        // reference is dropped.
        if (shown->parent() == this) removeChild(shown.get());
    }
    content_.reset();
    contentKind_ = DisplayContentKind::None;
}

void DisplayLoader::releasePixels() {
    if (contentKind_ != DisplayContentKind::Picture) return;
    if (auto bitmap = std::dynamic_pointer_cast<rt::Bitmap>(content_)) {
        // A second call finds no bitmap data and disposes of nothing. content() keeps returning
        // the Bitmap, now without pixels.
        if (const auto& data = bitmap->bitmapData()) data->dispose();
        bitmap->setBitmapData(nullptr);
    }
}

} // namespace services::assetLoaderService::loaders
