#pragma once
// What the launcher carries inside itself rather than reading from the
// application folder: the loading-screen art library (the art file
// "assets/LoadingScreen"), the tips file "randomTipsForLoadingScreen.xml"
// and the application descriptor. They are built in so that the splash and
// the loading screen can always be shown, even when the folder is broken.

#include <memory>
#include <string>
#include <string_view>

#include "runtime/skins/SymbolLibrary.hpp"

namespace launcher::assets {

// Symbol names of the art library.
inline constexpr const char* BACKGROUND = "BG_Blue";
inline constexpr const char* LOGO = "MagicDorvel";
inline constexpr const char* CAPTION = "LoadingText";
inline constexpr const char* BAR_FRAME = "BarFrame";
inline constexpr const char* BAR = "Bar";
// The panel of a start-up error, with the texts "title" and "message".
inline constexpr const char* ERROR_PANEL = "ErrorPanel";

// The texts of the built-in files, as the build embedded them.
std::string_view loadingScreenArtText();
std::string_view tipsText();
std::string_view applicationDescriptorText();

// The art library, read once. On a failure (which a unit test rules out
// for the shipped file) the library is null and `error` says why.
struct Art {
    std::shared_ptr<const rt::skins::SymbolLibrary> library;
    std::string error;
};
const Art& art();

// A new instance of a symbol of the art library; an empty sprite when the
// library or the symbol is missing, so the screens still build.
std::shared_ptr<rt::Sprite> instantiate(std::string_view symbol);

// The version number and identifier of the application descriptor: the
// `versionNumber` and `id` elements of the descriptor's own XML namespace.
// Empty texts when the descriptor or an element is missing.
struct Descriptor {
    std::string versionNumber;
    std::string id;
};
Descriptor readDescriptor(std::string_view descriptorText);

} // namespace launcher::assets
