#pragma once
// Device fonts: how a font name of a text format becomes fonts installed on
// this machine. The names the content uses come from another platform, so
// they map onto free faces from Debian packages:
//
//   "Impact"                        Roboto Condensed Bold (a heavy condensed
//                                   face; Liberation Sans Narrow Bold and
//                                   DejaVu Sans Condensed Bold back it up)
//   "Arial", "Helvetica"            Liberation Sans
//   "Times New Roman", "Times"      Liberation Serif
//   "Courier New", "Courier"        Liberation Mono
//   "Verdana", "Tahoma"             DejaVu Sans
//   "_sans", "_serif", "_typewriter" DejaVu Sans, DejaVu Serif, DejaVu Sans Mono
//
// Names compare without regard to case. Any other name is asked of
// fontconfig as written. Every choice ends with DejaVu Sans (Latin, Greek,
// Cyrillic, Arabic, Hebrew) and WenQuanYi Micro Hei (Chinese, Japanese,
// Korean), so text in any script the game is localized into finds glyphs.
// WenQuanYi Micro Hei stands in for the far larger Noto CJK package.

#include <string>
#include <string_view>

namespace rt {

struct FontChoice {
    // A pango family list ("A,B,C"): tried in order, per character.
    std::string families;
    // The mapped face is bold by nature (the name stands for a heavy face).
    bool forceBold = false;
};

// The device fonts for a font name.
FontChoice mapDeviceFont(std::string_view name);

// The family list for a face of a registered font file: its own family
// first, then the same script fallbacks as device fonts.
FontChoice embeddedFontChoice(std::string_view family);

} // namespace rt
