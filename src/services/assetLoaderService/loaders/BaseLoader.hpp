#pragma once
// What the strategies share: the link to their file loader, the
// cacheLocally flag (kept, never acted on: nothing is stored between
// loads), progress as a whole percentage and the failure handling.

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/net/URLLoader.hpp"
#include "services/assetLoaderService/loaders/ILoader.hpp"

namespace services::assetLoaderService {
class FileLoaderObject;
}

namespace services::assetLoaderService::loaders {

class BaseLoader : public ILoader {
public:
    explicit BaseLoader(FileLoaderObject* fileLoader) : fileLoader_(fileLoader) {}

    bool cacheLocally() const override { return cacheLocally_; }
    void setCacheLocally(bool cache) override { cacheLocally_ = cache; }
    // Without the flag, detach().
    void destroy(bool onlyReleasePixelData = false) override;
    // Stops the transfer and lets go of the file loader: nothing more is
    // reported to it. Releases no pixel data.
    virtual void detach();

    // 100 x loaded / total rounded half up; 0 without a total.
    static double percentage(std::int64_t bytesLoaded, std::int64_t bytesTotal);

protected:
    // Stores the percentage and raises the file loader's progress.
    void onProgress(rt::Event& event);
    // Stops the transfer, clears the loaded file and raises the failure.
    void onFailure(rt::Event& event);
    // The failure as above, for a reason found by the strategy.
    void fail();

    // A URL loader for this strategy's transfer, listened to for completion
    // and, when wanted, for progress and (with the shared handling) for both
    // failures.
    std::unique_ptr<rt::URLLoader> startTransfer(rt::URLLoaderDataFormat format, bool withProgress,
                                                 bool sharedFailure = true);
    // Lets go of a transfer safely even from inside its own dispatch.
    static void retire(std::unique_ptr<rt::URLLoader>& loader);

    FileLoaderObject* fileLoader_;
    std::unique_ptr<rt::URLLoader> transfer_;

private:
    void onComplete(rt::Event& event) { onFileLoaded(event); }

    bool cacheLocally_ = false;
};

// A text file: its text.
class TextLoader : public BaseLoader {
public:
    using BaseLoader::BaseLoader;
    ~TextLoader() override { retire(transfer_); }
    void startFileLoading() override;
    void onFileLoaded(rt::Event& event) override;

private:
    void onIOError(rt::Event& event);
    void onSecurityError(rt::Event& event);
};

// A sound file: the sound, once the whole file has arrived.
class MediaLoader : public BaseLoader {
public:
    using BaseLoader::BaseLoader;
    ~MediaLoader() override { retire(transfer_); }
    void startFileLoading() override;
    void onFileLoaded(rt::Event& event) override;
};

// A name that no strategy accepts: fails at once.
class UnknownLoader : public BaseLoader {
public:
    using BaseLoader::BaseLoader;
    void startFileLoading() override;
    void onFileLoaded(rt::Event&) override {}
};

} // namespace services::assetLoaderService::loaders
