/*
 * Keeps two process-wide folders, for the application and for its storage, and turns relative
 * names into paths under a base folder. One mutex is held while either setting is read or
 * replaced. The two resolvers share the tests for URLs, NUL bytes, absolute paths and "..", and
 * answer nullopt when a name is refused. They differ in the last component: resolveInside follows
 * a link there, resolveEntryInside leaves it alone.
 */
#include "runtime/fs/AppFolder.hpp"

#include <cctype>
#include <cstdlib>
#include <mutex>

namespace rt::fs {

namespace {
std::filesystem::path& folderRef() {
    static std::filesystem::path folder;
    return folder;
}
std::mutex& folderMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

const std::filesystem::path& appFolder() {
    std::lock_guard<std::mutex> lock(folderMutex());
    auto& f = folderRef();
    // The first call without a folder set stores the current directory, so a later change of
    // directory does not move the result.
    if (f.empty()) {
        std::error_code ec;
        f = std::filesystem::current_path(ec);
        if (ec) f = ".";
    }
    return f;
}

void setAppFolder(const std::filesystem::path& folder) {
    std::lock_guard<std::mutex> lock(folderMutex());
    std::error_code ec;
    // Made absolute now, so that a relative folder keeps its meaning if the current directory
    // changes. Links are not resolved here.
    auto abs = std::filesystem::absolute(folder, ec);
    folderRef() = ec ? folder : abs.lexically_normal();
}

namespace {
std::optional<std::filesystem::path>& storageRef() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}
}  // namespace

std::optional<std::filesystem::path> storageFolderSetting() {
    std::lock_guard<std::mutex> lock(folderMutex());
    return storageRef();
}

void setStorageFolder(const std::filesystem::path& folder) {
    std::lock_guard<std::mutex> lock(folderMutex());
    // An empty path clears the setting, and storageFolderSetting then gives nullopt.
    if (folder.empty()) {
        storageRef().reset();
        return;
    }
    std::error_code ec;
    auto abs = std::filesystem::absolute(folder, ec);
    storageRef() = ec ? folder : abs.lexically_normal();
}

// Only computes a path and creates nothing. With XDG_DATA_HOME unset and HOME=/home/u, "demo"
// gives /home/u/.local/share/demo.
std::filesystem::path defaultStorageFolder(std::string_view appName) {
    const std::filesystem::path name{std::string(appName)};
    // An empty or relative XDG_DATA_HOME is invalid and ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / name;
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".local" / "share" / name;
    std::error_code ec;
    const auto tmp = std::filesystem::temp_directory_path(ec);
    return (ec ? std::filesystem::path("/tmp") : tmp) / name;
}

bool isUrl(std::string_view text) {
    // scheme ":" with a scheme of two or more letters (a one-letter scheme
    // would be a drive letter elsewhere; here it is simply refused too).
    std::size_t i = 0;
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' ||
                               text[i] == '-' || text[i] == '.'))
        ++i;
    // The scan must stop at a colon: "a/b:c" stops at the slash and is no URL, while a plain file
    // name such as "notes:1" counts as one and is refused by the resolvers.
    return i > 0 && i < text.size() && text[i] == ':' && std::isalpha(static_cast<unsigned char>(text[0]));
}

std::optional<std::filesystem::path> resolveInside(const std::filesystem::path& base, std::string_view relative) {
    if (relative.empty() || isUrl(relative)) return std::nullopt;
    if (relative.find('\0') != std::string_view::npos) return std::nullopt;
    const std::filesystem::path rel{std::string(relative)};
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    std::filesystem::path clean;
    for (const auto& part : rel) {
        const auto s = part.string();
        if (s == "..") return std::nullopt;
        // Drops "." and the empty part a trailing slash leaves, so "a/./b/" becomes a/b.
        if (s == "." || s.empty()) continue;
        clean /= part;
    }
    if (clean.empty()) return std::nullopt;
    std::error_code ec;
    const auto baseCanon = std::filesystem::weakly_canonical(base, ec);
    if (ec) return std::nullopt;
    // The target need not exist: links are followed in the part that does, and the remainder is
    // appended.
    const auto full = std::filesystem::weakly_canonical(baseCanon / clean, ec);
    if (ec) return std::nullopt;
    // The resolved path (links followed) must stay below base.
    auto b = baseCanon.begin();
    auto f = full.begin();
    // Compares whole components, since a text prefix would let /data/app2 pass as lying inside
    // /data/app.
    for (; b != baseCanon.end(); ++b, ++f) {
        if (b->empty()) continue;
        if (f == full.end() || *f != *b) return std::nullopt;
    }
    return full;
}

std::optional<std::filesystem::path> resolveEntryInside(const std::filesystem::path& base, std::string_view relative) {
    if (relative.empty() || isUrl(relative) || relative.find('\0') != std::string_view::npos) return std::nullopt;
    const std::filesystem::path rel = std::filesystem::path(std::string(relative)).lexically_normal();
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    // A trailing slash leaves an empty file name after normalising, so "a/b/" is refused.
    const auto leaf = rel.filename().string();
    if (leaf.empty() || leaf == "." || leaf == "..") return std::nullopt;
    // ".." anywhere is refused, also where it would cancel out lexically.
    for (const auto& part : std::filesystem::path(std::string(relative)))
        if (part == "..") return std::nullopt;
    std::error_code ec;
    std::filesystem::path folder;
    if (rel.has_parent_path()) {
        // Only the parent has its links followed and checked against base. The leaf is joined on
        // unresolved, so a link comes back as its own path, even when its target lies elsewhere.
        const auto inside = resolveInside(base, rel.parent_path().string());
        if (!inside) return std::nullopt;
        folder = *inside;
    } else {
        folder = std::filesystem::weakly_canonical(base, ec);
        if (ec) return std::nullopt;
    }
    return folder / leaf;
}

}  // namespace rt::fs
