#pragma once
// The tags an asset map's sources may hold, and the rule that turns a
// source into the path that is loaded.
//
//   "[l10n]"        localization folder + locale ("./../XML/L10N/FR_CA")
//   "[l10n_us_en]"  localization folder + "US_EN"
//   "[help]"        help folder
//   "[locale]"      locale
//
// Only the first occurrence of each tag is replaced. A source without any
// of the first three tags is relative to the group's sub-application
// folder; with one, the tag's folder begins the path.

#include <map>
#include <optional>
#include <string>

namespace services::assetLoaderService {

class SourceTags {
public:
    static constexpr const char* L10N = "[l10n]";
    static constexpr const char* L10N_US_EN = "[l10n_us_en]";
    static constexpr const char* HELP = "[help]";
    static constexpr const char* LOCALE = "[locale]";
    static constexpr const char* DEFAULT_LOCALE = "US_EN";

    SourceTags() = default;
    // languageCode: the configuration value (upper-cased; "US_EN" when
    // absent or empty). The folders come from the path supplier.
    SourceTags(const std::optional<std::string>& languageCode, std::string localizationFolder, std::string helpFolder);

    const std::string& locale() const { return locale_; }
    const std::string& localizationFolder() const { return localizationFolder_; }
    const std::string& helpFolder() const { return helpFolder_; }
    // Tag -> replacement.
    const std::map<std::string, std::string>& table() const { return table_; }

    // The path for a source, given the group's sub-application folder.
    std::string resolve(const std::string& source, const std::string& subApplicationFolder) const;

private:
    std::string locale_ = DEFAULT_LOCALE;
    std::string localizationFolder_;
    std::string helpFolder_;
    std::map<std::string, std::string> table_;
};

// Replaces the first occurrence of tag in text; true when there was one.
bool replaceFirst(std::string& text, const std::string& tag, const std::string& replacement);

} // namespace services::assetLoaderService
