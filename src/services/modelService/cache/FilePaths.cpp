/*
 * Builds the picture and movie paths of pets and items, and decides which picture addresses are
 * acceptable. Folders come from the core's settings, or from fixed defaults while no core is set.
 * The builders only join text: they do not look whether a file exists, nor pass their result
 * through isSafePictureUrl.
 */
#include "services/modelService/cache/FilePaths.hpp"

#include <algorithm>
#include <cctype>

#include "runtime/fs/AppFolder.hpp"
#include "services/modelService/ServiceUtilityAccessor.hpp"
#include "services/modelService/interfaces/ModelServiceConstants.hpp"

namespace services::modelService::cache {

using interfaces::ModelServiceConstants;

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Limits a mood to letters, digits, "_" and "-", so that it cannot bring a slash or dot into the
// path built from it.
bool isPlainName(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

// An empty prefix matches nothing; otherwise an unset folder would match every address.
bool startsWith(const std::string& text, const std::string& prefix) {
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string FilePaths::petsFolder() {
    if (!core_) return "./../SWF/PETS/";
    return core_->paths().PETS();
}

std::string FilePaths::itemsFolder() { return core_ ? core_->paths().ASSET_DOMAIN_ITEMS() : "/swf/itemsx/"; }

std::string FilePaths::getIconUrl(const std::string& kind, int id, const std::string& mood, int typeId) {
    if (kind == ModelServiceConstants::TYPE_PET) return getPetIconUrl(id, mood);
    if (kind == ModelServiceConstants::TYPE_ITEM) return getItemIconUrl(id, typeId);
    return "";
}

// Only "happy" and "excited" are pictures; other moods are movies. Class 5 with an empty mood
// gives "5/happy.png" under the pets folder, and a mood that is not a plain name gives an empty
// text.
std::string FilePaths::getPetIconUrl(int classId, const std::string& mood) {
    const std::string name = mood.empty() ? "happy" : mood;
    if (!isPlainName(name)) return "";
    const std::string file = (name == "happy" || name == "excited") ? name + ".png" : name + MOVIE_FILE_EXTENSION;
    return petsFolder() + std::to_string(classId) + "/" + file;
}

std::string FilePaths::getItemIconUrl(int itemId, int /*typeId*/) {
    return itemsFolder() + std::to_string(itemId) + "/icon.png";
}

std::string FilePaths::getItemUrl(int itemId) {
    return itemsFolder() + std::to_string(itemId) + "/item" + MOVIE_FILE_EXTENSION;
}

// -1 covers a missing service, a missing item list and an unknown item alike.
int FilePaths::getItemTypeId(int itemId) {
    const auto statics = ServiceUtilityAccessor::STATICDATA_SERVICE;
    if (!statics) return -1;
    const auto items = statics->getItemsDescription();
    const auto description = items ? items->getItemById(itemId) : nullptr;
    return description ? description->typeId() : -1;
}

bool FilePaths::isSafePictureUrl(const std::string& url) {
    // The query and fragment are cut off first, so "a/b.png?x=1" is judged by "a/b.png".
    const auto query = url.find_first_of("?#");
    const std::string path = url.substr(0, query);
    const auto slash = path.find_last_of('/');
    const auto dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "v1.2/icon" has no extension and is
    // refused.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    const std::string extension = lower(path.substr(dot + 1));
    if (extension != "png" && extension != "jpg" && extension != "jpeg" && extension != "gif") return false;
    if (lower(url.substr(0, 8)) == "https://") return url.size() > 8;
    if (!rt::fs::isUrl(url)) return rt::fs::resolveInApp(url).has_value();
    // The configured item asset domain (a setting, not a server value).
    if (core_) {
        const std::string items = core_->paths().ASSET_DOMAIN_ITEMS();
        // The setting must itself be a full address, and ".." is refused because it could lead
        // back out of the matched folder.
        if (rt::fs::isUrl(items) && startsWith(url, items) && url.find("..") == std::string::npos) return true;
    }
    return false;
}

}  // namespace services::modelService::cache
