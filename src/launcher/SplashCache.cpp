/*
 * Stores the visible corner of a drawn picture in one file and reads it back when a 64-bit key and
 * the sizes match. The caller gets the path from file() and the key from key(), tries load(), and
 * can hand a freshly drawn picture to save(). Both sides share one layout: a 32-byte header, then
 * the rows without stride padding, four bytes per pixel. Any mismatch or read failure makes load()
 * return null, so a stale or damaged file costs no more than a redraw.
 */
#include "launcher/SplashCache.hpp"

#include <cairo.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "runtime/fs/AppFolder.hpp"
#include "runtime/fs/PrivateFiles.hpp"

namespace launcher::splashcache {

namespace {

constexpr char kMagic[8] = {'D', 'C', 'S', 'P', 'L', 'S', 'H', '1'};
// 8 bytes of magic, 8 of key and four 4-byte sizes make 32; load() reads the fields at offsets 8,
// 16, 20, 24 and 28, so a change here has to be made there and in save().
constexpr std::size_t kHeader = sizeof kMagic + 8 + 4 * 4;

struct Hash {
    std::uint64_t value = 14695981039346656037ull;  // FNV-1a
    void add(const void* bytes, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    void add(std::string_view text) {
        add(text.data(), text.size());
        // The length is hashed too, so that "ab" followed by "c" differs from "a" followed by
        // "bc".
        add(static_cast<std::uint64_t>(text.size()));
    }
    template <class T>
    void add(T number) {
        // Hashes the object's raw bytes, so the type counts as well as the value: an int adds 4
        // bytes, a bool 1.
        add(&number, sizeof number);
    }
};

bool insideAppFolder(const char* name, const std::filesystem::path& folder) {
    if (!name || !*name) return true;  // the program itself
    std::error_code ec;
    const auto file = std::filesystem::weakly_canonical(name, ec);
    // An empty folder would match every path in the comparison below, so it is refused here.
    if (ec || folder.empty()) return false;
    // Compares whole path components, not characters: /opt/app contains /opt/app/lib/x.so but not
    // /opt/app2/x.so.
    const auto [end, _] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return end == folder.end();
}

// The GNU build id of a loaded object, or its path when it has none.
void addBuildId(Hash& h, const dl_phdr_info& info) {
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info.dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        // The notes are read from the object as mapped in memory, at its load address plus the
        // segment's address.
        const auto* p = reinterpret_cast<const unsigned char*>(info.dlpi_addr + ph.p_vaddr);
        const unsigned char* end = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const unsigned char* name = p + sizeof(ElfW(Nhdr));
            // Name and descriptor are each padded to a multiple of 4, so a 5-byte name takes (5 +
            // 3) & ~3 = 8 bytes.
            const unsigned char* desc = name + ((note->n_namesz + 3) & ~3u);
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0 &&
                desc + note->n_descsz <= end) {
                h.add(desc, note->n_descsz);
                return;
            }
            p = desc + ((note->n_descsz + 3) & ~3u);
        }
    }
    h.add(std::string_view(info.dlpi_name ? info.dlpi_name : ""));
}

// The drawing code: the program and the libraries of the application folder.
std::uint64_t codeKey() {
    // Computed once per process, at the first call; a library loaded later does not change it.
    static const std::uint64_t key = [] {
        struct Walk {
            Hash hash;
            std::filesystem::path folder;
        } walk;
        std::error_code ec;
        walk.folder = std::filesystem::weakly_canonical(rt::fs::appFolder(), ec);
        // Without a usable folder, just the program itself goes into the hash.
        if (ec) walk.folder.clear();
        dl_iterate_phdr(
            [](dl_phdr_info* info, std::size_t, void* data) {
                auto& w = *static_cast<Walk*>(data);
                if (insideAppFolder(info->dlpi_name, w.folder)) addBuildId(w.hash, *info);
                // Zero continues the walk; any other value would end it before the remaining
                // objects.
                return 0;
            },
            &walk);
        return walk.hash.value;
    }();
    return key;
}

} // namespace

std::optional<std::filesystem::path> file() {
    const auto folder = rt::fs::storageFolderSetting();
    if (!folder || folder->empty()) return std::nullopt;
    return *folder / "splash.pixels";
}

std::uint64_t key(std::string_view art, int screenWidth, int screenHeight, bool centred) {
    Hash h;
    // The order and types of these values are part of the key: changing either makes existing
    // files count as outdated.
    h.add(art);
    h.add(screenWidth);
    h.add(screenHeight);
    h.add(centred);
    h.add(codeKey());
    return h.value;
}

rt::BitmapDataPtr load(const std::filesystem::path& path, std::uint64_t key, int shownWidth, int shownHeight) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    char header[kHeader];
    if (::pread(fd, header, kHeader, 0) != ssize_t(kHeader) || std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return nullptr;
    std::uint64_t storedKey = 0;
    std::uint32_t w = 0, h = 0, sw = 0, sh = 0;
    std::memcpy(&storedKey, header + 8, 8);
    std::memcpy(&w, header + 16, 4);
    std::memcpy(&h, header + 20, 4);
    std::memcpy(&sw, header + 24, 4);
    std::memcpy(&sh, header + 28, 4);
    // The stored corner must have exactly the requested size and fit inside the whole picture, or
    // the row writes below would leave its memory.
    if (storedKey != key || !rt::BitmapData::validSize(w, h) || sw != std::uint32_t(shownWidth) ||
        sh != std::uint32_t(shownHeight) || sw > w || sh > h)
        return nullptr;
    struct stat st {};
    const std::size_t rowBytes = std::size_t(sw) * 4;
    // The exact length is checked before the picture is allocated: a 320 x 480 corner needs 32 +
    // 1280 * 480 = 614432 bytes.
    if (::fstat(fd, &st) != 0 || std::uint64_t(st.st_size) != kHeader + rowBytes * sh) return nullptr;

    auto pixels = rt::BitmapData::create(int(w), int(h), true, 0);
    cairo_surface_t* s = pixels->surface();
    if (!s) return nullptr;
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // The rows go straight from the file to their place in the picture, many
    // at a time.
    std::vector<iovec> rows(std::min<std::size_t>(sh, IOV_MAX));
    off_t at = off_t(kHeader);
    for (std::uint32_t y = 0; y < sh;) {
        const std::size_t n = std::min<std::size_t>(rows.size(), sh - y);
        for (std::size_t i = 0; i < n; ++i)
            rows[i] = iovec{data + std::size_t(y + i) * stride, rowBytes};
        const ssize_t want = ssize_t(n * rowBytes);
        if (::preadv(fd, rows.data(), int(n), at) != want) return nullptr;
        at += want;
        y += std::uint32_t(n);
    }
    // The pixels were written straight into the surface memory, so the picture has to be told.
    pixels->markChanged();
    return pixels;
}

bool save(const std::filesystem::path& path, std::uint64_t key, const rt::BitmapData& pixels, int shownWidth,
          int shownHeight) {
    cairo_surface_t* s = pixels.surface();
    if (!s || shownWidth <= 0 || shownHeight <= 0 || shownWidth > pixels.width() || shownHeight > pixels.height())
        return false;
    const std::uint32_t w = std::uint32_t(pixels.width()), h = std::uint32_t(pixels.height());
    const std::uint32_t sw = std::uint32_t(shownWidth), sh = std::uint32_t(shownHeight);
    const std::size_t rowBytes = std::size_t(sw) * 4;
    std::string bytes;
    bytes.reserve(kHeader + rowBytes * sh);
    bytes.append(kMagic, sizeof kMagic);
    // The key goes out low half first, which a little-endian machine reads back as the single
    // 8-byte value load() copies.
    for (std::uint32_t v : {std::uint32_t(key), std::uint32_t(key >> 32), w, h, sw, sh})
        bytes.append(reinterpret_cast<const char*>(&v), 4);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (std::uint32_t y = 0; y < sh; ++y)
        bytes.append(reinterpret_cast<const char*>(data + std::size_t(y) * stride), rowBytes);

    std::error_code ec;
    // The folder is not created here; without it nothing is saved.
    if (!std::filesystem::is_directory(path.parent_path(), ec)) return false;
    auto aside = path;
    // The side file sits in the same folder, so the rename stays within one file system and can
    // replace the old file in one step.
    aside += ".new";
    if (!rt::fs::writePrivateFile(aside, bytes).empty()) return false;
    std::filesystem::rename(aside, path, ec);
    if (!ec) return true;
    // A separate error code, since failing to clean up does not change the result.
    std::error_code ignored;
    std::filesystem::remove(aside, ignored);
    return false;
}

} // namespace launcher::splashcache
