/*
 * Builds the sections of an asset map from parsed JSON and answers lookups on them. init() keeps
 * its own copy of the JSON beside the sections, because top-level properties are read from that
 * copy on demand. Sections and entries are shared pointers, so callers may still hold them after
 * destroy() has emptied the map.
 */
#include "services/assetLoaderService/assetMap/AssetMap.hpp"

#include <cctype>

#include "runtime/data/NumberText.hpp"
#include "services/assetLoaderService/assetMap/GlobalConstants.hpp"

namespace services::assetLoaderService::assetMap {

namespace {

// A member of an entry as text; empty text when absent, null or not a text.
std::string entryText(const rt::json::Value& entry, const char* member) {
    auto it = entry.find(member);
    if (it == entry.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

} // namespace

std::shared_ptr<AssetMapSubSection> AssetMapSection::getSubSectionByName(const std::string& assetName) const {
    auto it = entries_.find(assetName);
    return it == entries_.end() ? nullptr : it->second;
}

// The entry must not be null. The key is the asset name at this moment; a later setAssetName() on
// the entry does not move it to another key.
void AssetMapSection::put(std::shared_ptr<AssetMapSubSection> entry) {
    const std::string name = entry->assetName();
    entries_[name] = std::move(entry);
}

void AssetMapSection::destroy() {
    // Entries are destroyed before the map lets go of them, so one still held elsewhere also loses
    // its link to the file loader.
    for (auto& [name, entry] : entries_) entry->destroy();
    entries_.clear();
}

bool AssetMap::init(const rt::json::Value& parsed) {
    // Clearing comes before the checks, so a failed init() leaves an empty map and not the
    // previous one.
    destroy();
    if (!parsed.is_object()) return false;
    auto map = parsed.find(GlobalConstants::ASSET_MAP_SECTION);
    if (map == parsed.end() || !map->is_object()) return false;
    parsed_ = parsed;

    const auto& sectionsValue = parsed_[GlobalConstants::ASSET_MAP_SECTION];
    for (std::size_t position = 0; position < GlobalConstants::SECTION_ORDER.size(); ++position) {
        const char* name = GlobalConstants::SECTION_ORDER[position];
        auto member = sectionsValue.find(name);
        // An absent or null member gives no section, while one that is present but not a list
        // gives an empty section. The position stays the index in the fixed order: a map with only
        // "Text" has one section, at position 2.
        if (member == sectionsValue.end() || member->is_null()) continue;
        auto section = std::make_shared<AssetMapSection>(name, static_cast<int>(position));
        if (member->is_array()) {
            for (const auto& entry : *member) {
                if (!entry.is_object()) continue;
                // An entry without a usable "AssetName" is kept under the empty name, so of
                // several such entries only the last remains.
                section->put(std::make_shared<AssetMapSubSection>(entryText(entry, "AssetName"),
                                                                  entryText(entry, "Source")));
            }
        }
        sections_.push_back(std::move(section));
    }
    return true;
}

std::shared_ptr<AssetMapSection> AssetMap::getSectionByName(const std::string& name) const {
    for (const auto& section : sections_) {
        if (section->name() == name) return section;
    }
    return nullptr;
}

std::optional<std::string> AssetMap::getPropertyValue(const std::string& name) const {
    if (!parsed_.is_object()) return std::nullopt;
    auto it = parsed_.find(name);
    if (it == parsed_.end()) return std::nullopt;
    const auto& value = *it;
    if (value.is_null()) return std::nullopt;
    // Only true gives text here; false counts as missing, like 0 and "" below.
    if (value.is_boolean()) return value.get<bool>() ? std::optional<std::string>("true") : std::nullopt;
    if (value.is_number()) {
        const double number = value.get<double>();
        if (number == 0) return std::nullopt;
        return rt::numberToString(number);
    }
    if (value.is_string()) {
        auto text = value.get<std::string>();
        if (text.empty()) return std::nullopt;
        return text;
    }
    // Lists and objects are truthy; they read as their JSON text.
    return rt::json::stringify(value);
}

// Reading stops at the first character that is not a digit: "768px" gives 768 and "wide" gives 0.
// A property of 0 gives -1, not 0, because getPropertyValue() already treats it as missing.
int AssetMap::resolutionProperty(const std::string& name) const {
    const auto text = getPropertyValue(name);
    if (!text) return -1;
    long long value = 0;
    for (char c : *text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        value = value * 10 + (c - '0');
        if (value > 1'000'000'000) break;  // no screen is that large; keeps the int in range
    }
    return static_cast<int>(value);
}

void AssetMap::destroy() {
    for (auto& section : sections_) section->destroy();
    sections_.clear();
    parsed_ = rt::json::Value();
}

} // namespace services::assetLoaderService::assetMap
