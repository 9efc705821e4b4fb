#pragma once
// The fonts of the text facility: font files that the application registers
// (embedded fonts, shipped in its own folder) and the machine's device fonts.
//
// registerFontFile() adds a font file to fontconfig as an application font
// and files it under the font name that text formats use, whatever family
// name the file itself carries, so a deployment can ship its own face for
// "Impact". A text field with embedFonts on draws a registered name with the
// registered face. When the name has no registered face the field still draws
// with the device font the name maps to (FontMapping.hpp), so the text stays
// readable instead of vanishing; missing glyphs fall back the same way.
//
// All fields share one pango font map and context, owned here. Like the rest
// of the display tree, this is used from the loop thread only (the reading
// of fontconfig's configuration aside).

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Result.hpp"

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;

namespace rt {

enum class FontType { Embedded, Device };

struct FontInfo {
    std::string fontName;   // the name text formats use
    std::string fontStyle;  // "regular", "bold", "italic", "boldItalic"
    FontType fontType = FontType::Device;
    bool operator==(const FontInfo&) const = default;
};

class FontRegistry {
public:
    // The process-wide registry.
    static FontRegistry& shared();
    // Starts reading the machine's font configuration on a helper thread, so
    // that the first text a program lays out finds it read (or waits for the
    // rest of it). Only the first call does anything.
    static void beginLoadingConfiguration();

    FontRegistry(const FontRegistry&) = delete;
    FontRegistry& operator=(const FontRegistry&) = delete;

    // Registers the face(s) of `file` under fontName. Fails with a reason
    // when the name is empty, the file is missing or is not a font file;
    // nothing changes then. Registering the same file under the same name
    // again changes nothing.
    rt::Result<void, rt::Error> registerFontFile(const std::filesystem::path& file, const std::string& fontName);

    // Registered fonts in registration order; unless embeddedOnly, followed
    // by the device font families, sorted by name.
    std::vector<FontInfo> enumerateFonts(bool embeddedOnly) const;

    bool isRegistered(const std::string& fontName) const;
    // The family name inside the file registered under fontName.
    std::optional<std::string> embeddedFamily(const std::string& fontName) const;

    // Forgets every registration and removes the application fonts from
    // fontconfig (tests, shutdown).
    void clear();

    // The shared pango context: fixed font options (grey anti-aliasing, no
    // hinting, unhinted metrics) so that measurements do not depend on the
    // surface or scale a field is drawn at.
    PangoContext* context();
    // Raised by every change of the registered fonts; layouts made before
    // a change are rebuilt.
    std::uint64_t generation() const;

private:
    FontRegistry();
    ~FontRegistry();
    void fontsChanged();

    struct Face {
        std::string fontName;
        std::string family;
        std::string style;
        std::filesystem::path file;
    };

    mutable std::mutex mutex_;
    std::vector<Face> faces_;
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    std::uint64_t generation_ = 1;
};

} // namespace rt
