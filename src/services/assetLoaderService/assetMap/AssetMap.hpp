#pragma once
// A parsed asset map: its top-level properties and up to four sections
// (Content, Skin, Text, Sound), each a set of entries keyed by asset name.
//
//   { "SubAppName": "Quarklab", "screenResX": 768, "screenResY": 1280,
//     "AssetMap": { "Content": [ { "AssetName": "content",
//                                  "Source": "Quarklab/Quarklab.so" } ],
//                   "Skin": [...], "Text": [...], "Sound": [...] } }
//
// Within a section a later entry replaces an earlier one of the same asset
// name; equal names in different sections are separate entries.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "services/assetLoaderService/interfaces/IFileLoaderObject.hpp"

namespace services::assetLoaderService::assetMap {

// One entry. sourceURL is empty until the group resolves the source; the
// file loader is none until the group starts it.
class AssetMapSubSection {
public:
    AssetMapSubSection(std::string assetName, std::string source)
        : assetName_(std::move(assetName)), source_(std::move(source)) {}

    const std::string& assetName() const { return assetName_; }
    void setAssetName(std::string name) { assetName_ = std::move(name); }
    const std::string& source() const { return source_; }
    void setSource(std::string source) { source_ = std::move(source); }
    const std::string& sourceURL() const { return sourceURL_; }
    void setSourceURL(std::string url) { sourceURL_ = std::move(url); }
    const std::shared_ptr<interfaces::IFileLoaderObject>& fileLoaderObject() const { return fileLoader_; }
    void setFileLoaderObject(std::shared_ptr<interfaces::IFileLoaderObject> loader) { fileLoader_ = std::move(loader); }

    // Drops the link to the file loader.
    void destroy() { fileLoader_.reset(); }

private:
    std::string assetName_;
    std::string source_;
    std::string sourceURL_;
    std::shared_ptr<interfaces::IFileLoaderObject> fileLoader_;
};

class AssetMapSection {
public:
    using Entries = std::map<std::string, std::shared_ptr<AssetMapSubSection>>;

    AssetMapSection(std::string name, int position) : name_(std::move(name)), position_(position) {}

    const std::string& name() const { return name_; }
    // Position in the fixed section order (0 to 3).
    int position() const { return position_; }
    // The entry of that asset name, or null.
    std::shared_ptr<AssetMapSubSection> getSubSectionByName(const std::string& assetName) const;
    const Entries& subSections() const { return entries_; }
    // Adds the entry, replacing one of the same asset name.
    void put(std::shared_ptr<AssetMapSubSection> entry);
    void destroy();

private:
    std::string name_;
    int position_;
    Entries entries_;
};

class AssetMap {
public:
    // Builds the sections from the parsed map. False (and no section) when
    // the value is not an object or has no "AssetMap" object.
    bool init(const rt::json::Value& parsed);

    // The section of that name, or null when the map has none.
    std::shared_ptr<AssetMapSection> getSectionByName(const std::string& name) const;
    // The member as text when present and not null, false, 0 or "";
    // otherwise nothing.
    std::optional<std::string> getPropertyValue(const std::string& name) const;
    // The property read as a decimal integer from its leading digits (0
    // without any); -1 when the property gives nothing.
    int screenResX() const { return resolutionProperty("screenResX"); }
    int screenResY() const { return resolutionProperty("screenResY"); }
    // The sections present, in the fixed order.
    const std::vector<std::shared_ptr<AssetMapSection>>& sections() const { return sections_; }
    void destroy();

private:
    int resolutionProperty(const std::string& name) const;

    rt::json::Value parsed_;
    std::vector<std::shared_ptr<AssetMapSection>> sections_;
};

} // namespace services::assetLoaderService::assetMap
