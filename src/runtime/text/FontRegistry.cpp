/*
 * Keeps the font files the application registers, hands them to fontconfig and tells pango when
 * the set changes. The configuration is read once, on a helper thread if asked for early, and the
 * constructor waits for it before building the font map and context. Registering or clearing
 * updates fontconfig and the face list under one mutex; fontsChanged() then drops pango's cached
 * answers and raises the generation number, which shows that older layouts are stale. Lookups and
 * listings read the face list under the same mutex.
 */
#include "runtime/text/FontRegistry.hpp"

#include <algorithm>
#include <mutex>
#include <set>
#include <system_error>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include "runtime/loop/Aside.hpp"

namespace rt {

namespace {

// fontconfig's own set-up: the machine's configuration files (some sixty
// here) and font caches. Whoever comes second waits for the first.
void loadFontConfiguration() {
    static std::once_flag once;
    std::call_once(once, [] { FcInit(); });
}

// Missing properties leave the defaults, so such a face counts as regular. A weight below
// FC_WEIGHT_BOLD, semi-bold for instance, is not reported as bold, and an oblique slant counts as
// italic.
std::string styleOf(FcPattern* p) {
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(p, FC_SLANT, 0, &slant);
    const bool bold = weight >= FC_WEIGHT_BOLD, italic = slant != FC_SLANT_ROMAN;
    if (bold && italic) return "boldItalic";
    if (bold) return "bold";
    if (italic) return "italic";
    return "regular";
}

// The string belongs to the pattern, so it is copied here and outlives FcPatternDestroy().
std::string familyOf(FcPattern* p) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(p, FC_FAMILY, 0, &family) != FcResultMatch || !family) return {};
    return reinterpret_cast<const char*>(family);
}

} // namespace

FontRegistry& FontRegistry::shared() {
    // Never destroyed: text fields held by other static objects may still
    // measure during exit.
    static FontRegistry* registry = new FontRegistry();
    return *registry;
}

void FontRegistry::beginLoadingConfiguration() {
    static std::once_flag begun;
    std::call_once(begun, [] { runAside(loadFontConfiguration); });
}

FontRegistry::FontRegistry() {
    // If the helper thread is still reading, call_once blocks here until it is done; otherwise
    // this call reads the configuration itself or finds it read.
    loadFontConfiguration();
    fontMap_ = pango_cairo_font_map_new();
    context_ = pango_font_map_create_context(fontMap_);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context_, FALSE);
}

FontRegistry::~FontRegistry() {
    g_object_unref(context_);
    g_object_unref(fontMap_);
}

rt::Result<void, rt::Error> FontRegistry::registerFontFile(const std::filesystem::path& file,
                                                          const std::string& fontName) {
    if (fontName.empty()) return rt::Error{"a font needs a name"};
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return rt::Error{"font file not found: " + file.string()};

    const auto* path = reinterpret_cast<const FcChar8*>(file.c_str());
    int count = 0;
    FcPattern* pattern = FcFreeTypeQuery(path, 0, nullptr, &count);
    if (!pattern) return rt::Error{"not a font file: " + file.string()};
    Face face{fontName, familyOf(pattern), styleOf(pattern), std::filesystem::absolute(file, ec)};
    FcPatternDestroy(pattern);
    if (face.family.empty()) return rt::Error{"font file has no family name: " + file.string()};

    std::lock_guard lock(mutex_);
    const bool known = std::any_of(faces_.begin(), faces_.end(), [&](const Face& f) {
        return f.fontName == face.fontName && f.file == face.file;
    });
    if (known) return {};
    // Adding to fontconfig comes before the list entry, so a refusal leaves faces_ and the
    // generation as they were.
    if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), path)) return rt::Error{"font file could not be added: " + file.string()};
    faces_.push_back(std::move(face));
    fontsChanged();
    return {};
}

std::vector<FontInfo> FontRegistry::enumerateFonts(bool embeddedOnly) const {
    std::vector<FontInfo> out;
    {
        std::lock_guard lock(mutex_);
        for (const auto& f : faces_) out.push_back(FontInfo{f.fontName, f.style, FontType::Embedded});
    }
    if (embeddedOnly) return out;

    // A set, because a family can have one pattern per style: its regular, bold and italic files
    // give one sorted entry.
    std::set<std::string> families;
    // The font set belongs to fontconfig and must not be destroyed here.
    if (FcFontSet* system = FcConfigGetFonts(FcConfigGetCurrent(), FcSetSystem)) {
        for (int i = 0; i < system->nfont; ++i) {
            const std::string family = familyOf(system->fonts[i]);
            if (!family.empty()) families.insert(family);
        }
    }
    for (const auto& family : families) out.push_back(FontInfo{family, "regular", FontType::Device});
    return out;
}

bool FontRegistry::isRegistered(const std::string& fontName) const { return embeddedFamily(fontName).has_value(); }

// When several files share a font name, the family of the one registered first is returned.
std::optional<std::string> FontRegistry::embeddedFamily(const std::string& fontName) const {
    std::lock_guard lock(mutex_);
    for (const auto& f : faces_) {
        if (f.fontName == fontName) return f.family;
    }
    return std::nullopt;
}

void FontRegistry::clear() {
    std::lock_guard lock(mutex_);
    if (faces_.empty()) return;
    faces_.clear();
    FcConfigAppFontClear(FcConfigGetCurrent());
    fontsChanged();
}

PangoContext* FontRegistry::context() { return context_; }

std::uint64_t FontRegistry::generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

// Call with mutex_ held, since it guards generation_. The mutex is not recursive, so nothing here
// may call generation() or embeddedFamily().
void FontRegistry::fontsChanged() {
    // The font map caches fontconfig's answers; make it ask again.
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(fontMap_));
    pango_context_changed(context_);
    ++generation_;
}

} // namespace rt
