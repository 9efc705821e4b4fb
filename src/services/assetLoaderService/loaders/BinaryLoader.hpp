#pragma once
// Display content: pictures and symbol libraries are fetched as bytes and
// decoded by the file loader's display loader; module files are loaded by
// path through the loader context's module loader, since code is never
// read from bytes. Symbol libraries and module files load only from inside
// the application folder: a URL, an absolute path or a path leaving the
// folder fails without being fetched.

#include <memory>

#include "services/assetLoaderService/loaders/BaseLoader.hpp"
#include "services/assetLoaderService/loaders/DisplayLoader.hpp"

namespace services::assetLoaderService::loaders {

class BinaryLoader : public BaseLoader {
public:
    BinaryLoader(FileLoaderObject* fileLoader, std::shared_ptr<DisplayLoader> displayLoader);
    ~BinaryLoader() override;

    void startFileLoading() override;
    // The fetch completed: decode the bytes.
    void onFileLoaded(rt::Event& event) override;
    // Disposes of a loaded picture's pixels; without the flag also drops
    // the display loader and the link to the file loader.
    void destroy(bool onlyReleasePixelData = false) override;
    void detach() override;

private:
    void decode(std::vector<std::uint8_t> bytes);
    void onFetchFailed(rt::Event& event);
    void onContentInit(rt::Event& event);
    void onContentFailed(rt::Event& event);
    void onContentProgress(rt::Event& event);
    void listenToContent(bool listen);
    LoaderContext context();

    std::shared_ptr<DisplayLoader> displayLoader_;
    DisplayContentKind kind_ = DisplayContentKind::None;
};

} // namespace services::assetLoaderService::loaders
