#include "runtime/fs/AppFolder.hpp"

#include <cctype>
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
    auto abs = std::filesystem::absolute(folder, ec);
    folderRef() = ec ? folder : abs.lexically_normal();
}

bool isUrl(std::string_view text) {
    // scheme ":" with a scheme of two or more letters (a one-letter scheme
    // would be a drive letter elsewhere; here it is simply refused too).
    std::size_t i = 0;
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' ||
                               text[i] == '-' || text[i] == '.'))
        ++i;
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
        if (s == "." || s.empty()) continue;
        clean /= part;
    }
    if (clean.empty()) return std::nullopt;
    std::error_code ec;
    const auto baseCanon = std::filesystem::weakly_canonical(base, ec);
    if (ec) return std::nullopt;
    const auto full = std::filesystem::weakly_canonical(baseCanon / clean, ec);
    if (ec) return std::nullopt;
    // The resolved path (links followed) must stay below base.
    auto b = baseCanon.begin();
    auto f = full.begin();
    for (; b != baseCanon.end(); ++b, ++f) {
        if (b->empty()) continue;
        if (f == full.end() || *f != *b) return std::nullopt;
    }
    return full;
}

}  // namespace rt::fs
