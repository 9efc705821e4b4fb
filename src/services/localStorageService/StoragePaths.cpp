/*
 * Chooses the storage folder and turns callers' paths into files inside it, rewriting a path first
 * and resolving it second.
 */
#include "services/localStorageService/StoragePaths.hpp"

#include "runtime/fs/AppFolder.hpp"

namespace services::localStorageService {

std::filesystem::path applicationStorageFolder() {
    return rt::fs::storageFolderSetting().value_or(rt::fs::defaultStorageFolder(kApplicationName));
}

std::optional<std::string> mapStoragePath(std::string_view path) {
    // Only one is dropped: "../../a" becomes "../a", which resolving then refuses.
    if (path.starts_with("../")) path.remove_prefix(3);
    if (path.find("http://") != std::string_view::npos) {
        const auto host = path.find(".com/");
        if (host == std::string_view::npos) return std::nullopt;
        path.remove_prefix(host + 5);
    }
    return std::string(path);
}

std::optional<std::filesystem::path> resolveStoragePath(const std::filesystem::path& folder, std::string_view path) {
    const auto mapped = mapStoragePath(path);
    if (!mapped) return std::nullopt;
    return rt::fs::resolveInside(folder, *mapped);
}

} // namespace services::localStorageService
