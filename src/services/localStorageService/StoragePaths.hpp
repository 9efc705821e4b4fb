#pragma once
// Where the local storage service keeps its files, and how a caller's path
// becomes a file in that folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace services::localStorageService {

// The application's name in the storage folder's path and the database file.
inline constexpr const char* kApplicationName = "DorvelCat";
inline constexpr const char* kDatabaseFileName = "DorvelCat.db";

// The runtime's storage folder setting (the launcher's --storage-dir),
// else $XDG_DATA_HOME/DorvelCat, else ~/.local/share/DorvelCat.
std::filesystem::path applicationStorageFolder();

// The callers' path rewriting: a leading "../" is dropped once; a path
// holding "http://" keeps only what follows the first ".com/" (none when
// there is no ".com/").
std::optional<std::string> mapStoragePath(std::string_view path);

// The mapped path resolved inside the folder. None for a path that would
// leave it: absolute paths, URLs, any ".." component, or a symbolic link
// out of the folder.
std::optional<std::filesystem::path> resolveStoragePath(const std::filesystem::path& folder, std::string_view path);

} // namespace services::localStorageService
