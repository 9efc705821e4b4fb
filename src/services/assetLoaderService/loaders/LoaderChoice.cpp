/*
 * Sorts file names into loading strategies by their ending. The lookups compare exactly against
 * upper-case lists, so they expect what fileExtension() returns: "PNG" matches, "png" does not.
 * The strategy lookup asks the display content lookup, so a kind added there becomes Binary
 * without a second list.
 */
#include "services/assetLoaderService/loaders/LoaderChoice.hpp"

#include <array>
#include <cctype>

#include "runtime/modules/ModuleLoader.hpp"

namespace services::assetLoaderService::loaders {

namespace {

// "SO", from the module loader's ".so".
std::string moduleExtension() {
    std::string ext(rt::ModuleLoader::kExtension.substr(1));
    // The cast matters: toupper is undefined for negative values, which a plain char can hold.
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

template <std::size_t N>
bool oneOf(std::string_view ext, const std::array<std::string_view, N>& list) {
    for (auto item : list)
        if (ext == item) return true;
    return false;
}

constexpr std::array<std::string_view, 3> kSounds = {"MP3", "F4A", "F4B"};
constexpr std::array<std::string_view, 4> kPictures = {"JPG", "JPEG", "GIF", "PNG"};
constexpr std::array<std::string_view, 3> kTexts = {"TXT", "XML", "JSON"};
constexpr std::string_view kSymbolLibrary = "SKIN";

} // namespace

std::string fileExtension(std::string_view name) {
    // The search covers the whole name, folders included: "a/pic.min.png" gives "PNG", "readme"
    // gives "README", and "file." gives an empty text, which ends up as Unknown.
    const auto dot = name.rfind('.');
    std::string ext(dot == std::string_view::npos ? name : name.substr(dot + 1));
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

DisplayContentKind displayContentKindFor(std::string_view ext) {
    if (oneOf(ext, kPictures)) return DisplayContentKind::Picture;
    if (ext == kSymbolLibrary) return DisplayContentKind::SymbolLibrary;
    if (ext == moduleExtension()) return DisplayContentKind::Module;
    return DisplayContentKind::None;
}

LoaderKind loaderKindFor(std::string_view ext) {
    if (oneOf(ext, kSounds)) return LoaderKind::Media;
    if (displayContentKindFor(ext) != DisplayContentKind::None) return LoaderKind::Binary;
    if (oneOf(ext, kTexts)) return LoaderKind::Text;
    return LoaderKind::Unknown;
}

} // namespace services::assetLoaderService::loaders
