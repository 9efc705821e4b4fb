#pragma once
// The application folder (where the launcher, module files and deployment
// files live) and safe mapping of relative paths into a folder.

#include <filesystem>
#include <optional>
#include <string_view>

namespace rt::fs {

// The application folder: the working directory at first use, unless set.
const std::filesystem::path& appFolder();
void setAppFolder(const std::filesystem::path& folder);

// The application's private, writable storage folder, as the launcher sets
// it (its --storage-dir); none until set. An empty path clears the setting.
std::optional<std::filesystem::path> storageFolderSetting();
void setStorageFolder(const std::filesystem::path& folder);
// The storage folder when none is set: $XDG_DATA_HOME/<appName> when
// XDG_DATA_HOME is an absolute path, else $HOME/.local/share/<appName>,
// else <temporary folder>/<appName>. Not created here.
std::filesystem::path defaultStorageFolder(std::string_view appName);

// True for text that names a URL ("http://...", "file:...", any scheme).
bool isUrl(std::string_view text);

// Maps a relative path ("./a/b", "a/b") to a path inside base. Refused
// (nullopt): an empty path, an absolute path, a URL, any ".." component,
// and a path that leaves base through a symbolic link.
std::optional<std::filesystem::path> resolveInside(const std::filesystem::path& base, std::string_view relative);

// Like resolveInside, but only the folders on the way must stay below base:
// the last component is not followed, so it may be a link that the
// installer placed to a file elsewhere (the display font links to the
// system's font file). Refused like resolveInside otherwise, and for a last
// component of "." or "..".
std::optional<std::filesystem::path> resolveEntryInside(const std::filesystem::path& base, std::string_view relative);

// resolveInside(appFolder(), relative).
inline std::optional<std::filesystem::path> resolveInApp(std::string_view relative) {
    return resolveInside(appFolder(), relative);
}

} // namespace rt::fs
