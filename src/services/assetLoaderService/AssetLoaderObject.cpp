/*
 * Loads the files that an asset map lists for one sub-application and answers lookups of the
 * loaded assets. loadAssets fetches the map through a file loader, onMapLoaded parses it, and
 * runPass starts one loader for each chosen entry. Outcomes return through onFileOutcome, which
 * moves the loader from pending_ to handled_ and raises progress; when the two counters meet, the
 * group reports that it is loaded. Lookups go through the map entries to their loaders. Listeners
 * may end the group while it raises an event, so the code holds a handle to itself and checks
 * destroyed_ afterwards.
 */
#include "services/assetLoaderService/AssetLoaderObject.hpp"

#include <algorithm>
#include <cmath>

#include "base/Report.hpp"
#include "contracts/ICore.hpp"
#include "contracts/events/ViewEvent.hpp"
#include "runtime/display/Bitmap.hpp"
#include "services/assetLoaderService/FileLoaderObject.hpp"
#include "services/assetLoaderService/ResolutionChoice.hpp"
#include "services/assetLoaderService/ServiceUtilityAccessor.hpp"
#include "services/assetLoaderService/assetMap/GlobalConstants.hpp"
#include "services/assetLoaderService/events/AssetLoaderEvent.hpp"
#include "services/assetLoaderService/interfaces/IViewServiceLookups.hpp"
#include "services/assetLoaderService/loaders/LoaderChoice.hpp"

namespace services::assetLoaderService {

using assetMap::GlobalConstants;
using events::AssetLoaderEvent;
using interfaces::IFileLoaderObject;

namespace {

// The slot's module, or, while the slot is empty (a module that joined after
// this service's coreInit), the running module of that name.
template <class I>
std::shared_ptr<I> bound(const std::shared_ptr<I>& slot, core::ICore* core, const char* moduleName) {
    if (slot) return slot;
    if (!core) return nullptr;
    return std::dynamic_pointer_cast<I>(core->getInstanceByContentName(moduleName));
}

std::shared_ptr<base::IBase> viewService(core::ICore* core) {
    return bound(ServiceUtilityAccessor::VIEW_SERVICE, core, "ViewService");
}

// The sections that getAsset searches, in order.
constexpr const char* kLookupOrder[] = {GlobalConstants::CONTENT_SECTION, GlobalConstants::SKIN_SECTION,
                                        GlobalConstants::SOUND_SECTION, GlobalConstants::TEXT_SECTION};

} // namespace

AssetLoaderObject::AssetLoaderObject(core::ICore* core, const std::string& serviceName, std::uint32_t viewId,
                                     const std::shared_ptr<interfaces::IAssetLoaderService>& service)
    : ServiceObjectBase(core, serviceName, -1), service_(service), id_(viewId) {
    if (service) setParentService(service);

    // The lookup uses id_, which the initialiser list has already set. A folder "games" becomes
    // "games/", so that later paths can be joined without adding a separator.
    if (auto folder = subApplicationValue("subFolder")) subFolder_ = *folder + "/";
    trace("Sub-application sub-folder: " + subFolder_);

    std::string l10n, help;
    std::optional<std::string> languageCode;
    if (core) {
        l10n = core->paths().DATA_L10N();
        help = core->paths().DATA_HELP();
        languageCode = core->getFlashVar("languageCode");
    }
    tags_ = SourceTags(languageCode, l10n, help);

    if (core) core->addEventListener(core::events::ViewEvent::VIEW_UNLOADED_EVENT, this, &AssetLoaderObject::onViewUnloaded);
    if (auto events = std::dynamic_pointer_cast<serviceBase::IServiceBase>(viewService(core))) {
        events->addEventListener(interfaces::ISubApplicationDirectory::VIEW_HIBERNATE_EVENT,
                                 rt::Callback(this, &AssetLoaderObject::onViewHibernate));
        // Remembered so that stopListeningForViews removes the listener from the same object it
        // was added to, even if the slot holds another module by then.
        viewServiceEvents_ = events;
    }
    listeningForViews_ = true;
}

AssetLoaderObject::~AssetLoaderObject() {
    stopListeningForViews();
    stopListeningToMap();
    // Only pending loaders still carry a listener: onFileOutcome and runPass take it off before
    // they put a loader into handled_.
    for (const auto& loader : pending_) listenTo(loader, false);
}

// --- lookups -------------------------------------------------------------------

std::optional<std::string> AssetLoaderObject::subApplicationValue(const std::string& attribute) const {
    auto directory = std::dynamic_pointer_cast<interfaces::ISubApplicationDirectory>(viewService(coreRef()));
    if (!directory) return std::nullopt;
    auto value = directory->getSubApplicationValueByAttribute(attribute, "id", std::to_string(id_));
    // An empty attribute counts as absent, so an empty "subFolder" does not turn into "/" and an
    // empty "name" is reported as missing.
    if (value && value->empty()) return std::nullopt;
    return value;
}

std::string AssetLoaderObject::subApplicationFolder() const {
    const core::ICore* core = coreRef();
    return (core ? core->SUBAPPS_PATH() : std::string()) + subFolder_;
}

// Gives a prefix only on a device and only when the sub-application offers alternate resolutions;
// otherwise it is empty and the map path has no resolution part.
std::string AssetLoaderObject::chooseResolutionPrefix() const {
    auto device = bound(ServiceUtilityAccessor::DEVICE_DATA_SERVICE, coreRef(), "DeviceDataService");
    if (!device || !device->isDevice()) return "";
    const auto offered = subApplicationValue("alternateResolutions");
    if (!offered) return "";
    const double height = device->screenResolution().y;
    // The fraction is dropped, so 1080.7 becomes 1080. Infinity and NaN become 0 because
    // converting them to an integer is undefined.
    const long long whole = std::isfinite(height) ? static_cast<long long>(std::trunc(height)) : 0;
    return ResolutionChoice::prefixAt(ResolutionChoice::position(whole), *offered);
}

void AssetLoaderObject::trace(const std::string& message) {
    if (auto service = service_.lock()) {
        service->traceOut(message);
    } else {
        traceOut(message);
    }
}

std::shared_ptr<IFileLoaderObject> AssetLoaderObject::createFileLoader(const std::string& path) {
    if (auto service = service_.lock()) return service->createFileLoaderObject(path);
    return std::make_shared<FileLoaderObject>(coreRef(), serviceName(), path);
}

interfaces::LoaderContext AssetLoaderObject::groupContext() const {
    interfaces::LoaderContext context;
    if (const core::ICore* core = coreRef(); core && core->context()) context = *core->context();
    // Set on the local copy, so the core's own context stays as it is.
    context.allowCodeImport = true;
    return context;
}

// --- loading the map -------------------------------------------------------------

void AssetLoaderObject::loadAssets(const std::string& mapPath, const std::string& resolutionPrefix) {
    // A path passed in is used as it stands, together with its prefix. With an empty path the name
    // must be found, and the prefix argument is ignored in favour of the device's. Id 0 is not
    // looked up, so it needs an explicit path; without one the error is reported and no group
    // event is raised.
    if (destroyed_) return;
    std::optional<std::string> name;
    if (id_ != 0) name = subApplicationValue("name");
    if (!name && mapPath.empty()) {
        base::Report::ERROR(*this, base::Report::SEV_3_ERROR(),
                            "Failed to locate the View name by ID: " + std::to_string(id_));
        return;
    }
    if (mapPath.empty()) {
        const std::string prefix = chooseResolutionPrefix();
        // With sub-folder "games/", name "chess" and no prefix, this gives the sub-applications
        // path followed by "games/chess/" and the map file name.
        loadMap(subApplicationFolder() + *name + "/" + prefix + GlobalConstants::ASSET_MAP_FILE, prefix);
    } else {
        loadMap(mapPath, resolutionPrefix);
    }
}

void AssetLoaderObject::loadMap(const std::string& path, const std::string& prefix) {
    // Takes the listeners off an earlier map loader, so that its late result is not mistaken for
    // the new map's.
    stopListeningToMap();
    resolutionSet_ = prefix;
    mapPath_ = path;
    mapLoader_ = createFileLoader(path);
    mapLoader_->addEventListener(AssetLoaderEvent::ALS_FILE_LOADED, rt::Callback(this, &AssetLoaderObject::onMapLoaded));
    mapLoader_->addEventListener(AssetLoaderEvent::ALS_FILE_NOT_LOADED,
                                 rt::Callback(this, &AssetLoaderObject::onMapNotLoaded));
    // Started only after both listeners are on, since a loader may report its outcome before
    // loadFile returns.
    mapLoader_->loadFile();
}

void AssetLoaderObject::stopListeningToMap() {
    if (!mapLoader_) return;
    mapLoader_->removeEventListener(AssetLoaderEvent::ALS_FILE_LOADED, rt::Callback(this, &AssetLoaderObject::onMapLoaded));
    mapLoader_->removeEventListener(AssetLoaderEvent::ALS_FILE_NOT_LOADED,
                                    rt::Callback(this, &AssetLoaderObject::onMapNotLoaded));
}

void AssetLoaderObject::onMapLoaded(rt::Event&) {
    stopListeningToMap();
    // Moving the loader out empties mapLoader_. The text is read before destroy() ends the loader
    // that holds it.
    auto loader = std::move(mapLoader_);
    const std::string text = loader->loadedFile().text();
    loader->destroy();

    auto parser = bound(ServiceUtilityAccessor::PARSER_UTILITY, coreRef(), "ParserUtility");
    rt::json::Value parsed;
    if (parser) {
        auto result = parser->parse(parser->JSON_PARSER(), text);
        if (!result) return failMap(result.error().describe());
        parsed = std::move(result).value();
    } else {
        // Without the parser utility the same JSON reader is used directly.
        auto result = rt::json::parse(text);
        if (!result) return failMap(result.error().message);
        parsed = std::move(result).value();
    }
    if (!map_.init(parsed)) return failMap("no \"AssetMap\" object");

    assetFilesLoaded_ = 0;
    assetFilesAmount_ = 0;
    runPass(false);
}

void AssetLoaderObject::failMap(const std::string& reason) {
    trace("Asset Map file " + mapPath_ + " is not a valid asset map: " + reason);
    raise(AssetLoaderEvent::ALS_ASSET_GROUP_NOT_LOADED);
}

void AssetLoaderObject::onMapNotLoaded(rt::Event&) {
    stopListeningToMap();
    if (auto loader = std::move(mapLoader_)) loader->destroy();
    trace("Asset Map file cannot be loaded!");
    raise(AssetLoaderEvent::ALS_ASSET_GROUP_NOT_LOADED);
}

// --- passes ----------------------------------------------------------------------

void AssetLoaderObject::runPass(bool pngOnly) {
    auto keep = handle();  // a listener of a file that fails at once may drop the group
    // Files of an earlier pass still in transfer no longer count.
    for (const auto& loader : pending_) {
        // These loaders still go to handled_, so that destroy() ends them with the rest.
        listenTo(loader, false);
        handled_.push_back(loader);
    }
    pending_.clear();
    // Holds back the completion check in onFileOutcome until every loader is started. If the first
    // of three files fails inside loadFile, the counters read 1 and 1 although two files are still
    // to come. The check after the loops covers files that all finished early.
    passStarting_ = true;
    const std::string folder = subApplicationFolder();
    // The loops run over copies, because a listener called during loadFile may end the group, and
    // the map with it, in the middle of the pass.
    const auto sections = map_.sections();
    for (const auto& section : sections) {
        std::vector<std::shared_ptr<assetMap::AssetMapSubSection>> entries;
        for (const auto& [name, entry] : section->subSections()) entries.push_back(entry);
        for (const auto& entry : entries) {
            if (destroyed_) return;
            entry->setSourceURL(tags_.resolve(entry->source(), folder));
            // The extension is taken from the resolved URL, so the tags must be resolved first. A
            // skipped entry keeps the loader of the earlier pass and stays available to lookups.
            if (pngOnly && loaders::fileExtension(entry->sourceURL()) != "PNG") continue;
            assetFilesAmount_ += 1;
            auto loader = createFileLoader(entry->sourceURL());
            loader->setLoaderContext(groupContext());
            listenTo(loader, true);
            entry->setFileLoaderObject(loader);
            // Must come before loadFile: onFileOutcome ignores a loader that is not in pending_,
            // and an outcome reported at once would then never be counted.
            pending_.push_back(loader);
            loader->loadFile();
        }
    }
    passStarting_ = false;
    if (destroyed_) return;
    // With nothing to load no outcome will arrive, so the group has to report that it is loaded
    // here. The counters are right only because the callers set both to zero before the pass.
    if (assetFilesAmount_ == 0) {
        trace("[processAssetMapSubSections] No png files in the asset map, continuing on");
        raise(AssetLoaderEvent::ALS_ASSET_GROUP_LOADED);
    } else if (assetFilesLoaded_ == assetFilesAmount_) {
        allHandled();
    }
}

void AssetLoaderObject::listenTo(const std::shared_ptr<IFileLoaderObject>& loader, bool listen) {
    // Removal uses a newly built callback, so it relies on callbacks for the same object and
    // method being equal.
    const rt::Callback callback(this, &AssetLoaderObject::onFileOutcome);
    for (const char* type : {AssetLoaderEvent::ALS_FILE_LOADED, AssetLoaderEvent::ALS_FILE_NOT_LOADED}) {
        if (listen) {
            loader->addEventListener(type, callback);
        } else {
            loader->removeEventListener(type, callback);
        }
    }
}

void AssetLoaderObject::onFileOutcome(rt::Event& event) {
    auto* framework = dynamic_cast<base::FrameworkEventBase*>(&event);
    if (!framework) return;
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const auto& loader) {
        // Both sides are compared as rt::Object pointers, since the interface pointer of the same
        // loader may hold a different address.
        return dynamic_cast<rt::Object*>(loader.get()) == framework->vessaTarget();
    });
    // A loader that is no longer pending has been counted or belongs to an earlier pass, so one
    // file cannot raise the count twice.
    if (it == pending_.end()) return;
    auto loader = *it;
    pending_.erase(it);

    auto keep = handle();
    // Failed files count as well, so the group reports that it is loaded once every file has an
    // outcome, even if some could not be read.
    assetFilesLoaded_ += 1;
    listenTo(loader, false);
    // Set before the progress event, so that it names the file just handled while the listeners
    // run.
    fullFileName_ = loader->fullFileName();
    raise(AssetLoaderEvent::ALS_ASSET_GROUP_LOADING_PROGRESS);
    if (destroyed_) return;
    handled_.push_back(loader);
    if (!passStarting_ && assetFilesLoaded_ == assetFilesAmount_) allHandled();
}

void AssetLoaderObject::allHandled() {
    trace("All requested files to load are handled");
    raise(AssetLoaderEvent::ALS_ASSET_GROUP_LOADED);
}

// Loads the PNG files anew, which restores pictures whose pixel data a hibernating view released;
// entries of other kinds are left alone.
void AssetLoaderObject::reloadPNGAssetsBeforeAwake() {
    if (destroyed_) return;
    assetFilesLoaded_ = 0;
    assetFilesAmount_ = 0;
    runPass(true);
}

void AssetLoaderObject::raise(const char* identifier) {
    auto keep = handle();
    // The event lives only for the duration of this call, so a listener that wants to keep it must
    // clone it.
    AssetLoaderEvent event(coreRef(), serviceName(), identifier, this, uniqueIdentifier());
    dispatchEvent(event);
}

// --- lookups of assets -----------------------------------------------------------------

LoadedAsset AssetLoaderObject::getAsset(const std::string& assetName, const std::optional<std::string>& className) {
    // The first section with a loader for the name decides, whatever that loader returns. A name
    // in both the content and the skin section gives the content file. Without a class name the
    // result is the whole loaded file.
    for (const char* sectionName : kLookupOrder) {
        auto section = map_.getSectionByName(sectionName);
        if (!section) continue;
        auto entry = section->getSubSectionByName(assetName);
        if (!entry || !entry->fileLoaderObject()) continue;
        const auto& loader = entry->fileLoaderObject();
        return className ? loader->getAsset(*className) : loader->loadedFile();
    }
    return LoadedAsset();
}

rt::ClassRegistry::Factory AssetLoaderObject::getAssetClass(const std::string& assetName, const std::string& className) {
    // Unlike getAsset, this searches the skin section alone; an empty factory means that the
    // section, the entry or its loader is absent.
    auto section = map_.getSectionByName(GlobalConstants::SKIN_SECTION);
    if (!section) return {};
    auto entry = section->getSubSectionByName(assetName);
    if (!entry || !entry->fileLoaderObject()) return {};
    return entry->fileLoaderObject()->getAssetClass(className);
}

LoadedAsset AssetLoaderObject::getScaledAsset(const std::string& assetName, const std::optional<std::string>& className,
                                              bool keepAspectRatio, bool bitmapScaling) {
    LoadedAsset asset = getAsset(assetName, className);
    const rt::Point design{static_cast<double>(map_.screenResX()), static_cast<double>(map_.screenResY())};
    // A map without a design size (or with a nonsensical one) scales nothing.
    const bool scalable = design.x > 0 && design.y > 0;
    auto layout = bound(ServiceUtilityAccessor::MOBILE_LAYOUT_UTILITY, coreRef(), "MobileLayoutUtility");

    if (bitmapScaling) {
        auto picture = asset.as<rt::Bitmap>();
        if (!picture) return LoadedAsset();
        // A new Bitmap is scaled, so the one the loader holds keeps its size. Without a layout
        // utility or a usable design size the copy is returned unscaled.
        auto copy = std::make_shared<rt::Bitmap>(picture->bitmapData(), picture->smoothing());
        if (layout && scalable && copy->bitmapData()) layout->scaleBitmapImage(*copy, design, keepAspectRatio);
        return LoadedAsset(std::static_pointer_cast<rt::Object>(copy));
    }
    if (auto display = asset.as<rt::DisplayObject>(); display && layout && scalable) {
        // No copy is made here: the scaling changes the very object that getAsset returned.
        layout->scaleImage(*display, design, keepAspectRatio);
    }
    return asset;
}

std::optional<std::string> AssetLoaderObject::getAssetMapProperty(const std::string& propertyName) {
    auto value = map_.getPropertyValue(propertyName);
    if (!value) {
        base::Report::ERROR(*this, base::Report::SEV_3_ERROR(),
                            "Couldn't find " + propertyName + " asset map property for sub-app " + std::to_string(id_));
    }
    return value;
}

// --- views and the end ---------------------------------------------------------------

void AssetLoaderObject::onViewUnloaded(rt::Event& event) {
    auto* view = dynamic_cast<core::events::ViewEvent*>(&event);
    if (!view || view->viewID() != id_) return;
    // Keeps the group alive until destroy has finished, even if removing its listeners drops the
    // last other reference.
    auto keep = handle();
    stopListeningForViews();
    destroy(false);
}

void AssetLoaderObject::onViewHibernate(rt::Event& event) {
    auto* view = dynamic_cast<core::events::ViewEvent*>(&event);
    if (!view || view->viewID() != id_) return;
    // Releases only pixel data. The listeners and the map stay, so the group can load its pictures
    // again or be unloaded later.
    destroy(true);
}

void AssetLoaderObject::stopListeningForViews() {
    // The unload handler, destroy and the destructor can all come here; the flag makes every call
    // after the first do nothing.
    if (!listeningForViews_) return;
    listeningForViews_ = false;
    if (core::ICore* core = coreRef())
        core->removeEventListener(core::events::ViewEvent::VIEW_UNLOADED_EVENT, this, &AssetLoaderObject::onViewUnloaded);
    if (auto events = viewServiceEvents_.lock()) {
        events->removeEventListener(interfaces::ISubApplicationDirectory::VIEW_HIBERNATE_EVENT,
                                    rt::Callback(this, &AssetLoaderObject::onViewHibernate));
    }
    viewServiceEvents_.reset();
}

void AssetLoaderObject::destroy(bool onlyReleasePixelData) {
    if (onlyReleasePixelData) {
        // This branch leaves destroyed_ unset and may run repeatedly. Files still in transfer are
        // not touched.
        for (const auto& loader : handled_) loader->destroy(true);
        return;
    }
    if (destroyed_) return;
    // Set before anything is torn down, so that code called back meanwhile sees an ended group and
    // neither starts a load nor goes on with a pass.
    destroyed_ = true;
    stopListeningForViews();
    stopListeningToMap();
    if (auto loader = std::move(mapLoader_)) loader->destroy();
    // Files still in transfer are ended too, so that nothing reports later.
    for (const auto& loader : pending_) {
        listenTo(loader, false);
        loader->destroy();
    }
    pending_.clear();
    for (const auto& loader : handled_) loader->destroy();
    handled_.clear();
    map_.destroy();
    tags_ = SourceTags();
}

} // namespace services::assetLoaderService
