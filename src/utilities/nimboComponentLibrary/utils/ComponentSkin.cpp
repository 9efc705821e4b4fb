#include "utilities/nimboComponentLibrary/utils/ComponentSkin.hpp"

#include "base/Report.hpp"
#include "runtime/display/Sprite.hpp"
#include "services/assetLoaderService/events/AssetLoaderEvent.hpp"
#include "utilities/nimboComponentLibrary/ServiceUtilityAccessor.hpp"
#include "utilities/nimboComponentLibrary/events/ComponentSkinEvent.hpp"

namespace utilities::nimboComponentLibrary::utils {

using base::Report;
using events::ComponentSkinEvent;
using services::assetLoaderService::events::AssetLoaderEvent;

ComponentSkin::ComponentSkin(core::ICore* core, std::string utilityName, std::weak_ptr<INimboComponentLibrary> library)
    : UtilityObjectBase(core, std::move(utilityName)), library_(std::move(library)) {}

ComponentSkin::~ComponentSkin() { stopListening(); }

void ComponentSkin::setSkinName(const std::string& name) {
    if (!name.empty()) skinNamePrefix_ = name + ".";
}

void ComponentSkin::loadAsset(const std::string& path) {
    Report::TRACE_INFO(*this, "[ComponentSkin] (loadAsset)", path);
    stopListening();
    skinPath_ = path;
    loaded_ = false;
    failed_ = false;
    percentLoaded_ = 0;
    const auto& service = ServiceUtilityAccessor::ASSET_LOADER_SERVICE;
    fileLoader_ = service ? service->createFileLoaderObject(path) : nullptr;
    if (!fileLoader_) {
        failed_ = true;
        Report::ERROR(*this, Report::SEV_4_ERROR(), "Component skin \"" + path + "\" cannot be loaded.");
        send(ComponentSkinEvent::LOAD_ERROR);
        return;
    }
    fileLoader_->addEventListener(AssetLoaderEvent::ALS_FILE_LOADED, rt::Callback(this, &ComponentSkin::fileLoaded));
    fileLoader_->addEventListener(AssetLoaderEvent::ALS_FILE_NOT_LOADED,
                                  rt::Callback(this, &ComponentSkin::fileNotLoaded));
    fileLoader_->addEventListener(AssetLoaderEvent::ALS_FILE_LOADING_PROGRESS,
                                  rt::Callback(this, &ComponentSkin::progress));
    fileLoader_->loadFile();
}

void ComponentSkin::stopListening() {
    if (!fileLoader_) return;
    fileLoader_->removeEventListener(AssetLoaderEvent::ALS_FILE_LOADED, rt::Callback(this, &ComponentSkin::fileLoaded));
    fileLoader_->removeEventListener(AssetLoaderEvent::ALS_FILE_NOT_LOADED,
                                     rt::Callback(this, &ComponentSkin::fileNotLoaded));
    fileLoader_->removeEventListener(AssetLoaderEvent::ALS_FILE_LOADING_PROGRESS,
                                     rt::Callback(this, &ComponentSkin::progress));
}

void ComponentSkin::send(const char* type) {
    ComponentSkinEvent event(coreRef(), utilityName(), type, this, uniqueIdentifier(), viewID());
    dispatchEvent(event);
}

void ComponentSkin::progress(rt::Event&) {
    if (!fileLoader_) return;
    percentLoaded_ = fileLoader_->percentsLoaded();
    Report::TRACE_INFO(*this, "[ComponentSkin] (progress)", percentLoaded_);
    send(ComponentSkinEvent::PROGRESS);
}

void ComponentSkin::fileLoaded(rt::Event&) {
    Report::TRACE_INFO(*this, "[ComponentSkin] asset is loaded", skinPath_);
    loaded_ = true;
    stopListening();
    send(ComponentSkinEvent::READY);
}

void ComponentSkin::fileNotLoaded(rt::Event&) {
    failed_ = true;
    stopListening();
    Report::ERROR(*this, Report::SEV_4_ERROR(), "Component skin \"" + skinPath_ + "\" cannot be loaded.");
    send(ComponentSkinEvent::LOAD_ERROR);
}

void ComponentSkin::loadSkin() {
    Report::TRACE_INFO(*this, "[ComponentSkin] (loadSkin)", skinPath_);
    if (loaded_) {
        send(ComponentSkinEvent::READY);
    } else if (failed_) {
        // Whoever asks now learns of the failure instead of waiting.
        send(ComponentSkinEvent::LOAD_ERROR);
    }
}

std::shared_ptr<rt::Sprite> ComponentSkin::getSkin() {
    Report::TRACE_INFO(*this, "[ComponentSkin] (getSkin)", skinPath_);
    const auto factory = fileLoader_ && loaded_ ? fileLoader_->getAssetClass(skinNamePrefix_ + "Skin") : nullptr;
    std::shared_ptr<rt::Sprite> skin = factory ? std::dynamic_pointer_cast<rt::Sprite>(factory()) : nullptr;
    if (!skin) Report::TRACE_INFO(*this, "[ComponentSkin]", skinPath_, "is not structured properly");
    return skin;
}

void ComponentSkin::destroy() {
    stopListening();
    fileLoader_.reset();
}

} // namespace utilities::nimboComponentLibrary::utils
