#pragma once
// A loader of one file, by its full path or URL. The kind of loading
// follows the extension of the name (text, sound, display content: pictures,
// symbol libraries and module files; anything else fails at once). The
// outcome comes as "ALS_FILE_LOADED" or "ALS_FILE_NOT_LOADED" on the event
// bus under the loader's own unique identifier, so attach listeners to the
// loader before loadFile(): a name that no loader accepts fails inside it.
//
// Module files and symbol libraries load only from inside the application
// folder, never from a URL; pictures, sounds and texts may also come from
// http(s) addresses.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/DisplayObject.hpp"
#include "runtime/modules/ClassRegistry.hpp"
#include "serviceBase/IServiceObjectBase.hpp"
#include "services/assetLoaderService/interfaces/LoadedAsset.hpp"
#include "services/assetLoaderService/interfaces/LoaderContext.hpp"

namespace services::assetLoaderService::interfaces {

class IFileLoaderObject : public virtual serviceBase::IServiceObjectBase {
public:
    DORVEL_INTERFACE(IFileLoaderObject);

    // Chooses the loading by the extension and starts it; loads once.
    virtual void loadFile() = 0;
    // A new instance of the named class of the loaded code (module file or
    // symbol library); nothing for other files, unknown classes or failures.
    virtual LoadedAsset getAsset(const std::string& className) = 0;
    // The named class of the loaded code, or an empty factory.
    virtual rt::ClassRegistry::Factory getAssetClass(const std::string& className) = 0;
    // Always nothing.
    virtual std::optional<std::vector<std::string>> getAssetNames() = 0;
    // The context a display file is decoded with; none until set (then the
    // service's is used, and read back here).
    virtual void setLoaderContext(std::optional<LoaderContext> context) = 0;
    virtual std::optional<LoaderContext> loaderContext() const = 0;
    // The last progress as a whole percentage.
    virtual double percentsLoaded() const = 0;
    // The text, the sound, or the display content; nothing until loaded and
    // after a failure.
    virtual LoadedAsset loadedFile() const = 0;
    // The display container of a display file, there as soon as loadFile()
    // returns (it shows the content once decoded); null for other files.
    virtual std::shared_ptr<rt::DisplayObjectContainer> loadedFileLoader() const = 0;
    // The name given at creation.
    virtual std::string fullFileName() const = 0;
    // Drops the loading, the loaded file and the display container, leaving
    // pixel data alone.
    virtual void destroyWithoutDisposingOfBitmapData() = 0;
    // Releases the pixel data of a loaded picture; unless the flag is set,
    // also drops everything else. With the flag a picture keeps its Bitmap
    // without pixels and every other loaded file stays.
    virtual void destroy(bool onlyReleasePixelData = false) = 0;
};

} // namespace services::assetLoaderService::interfaces
