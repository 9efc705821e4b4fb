/*
 * The service copies the answer for a path into a new file loader, and the loader acts it out when
 * loadFile is called: on success it fills its loaded asset and raises the loaded event, otherwise
 * it raises the not-loaded event. Tests fill the table before a loader is created, because the
 * loader keeps its own copy of the answer. The service also keeps the loaders it made, so that a
 * test can inspect one after its user has let go of it.
 */
#pragma once
// An asset loader service for the sound asset's tests: its file loaders
// answer from a table of paths, on a later loop round like a real transfer,
// or at once for names that no loader takes. The sounds are made on the
// recording backend.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/loop/EventLoop.hpp"
#include "runtime/sound/Sound.hpp"
#include "serviceBase/ServiceBase.hpp"
#include "serviceBase/ServiceObjectBase.hpp"
#include "services/assetLoaderService/events/AssetLoaderEvent.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderService.hpp"

namespace soundservicetest {

namespace als = services::assetLoaderService::interfaces;
using services::assetLoaderService::events::AssetLoaderEvent;

struct FileAnswer {
    // An answer left at its defaults fails on a later loop round, not inside the call.
    enum Kind { Sound, Text, Fail, FailAtOnce } kind = Fail;
    std::vector<std::uint8_t> bytes; // of a Sound answer
};

class FakeFileLoader : public serviceBase::ServiceObjectBase, public virtual als::IFileLoaderObject {
public:
    FakeFileLoader(core::ICore* core, std::string path, FileAnswer answer)
        : ServiceObjectBase(core, "AssetLoaderService"), path_(std::move(path)), answer_(std::move(answer)) {}

    bool destroyed = false;

    void loadFile() override {
        if (answer_.kind == FileAnswer::FailAtOnce) return raise(AssetLoaderEvent::ALS_FILE_NOT_LOADED);
        // The task holds a weak pointer, so a pending load does not keep its loader alive.
        // Destroying the loader does not cancel the task: as long as something still owns the
        // loader, such as the service's own list, the event goes out even after destroy.
        rt::EventLoop::current().post([weak = weak_from_this()] {
            if (auto self = std::dynamic_pointer_cast<FakeFileLoader>(weak.lock())) self->answer();
        });
    }
    als::LoadedAsset loadedFile() const override { return loaded_; }
    std::string fullFileName() const override { return path_; }
    void destroy(bool) override {
        destroyed = true;
        loaded_ = {};
    }

    als::LoadedAsset getAsset(const std::string&) override { return {}; }
    rt::ClassRegistry::Factory getAssetClass(const std::string&) override { return {}; }
    std::optional<std::vector<std::string>> getAssetNames() override { return std::nullopt; }
    void setLoaderContext(std::optional<als::LoaderContext>) override {}
    std::optional<als::LoaderContext> loaderContext() const override { return std::nullopt; }
    double percentsLoaded() const override { return 0; }
    std::shared_ptr<rt::DisplayObjectContainer> loadedFileLoader() const override { return nullptr; }
    void destroyWithoutDisposingOfBitmapData() override { loaded_ = {}; }

    using ServiceObjectBase::dispatchEvent;

private:
    void answer() {
        if (answer_.kind == FileAnswer::Sound) {
            auto made = rt::Sound::fromBytes(answer_.bytes, path_);
            // Bytes that do not decode turn a Sound answer into a failure, so a broken file needs
            // no kind of its own.
            if (!made) return raise(AssetLoaderEvent::ALS_FILE_NOT_LOADED);
            loaded_ = als::LoadedAsset(std::static_pointer_cast<rt::Object>(made.value()));
            return raise(AssetLoaderEvent::ALS_FILE_LOADED);
        }
        if (answer_.kind == FileAnswer::Text) {
            // The load succeeds but yields a string, so the user has to check the type of the
            // loaded asset as well as the event.
            loaded_ = als::LoadedAsset(std::string("not a sound"));
            return raise(AssetLoaderEvent::ALS_FILE_LOADED);
        }
        raise(AssetLoaderEvent::ALS_FILE_NOT_LOADED);
    }
    void raise(const char* id) {
        // The callers fill loaded_ before they get here, so that a listener can read loadedFile
        // inside its handler.
        AssetLoaderEvent event(coreRef(), "AssetLoaderService", id, this, uniqueIdentifier());
        dispatchEvent(event);
    }

    std::string path_;
    FileAnswer answer_;
    als::LoadedAsset loaded_;
};

class FakeAssetLoaderService : public serviceBase::ServiceBase, public virtual als::IAssetLoaderService {
public:
    explicit FakeAssetLoaderService(core::ICore* core) : ServiceBase(typeid(FakeAssetLoaderService)), core_(core) {}

    // What a path answers; a path that is not listed fails at once.
    std::map<std::string, FileAnswer> answers;
    // Shared ownership keeps a loader alive past its user; back() is the loader of the latest
    // request.
    std::vector<std::shared_ptr<FakeFileLoader>> made;

    std::shared_ptr<als::IFileLoaderObject> createFileLoaderObject(const std::string& path) override {
        auto it = answers.find(path);
        made.push_back(std::make_shared<FakeFileLoader>(
            core_, path, it == answers.end() ? FileAnswer{FileAnswer::FailAtOnce, {}} : it->second));
        return made.back();
    }
    std::shared_ptr<als::IAssetLoaderObject> createAssetLoaderObject(std::uint32_t) override { return nullptr; }
    std::string assetDeliveryBaseURL() const override { return "./"; }

private:
    core::ICore* core_;
};

} // namespace soundservicetest
