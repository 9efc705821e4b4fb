#pragma once
// The symbol library format (".skin" files, JSON) as plain data, and the
// reader that turns JSON text into it.
//
// The reader makes every check that needs no display code: field names and
// types, colours, geometry, gradient stops, clip frames, references between
// symbols, cycles of "use" and the size an instance would grow to. What is
// left for later is only what needs the file system or the decoders
// (pictures; see SymbolLibrary). docs/SKIN_FORMAT.md describes the format
// for the people who write art; keep the two in step.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "runtime/data/Result.hpp"
#include <vector>

#include "runtime/geom/Geom.hpp"
#include "runtime/render/ColorTransform.hpp"
#include "runtime/render/Filters.hpp"
#include "runtime/text/TextFormat.hpp"

namespace rt::skins {

inline constexpr int kFormatVersion = 1;
// Symbols using symbols using symbols ... at most this deep.
inline constexpr int kMaxUseDepth = 32;
// Nodes in one instance, uses expanded: a library cannot ask for a tree
// that would exhaust memory (a use of a use of ... doubles every level).
inline constexpr std::size_t kMaxNodesPerSymbol = 20000;
// Frames of one clip.
inline constexpr int kMaxFrames = 10000;

// The first problem found in a library. `where` locates it inside the file
// (symbols["CloseButton.Skin"].children[2].fill), empty for the file as a
// whole.
struct SkinError {
    std::string file;
    std::string where;
    std::string message;

    // "file: where: message"
    std::string describe() const;
};

// A value or the SkinError that prevented it.
template <class T>
using SkinResult = Result<T, SkinError>;

// --- vector drawing ---------------------------------------------------------

struct GradientStop {
    std::uint32_t color = 0;  // 0xRRGGBB
    double alpha = 1;
    double at = 0;            // 0..1 along the gradient
    bool operator==(const GradientStop&) const = default;
};

struct FillDesc {
    enum class Kind { Solid, Linear, Radial };
    enum class Spread { Pad, Reflect, Repeat };

    Kind kind = Kind::Solid;
    std::uint32_t color = 0;  // solid fills
    double alpha = 1;
    std::vector<GradientStop> stops;  // gradients: at least one, ascending
    double angle = 0;                 // degrees, clockwise from the +x axis
    std::optional<Rect> box;          // unset: the bounds of the item it fills
    double focal = 0;                 // radial: -1..1 along the gradient's axis
    Spread spread = Spread::Pad;
};

struct LineDesc {
    enum class Caps { Round, None, Square };
    enum class Joints { Round, Miter, Bevel };

    double width = 1;  // 0 is a hairline
    std::uint32_t color = 0;
    double alpha = 1;
    Caps caps = Caps::Round;
    Joints joints = Joints::Round;
    double miterLimit = 3;
    bool scales = true;  // false: the width stays in device pixels
};

struct PathOp {
    enum class Kind { Move, Line, Quad, Cubic, Close };
    Kind kind = Kind::Move;
    std::vector<Point> points;  // 1 (M, L), 2 (Q), 3 (C), 0 (Z)
};

// One drawn item of a shape, a sprite or a clip: one geometry with a fill,
// a line or both.
struct DrawItem {
    enum class Geometry { Rect, RoundRect, Circle, Ellipse, Polygon, Path };

    Geometry geometry = Geometry::Rect;
    // Rect, Ellipse: x y w h; RoundRect: x y w h radius; Circle: cx cy r.
    std::vector<double> args;
    std::vector<Point> points;  // Polygon
    std::vector<PathOp> path;   // Path
    bool nonZero = false;       // Path: non-zero winding instead of even-odd
    std::optional<FillDesc> fill;
    std::optional<LineDesc> line;
    Rect bounds;                // of the geometry, for gradient boxes
};

// --- nodes ----------------------------------------------------------------------

enum class NodeType { Sprite, Shape, Bitmap, Text, Clip, Use };
const char* nodeTypeName(NodeType type);

enum class TextAutoSize { None, Left, Center, Right };

struct TextDesc {
    std::string text;
    bool html = false;        // text is htmlText markup
    TextFormat format;        // laid over the field's default format
    std::optional<double> width, height;
    TextAutoSize autoSize = TextAutoSize::None;
    bool wordWrap = false;
    bool multiline = false;
    bool embedFonts = false;
    bool selectable = false;  // art text is not for selecting
};

struct BitmapDesc {
    std::string src;   // picture file relative to the library's folder, or
    std::string data;  // the decoded bytes of an embedded picture
    bool smoothing = false;
};

struct Node;

struct FrameDesc {
    std::string label;                // may be empty
    int first = 1;                    // first frame number it covers
    int duration = 1;                 // frames it covers
    bool stop = false;                // the playhead stops on arrival
    std::vector<std::size_t> show;    // indices into ClipDesc::parts
};

struct ClipDesc {
    // Every child of the timeline, in stacking order (the order they are
    // written in the file). One part is one display object for the whole
    // timeline, however many frames show it.
    std::vector<Node> parts;
    std::vector<FrameDesc> frames;
    int totalFrames = 1;
    bool autoPlay = false;
};

// Properties left unset keep the display object's defaults; on a "use" the
// set ones replace those of the used symbol's root.
struct Node {
    NodeType type = NodeType::Sprite;
    std::string where;  // location in the file, for problems found later

    std::optional<std::string> name;
    std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
    std::optional<bool> visible, mouseEnabled, mouseChildren, cacheAsBitmap;
    std::optional<FilterList> filters;
    std::optional<ColorTransform> colorTransform;

    std::vector<DrawItem> draw;  // sprite, clip, shape
    std::vector<Node> children;  // sprite
    ClipDesc clip;               // clip
    TextDesc text;               // text
    BitmapDesc bitmap;           // bitmap
    std::string use;             // use: the symbol's name
};

struct SymbolDesc {
    std::string name;
    Node root;  // a sprite, a clip or a use
    std::size_t nodeCount = 0;  // with uses expanded
};

struct LibraryDesc {
    int version = kFormatVersion;
    std::string name;  // optional, informative
    std::vector<SymbolDesc> symbols;  // in file order

    const SymbolDesc* find(std::string_view symbol) const;
};

// Reads a library. `fileName` only names the file in errors.
SkinResult<LibraryDesc> parseLibrary(std::string_view text, const std::string& fileName);

// Colours as the format writes them: "#RRGGBB", "0xRRGGBB" or a number.
std::optional<std::uint32_t> parseColorText(std::string_view text);

} // namespace rt::skins
