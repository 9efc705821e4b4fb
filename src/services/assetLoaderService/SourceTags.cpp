/*
 * Fixes the tag replacements once from the locale and folders, then resolves each source against
 * that table on a copy, so the source itself stays as the map gave it.
 */
#include "services/assetLoaderService/SourceTags.hpp"

#include <cctype>

namespace services::assetLoaderService {

bool replaceFirst(std::string& text, const std::string& tag, const std::string& replacement) {
    const auto at = text.find(tag);
    if (at == std::string::npos) return false;
    text.replace(at, tag.size(), replacement);
    return true;
}

SourceTags::SourceTags(const std::optional<std::string>& languageCode, std::string localizationFolder,
                       std::string helpFolder)
    : localizationFolder_(std::move(localizationFolder)), helpFolder_(std::move(helpFolder)) {
    if (languageCode && !languageCode->empty()) {
        locale_ = *languageCode;
        for (char& c : locale_) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Folder and locale are joined without a separator, so the folder must bring its own slash:
    // "./../XML/L10N/" and "fr_ca" give "./../XML/L10N/FR_CA".
    table_[L10N] = localizationFolder_ + locale_;
    table_[L10N_US_EN] = localizationFolder_ + DEFAULT_LOCALE;
    table_[HELP] = helpFolder_;
    table_[LOCALE] = locale_;
}

std::string SourceTags::resolve(const std::string& source, const std::string& subApplicationFolder) const {
    std::string path = source;
    bool folderTag = false;
    for (const char* tag : {L10N, L10N_US_EN, HELP}) {
        auto it = table_.find(tag);
        folderTag |= replaceFirst(path, tag, it == table_.end() ? std::string() : it->second);
    }
    // The prefix goes on before the locale is filled in: "[locale]/a.json" in folder "Sub/"
    // becomes "Sub/FR_CA/a.json".
    if (!folderTag) path = subApplicationFolder + path;
    auto locale = table_.find(LOCALE);
    replaceFirst(path, LOCALE, locale == table_.end() ? locale_ : locale->second);
    return path;
}

} // namespace services::assetLoaderService
