/*
 * Loads one skin file through the asset loader service and makes sprites from it. loadAsset resets
 * the state, attaches three handlers to a new file loader and starts it; the handlers record
 * progress or the outcome and pass it on as a ComponentSkinEvent. loadSkin repeats a known outcome
 * for listeners that came late. getSkin yields a sprite only after success, first from the file's
 * own symbols and then from the loader's class table.
 */
#include "utilities/nimboComponentLibrary/utils/ComponentSkin.hpp"

#include "base/Report.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "runtime/skins/SymbolLibrary.hpp"
#include "services/assetLoaderService/events/AssetLoaderEvent.hpp"
#include "utilities/nimboComponentLibrary/ServiceUtilityAccessor.hpp"
#include "utilities/nimboComponentLibrary/events/ComponentSkinEvent.hpp"

namespace utilities::nimboComponentLibrary::utils {

using base::Report;
using events::ComponentSkinEvent;
using services::assetLoaderService::events::AssetLoaderEvent;

ComponentSkin::ComponentSkin(core::ICore* core, std::string utilityName, std::weak_ptr<INimboComponentLibrary> library)
    : UtilityObjectBase(core, std::move(utilityName)), library_(std::move(library)) {}

// The callbacks hold a plain pointer to this object, and the loader may outlive it, so they must
// be removed here.
ComponentSkin::~ComponentSkin() { stopListening(); }

void ComponentSkin::setSkinName(const std::string& name) {
    // An empty name keeps the earlier prefix. "Blue" gives "Blue.", from which getSkin forms
    // "Blue.Skin".
    if (!name.empty()) skinNamePrefix_ = name + ".";
}

void ComponentSkin::loadAsset(const std::string& path) {
    Report::TRACE_INFO(*this, "[ComponentSkin] (loadAsset)", path);
    // Detaches from the previous loader first; a late result of the old file would otherwise set
    // the flags of the new load.
    stopListening();
    skinPath_ = path;
    loaded_ = false;
    failed_ = false;
    percentLoaded_ = 0;
    // The cached symbols belong to the previous load, so they are dropped and read again on
    // demand.
    ownLibraryRead_ = false;
    ownLibrary_.reset();
    const auto& service = ServiceUtilityAccessor::ASSET_LOADER_SERVICE;
    fileLoader_ = service ? service->createFileLoaderObject(path) : nullptr;
    if (!fileLoader_) {
        failed_ = true;
        Report::ERROR(*this, Report::SEV_4_ERROR(), "Component skin \"" + path + "\" cannot be loaded.");
        send(ComponentSkinEvent::LOAD_ERROR);
        return;
    }
    // The handlers are attached before loadFile, so that a result delivered during that call is
    // not missed.
    fileLoader_->addEventListener(AssetLoaderEvent::ALS_FILE_LOADED, rt::Callback(this, &ComponentSkin::fileLoaded));
    fileLoader_->addEventListener(AssetLoaderEvent::ALS_FILE_NOT_LOADED,
                                  rt::Callback(this, &ComponentSkin::fileNotLoaded));
    fileLoader_->addEventListener(AssetLoaderEvent::ALS_FILE_LOADING_PROGRESS,
                                  rt::Callback(this, &ComponentSkin::progress));
    fileLoader_->loadFile();
}

// Removes the handlers but keeps the loader, because getSkin still asks it for classes after the
// load.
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
    // Set before READY goes out, so that a listener can call getSkin from within its handler.
    loaded_ = true;
    stopListening();
    send(ComponentSkinEvent::READY);
}

void ComponentSkin::fileNotLoaded(rt::Event&) {
    // Also set before the event: a listener that asks the skin factory again at once finds
    // failed() true and starts a new load.
    failed_ = true;
    stopListening();
    Report::ERROR(*this, Report::SEV_4_ERROR(), "Component skin \"" + skinPath_ + "\" cannot be loaded.");
    send(ComponentSkinEvent::LOAD_ERROR);
}

void ComponentSkin::loadSkin() {
    Report::TRACE_INFO(*this, "[ComponentSkin] (loadSkin)", skinPath_);
    // During a load nothing is sent here; the file handlers will answer. Attach listeners before
    // calling, since a known outcome is dispatched within the call.
    if (loaded_) {
        send(ComponentSkinEvent::READY);
    } else if (failed_) {
        // Whoever asks now learns of the failure instead of waiting.
        send(ComponentSkinEvent::LOAD_ERROR);
    }
}

// Symbol libraries share one class table, in which a later file's class of
// a name ("Skin" is used by several skin files) replaces an earlier one's.
// A loaded symbol library is therefore also read here once, and skins are
// made from this file's own symbols.
std::shared_ptr<rt::Sprite> ComponentSkin::ownInstance(const std::string& className) {
    if (!ownLibraryRead_) {
        // Set before the attempt, so that a file that cannot be read is not tried again for each
        // skin.
        ownLibraryRead_ = true;
        // The size test keeps the subtraction from wrapping on short paths. "a.skin" has 6
        // characters and compares from position 1; ".skin" alone does not count. The comparison is
        // case-sensitive.
        const bool symbolLibrary = skinPath_.size() > 5 && skinPath_.compare(skinPath_.size() - 5, 5, ".skin") == 0;
        if (auto path = symbolLibrary ? rt::fs::resolveInApp(skinPath_) : std::nullopt) {
            auto library = rt::skins::SymbolLibrary::loadFile(*path);
            if (library) ownLibrary_ = library.value();
        }
    }
    return ownLibrary_ ? ownLibrary_->instantiate(className) : nullptr;
}

std::shared_ptr<rt::Sprite> ComponentSkin::getSkin() {
    Report::TRACE_INFO(*this, "[ComponentSkin] (getSkin)", skinPath_);
    if (!fileLoader_ || !loaded_) {
        Report::TRACE_INFO(*this, "[ComponentSkin]", skinPath_, "is not structured properly");
        return nullptr;
    }
    const std::string className = skinNamePrefix_ + "Skin";
    std::shared_ptr<rt::Sprite> skin = ownInstance(className);
    if (!skin) {
        const auto factory = fileLoader_->getAssetClass(className);
        // A class that is absent or does not make a Sprite gives null, which callers must expect
        // even after READY.
        skin = factory ? std::dynamic_pointer_cast<rt::Sprite>(factory()) : nullptr;
    }
    if (!skin) Report::TRACE_INFO(*this, "[ComponentSkin]", skinPath_, "is not structured properly");
    return skin;
}

void ComponentSkin::destroy() {
    stopListening();
    // loaded_ keeps its value, so the missing loader is what makes getSkin return null from here
    // on.
    fileLoader_.reset();
    ownLibrary_.reset();
}

} // namespace utilities::nimboComponentLibrary::utils
