/*
 * Hands out skins by path from a map and makes a new one through the library on the first request.
 * A returned skin may still be loading, so callers listen for its events or call loadSkin.
 */
#include "utilities/nimboComponentLibrary/utils/SkinFactory.hpp"

#include "base/Report.hpp"
#include "utilities/nimboComponentLibrary/utils/ComponentSkin.hpp"

namespace utilities::nimboComponentLibrary::utils {

SkinFactory::SkinFactory(core::ICore* core, std::string utilityName, std::weak_ptr<INimboComponentLibrary> library)
    : UtilityObjectBase(core, std::move(utilityName)), library_(std::move(library)) {}

std::shared_ptr<IComponentSkin> SkinFactory::getComponentSkin(const std::string& path, const std::string& skinName) {
    std::string known;
    for (const auto& [p, skin] : skins_) known += (known.empty() ? "" : ", ") + p;
    base::Report::TRACE_INFO(*this, "[SkinFactory] (getComponentSkin)", path, "loaded:", known);
    if (auto it = skins_.find(path); it != skins_.end()) {
        // A failed file is asked for again: the next request retries it.
        if (auto* skin = dynamic_cast<ComponentSkin*>(it->second.get()); skin && skin->failed()) skin->loadAsset(path);
        return it->second;
    }
    // A library that is gone, or that makes no skin, gives null, and nothing is stored, so a later
    // request tries again.
    auto library = library_.lock();
    if (!library) return nullptr;
    auto skin = library->componentSkin();
    if (!skin) return nullptr;
    skin->setSkinName(skinName);
    // Stored before the load starts, so a listener that asks for the same path during loadAsset
    // gets this skin and not a second one.
    skins_[path] = skin;
    skin->loadAsset(path);
    return skin;
}

} // namespace utilities::nimboComponentLibrary::utils
