#pragma once
// A loading strategy of a file loader: text, sound, display content or none.

#include "runtime/events/Event.hpp"

namespace services::assetLoaderService::loaders {

class ILoader {
public:
    virtual ~ILoader() = default;
    // The transfer's completion notice.
    virtual void onFileLoaded(rt::Event& event) = 0;
    virtual void startFileLoading() = 0;
    virtual bool cacheLocally() const = 0;
    virtual void setCacheLocally(bool cache) = 0;
    // Releases what the strategy holds of the loaded file (pixel data only,
    // with the flag); without the flag it also lets go of the file loader.
    virtual void destroy(bool onlyReleasePixelData = false) = 0;
};

} // namespace services::assetLoaderService::loaders
