/*
 * Builds live display objects from the descriptions of a symbol library. build() creates a
 * symbol's root, fillContainer() gives it settings, art and children, and buildNode() makes each
 * child, coming back to build() through buildUse() when the child names another symbol. Clips end
 * differently: buildClip() places their parts on runs of frames and adds labels and stops. The
 * recursion follows uses without counting them, so it relies on a library whose uses form no
 * circle, as readLibrary() ensures.
 */
#include "runtime/skins/SymbolBuilder.hpp"

#include <cmath>
#include <numbers>

#include "runtime/display/Bitmap.hpp"
#include "runtime/render/Gradient.hpp"
#include "runtime/text/TextField.hpp"

namespace rt::skins {

// Adds the symbol name after the entries of the base class. For an alias this is the alias's name,
// since build() overwrites symbol_.
void SymbolSprite::describe(Description& d) const {
    Sprite::describe(d);
    d.extra.emplace_back("symbol", symbol_);
}

void SymbolClip::describe(Description& d) const {
    MovieClip::describe(d);
    d.extra.emplace_back("symbol", symbol_);
}

// Gives a name to the root of a symbol instance. Sprites and clips written inline in a symbol are
// built as plain Sprite and MovieClip, so they yield nullopt.
std::optional<std::string> symbolNameOf(const DisplayObject& object) {
    if (auto* s = dynamic_cast<const SymbolSprite*>(&object)) return s->symbolName();
    if (auto* c = dynamic_cast<const SymbolClip*>(&object)) return c->symbolName();
    return std::nullopt;
}

namespace {

constexpr double kDegrees = std::numbers::pi / 180;

// A linear gradient runs across the whole box in the direction of the
// angle, ratio 0 entering it and 255 leaving it, whatever the box's
// proportions: at a slant the ramp spans the box's extent along the angle,
// so both corners get the end colours. A radial gradient fills the ellipse
// inscribed in the box.
Matrix gradientMatrix(const FillDesc& fill, const Rect& box) {
    const double angle = fill.angle * kDegrees;
    if (fill.kind == FillDesc::Kind::Radial) return createGradientBox(box.width, box.height, angle, box.x, box.y);
    const double cs = std::cos(angle), sn = std::sin(angle);
    // Extent of the box along the angle. A box of 100 by 50 gives 100 at 0 degrees, 50 at 90
    // degrees and about 106 at 45 degrees (70.7 + 35.4).
    const double length = std::abs(box.width * cs) + std::abs(box.height * sn);
    // The unscaled gradient spans kGradientBoxHalf on either side of the origin, so dividing by
    // twice that stretches it to exactly length.
    const double s = length / (2 * kGradientBoxHalf);
    // The order matters: scaling and turning happen around the origin, where the gradient is
    // centred, and only then does it move to the middle of the box. Moving first would swing it
    // away from the box.
    return Matrix::scaling(s, s)
        .then(Matrix::rotation(angle))
        .then(Matrix::translation(box.x + box.width / 2, box.y + box.height / 2));
}

void beginFill(Graphics& g, const FillDesc& fill, const Rect& itemBounds) {
    if (fill.kind == FillDesc::Kind::Solid) {
        g.beginFill(fill.color, fill.alpha);
        return;
    }
    GradientStyle style;
    style.type = fill.kind == FillDesc::Kind::Radial ? GradientType::Radial : GradientType::Linear;
    for (const auto& stop : fill.stops) {
        style.colors.push_back(stop.color);
        style.alphas.push_back(stop.alpha);
        // Stops are placed on a scale where 1 is the end, and ratios on one where 255 is, so a
        // stop at 0.5 becomes 127.5.
        style.ratios.push_back(stop.at * 255);
    }
    // Without a box of its own the gradient is fitted to the bounds of the item being drawn.
    style.matrix = gradientMatrix(fill, fill.box.value_or(itemBounds));
    style.spread = fill.spread == FillDesc::Spread::Reflect  ? SpreadMethod::Reflect
                   : fill.spread == FillDesc::Spread::Repeat ? SpreadMethod::Repeat
                                                             : SpreadMethod::Pad;
    style.focalPointRatio = fill.focal;
    g.beginGradientFill(style);
}

void lineStyle(Graphics& g, const LineDesc& line) {
    const CapsStyle caps = line.caps == LineDesc::Caps::None     ? CapsStyle::None
                           : line.caps == LineDesc::Caps::Square ? CapsStyle::Square
                                                                 : CapsStyle::Round;
    const JointStyle joints = line.joints == LineDesc::Joints::Miter   ? JointStyle::Miter
                              : line.joints == LineDesc::Joints::Bevel ? JointStyle::Bevel
                                                                       : JointStyle::Round;
    g.lineStyle(line.width, line.color, line.alpha, line.scales ? LineScaleMode::Normal : LineScaleMode::None, caps,
                joints, line.miterLimit);
}

// Appends one command and its coordinates. Commands and numbers travel in separate lists, so the
// number of points must match the command: one for MoveTo and LineTo, two for CurveTo, three for
// CubicCurveTo. A mismatch would shift every coordinate after it.
void addPoint(std::vector<int>& cmds, std::vector<double>& data, PathCommand c, std::initializer_list<Point> pts) {
    cmds.push_back(static_cast<int>(c));
    for (const auto& p : pts) {
        data.push_back(p.x);
        data.push_back(p.y);
    }
}

// Path and polygon geometry as drawPath commands. Z draws the closing edge
// explicitly, so that a line strokes it too (a fill would close the shape
// on its own, without stroking that edge).
void drawPathGeometry(Graphics& g, const DrawItem& item) {
    std::vector<int> cmds;
    std::vector<double> data;
    if (item.geometry == DrawItem::Geometry::Polygon) {
        // Needs at least one point. A triangle becomes four commands and eight numbers: a move,
        // two lines, and a line back to the first point.
        addPoint(cmds, data, PathCommand::MoveTo, {item.points.front()});
        for (std::size_t i = 1; i < item.points.size(); ++i) addPoint(cmds, data, PathCommand::LineTo, {item.points[i]});
        addPoint(cmds, data, PathCommand::LineTo, {item.points.front()});
    } else {
        // Where the current subpath began. Each Move renews it, so in a path with several subpaths
        // every Close returns to its own beginning.
        Point start{};
        for (const auto& op : item.path) {
            switch (op.kind) {
            case PathOp::Kind::Move:
                start = op.points[0];
                addPoint(cmds, data, PathCommand::MoveTo, {start});
                break;
            case PathOp::Kind::Line: addPoint(cmds, data, PathCommand::LineTo, {op.points[0]}); break;
            case PathOp::Kind::Quad: addPoint(cmds, data, PathCommand::CurveTo, {op.points[0], op.points[1]}); break;
            case PathOp::Kind::Cubic:
                addPoint(cmds, data, PathCommand::CubicCurveTo, {op.points[0], op.points[1], op.points[2]});
                break;
            case PathOp::Kind::Close: addPoint(cmds, data, PathCommand::LineTo, {start}); break;
            }
        }
    }
    g.drawPath(cmds, data, item.nonZero ? Winding::NonZero : Winding::EvenOdd);
}

// Sets just what the node gives. For a use it runs twice on the same object, first with the root
// of the used symbol and then with the use itself. Later values replace earlier ones and do not
// combine: a root alpha of 0.5 under a use alpha of 0.8 ends at 0.8.
void applyCommon(DisplayObject& o, const Node& n) {
    if (n.name) o.setName(*n.name);
    if (n.scaleX) o.setScaleX(*n.scaleX);
    if (n.scaleY) o.setScaleY(*n.scaleY);
    if (n.rotation) o.setRotation(*n.rotation);
    if (n.x) o.setX(*n.x);
    if (n.y) o.setY(*n.y);
    if (n.alpha) o.setAlpha(*n.alpha);
    if (n.visible) o.setVisible(*n.visible);
    if (n.cacheAsBitmap) o.setCacheAsBitmap(*n.cacheAsBitmap);
    if (n.filters) o.setFilters(*n.filters);
    if (n.colorTransform) o.setColorTransform(*n.colorTransform);
    if (n.mouseEnabled)
        if (auto* io = o.asInteractive()) io->setMouseEnabled(*n.mouseEnabled);
    if (n.mouseChildren)
        if (auto* c = o.asContainer()) c->setMouseChildren(*n.mouseChildren);
}

void drawAll(Graphics& g, const std::vector<DrawItem>& items) {
    for (const auto& item : items) drawItem(g, item);
}

void fillText(TextField& tf, const TextDesc& t) {
    if (t.width) tf.setWidth(*t.width);
    if (t.height) tf.setHeight(*t.height);
    tf.setWordWrap(t.wordWrap);
    tf.setMultiline(t.multiline);
    tf.setEmbedFonts(t.embedFonts);
    tf.setSelectable(t.selectable);
    // Box, wrapping and default format are all set before the text goes in.
    tf.setDefaultTextFormat(t.format);
    if (t.html)
        tf.setHtmlText(t.text);
    else
        tf.setText(t.text);
    // Last, so that the box sizes around the finished text from where the
    // art placed it.
    tf.setAutoSize(t.autoSize == TextAutoSize::Left     ? AutoSize::Left
                   : t.autoSize == TextAutoSize::Center ? AutoSize::Center
                   : t.autoSize == TextAutoSize::Right  ? AutoSize::Right
                                                        : AutoSize::None);
}

} // namespace

// Draws one item and leaves neither a fill nor a line active, so items in a list do not affect
// each other.
void drawItem(Graphics& g, const DrawItem& item) {
    if (item.fill) beginFill(g, *item.fill, item.bounds);
    if (item.line)
        lineStyle(g, *item.line);
    else
        g.lineStyle();
    // The meaning of args depends on the geometry: x, y, width and height for a rectangle, centre
    // and radius for a circle. Polygons and paths do not use it here and take points or path
    // instead.
    const auto& a = item.args;
    switch (item.geometry) {
    case DrawItem::Geometry::Rect: g.drawRect(a[0], a[1], a[2], a[3]); break;
    // The description holds a corner radius, while the call takes the full width and height of the
    // corner ellipse, so a radius of 8 is passed as 16.
    case DrawItem::Geometry::RoundRect: g.drawRoundRect(a[0], a[1], a[2], a[3], 2 * a[4], 2 * a[4]); break;
    case DrawItem::Geometry::Circle: g.drawCircle(a[0], a[1], a[2]); break;
    case DrawItem::Geometry::Ellipse: g.drawEllipse(a[0], a[1], a[2], a[3]); break;
    case DrawItem::Geometry::Polygon:
    case DrawItem::Geometry::Path: drawPathGeometry(g, item); break;
    }
    if (item.fill) g.endFill();
    g.lineStyle();
}

// Makes a new tree on each call, so instances of one symbol share no display objects.
std::shared_ptr<Sprite> SymbolBuilder::build(const SymbolDesc& symbol) const {
    const Node& root = symbol.root;
    if (root.type == NodeType::Use) {
        // A symbol that is another symbol under a second name (an alias,
        // possibly adjusted): the other one's tree, known by this name.
        auto instance = buildUse(root);
        // With a chain of aliases the innermost name is set first and each outer call overwrites
        // it, so the name asked for remains. A null instance passes through both casts as null and
        // is returned as it is.
        if (auto* s = dynamic_cast<SymbolSprite*>(instance.get())) s->symbol_ = symbol.name;
        if (auto* c = dynamic_cast<SymbolClip*>(instance.get())) c->symbol_ = symbol.name;
        return instance;
    }
    std::shared_ptr<Sprite> instance;
    if (root.type == NodeType::Clip)
        instance = std::make_shared<SymbolClip>(symbol.name);
    else
        instance = std::make_shared<SymbolSprite>(symbol.name);
    // The settings of the root node are applied here, before any use of this symbol adds its own.
    fillContainer(*instance, root);
    return instance;
}

void SymbolBuilder::fillContainer(Sprite& s, const Node& node) const {
    applyCommon(s, node);
    drawAll(s.graphics(), node.draw);
    // Decided by the object and not by the node's type. A clip keeps its content in
    // node.clip.parts, so the loop over children below is for sprites.
    if (auto* clip = dynamic_cast<MovieClip*>(&s)) {
        buildClip(*clip, node.clip);
        return;
    }
    // Children are added in list order, which stacks later ones above earlier ones. A child that
    // could not be built is left out, and the rest still appear.
    for (const auto& child : node.children)
        if (auto c = buildNode(child)) s.addChild(c);
}

// Gives null for a name the library does not hold, which callers must expect. Otherwise the
// symbol's own settings are in place when build() returns, and those of the use then go over them.
std::shared_ptr<Sprite> SymbolBuilder::buildUse(const Node& node) const {
    const SymbolDesc* used = library_.find(node.use);
    if (!used) return nullptr;
    auto instance = build(*used);
    if (instance) applyCommon(*instance, node);
    return instance;
}

std::shared_ptr<DisplayObject> SymbolBuilder::buildNode(const Node& node) const {
    switch (node.type) {
    case NodeType::Use: return buildUse(node);
    case NodeType::Sprite: {
        auto s = std::make_shared<Sprite>();
        fillContainer(*s, node);
        return s;
    }
    case NodeType::Clip: {
        auto clip = std::make_shared<MovieClip>();
        fillContainer(*clip, node);
        return clip;
    }
    case NodeType::Shape: {
        // A Shape is not a Sprite, so it cannot go through fillContainer() and has its settings
        // and art applied here.
        auto s = std::make_shared<Shape>();
        applyCommon(*s, node);
        drawAll(s->graphics(), node.draw);
        return s;
    }
    case NodeType::Text: {
        auto tf = std::make_shared<TextField>();
        applyCommon(*tf, node);
        fillText(*tf, node.text);
        return tf;
    }
    case NodeType::Bitmap: {
        // pictures_ is optional. Without it the Bitmap is still created, with no picture, so its
        // name, position and place in the stacking are kept.
        auto b = std::make_shared<Bitmap>(pictures_ ? pictures_(node) : nullptr, node.bitmap.smoothing);
        applyCommon(*b, node);
        return b;
    }
    }
    return nullptr;
}

// Builds each part once and spreads it over the timeline, instead of building the content of every
// frame anew. Frame numbers count from 1 throughout.
void SymbolBuilder::buildClip(MovieClip& clip, const ClipDesc& desc) const {
    clip.setTotalFrames(desc.totalFrames);
    // Which frames show each part; a part shown on separate runs of frames
    // gets one placement per run, and stays one object throughout.
    std::vector<std::vector<bool>> shownOn(desc.parts.size(), std::vector<bool>(desc.totalFrames + 2, false));
    // Works on single frames, so neighbouring entries merge by themselves: a part shown by an
    // entry for frames 1 to 3 and by the next for 4 to 5 is marked on 1 to 5 without a gap.
    for (const auto& frame : desc.frames)
        for (std::size_t part : frame.show)
            for (int f = frame.first; f < frame.first + frame.duration; ++f) shownOn[part][f] = true;
    // Parts are placed in their order in the list, the same order that readClip() sorts each
    // frame's children into.
    for (std::size_t i = 0; i < desc.parts.size(); ++i) {
        auto child = buildNode(desc.parts[i]);
        if (!child) continue;
        // Finds the runs of marked frames. A part shown on frames 1 to 3 and 6 to 8 gets two
        // placements, (1, 3) and (6, 8), both with the same child.
        for (int f = 1; f <= desc.totalFrames; ++f) {
            if (!shownOn[i][f]) continue;
            // Each row has totalFrames + 2 entries. The last one, at totalFrames + 1, is not
            // marked by any frame, so looking at last + 1 stays inside the row and ends a run that
            // reaches the final frame.
            int last = f;
            while (shownOn[i][last + 1]) ++last;
            clip.placeChild(child, f, last);
            // Skips the run just placed. The loop then steps to the frame after it, which is known
            // to be unmarked.
            f = last;
        }
    }
    // A stop on frame 1 keeps the clip from being started at all, rather than starting it and
    // waiting for the frame's script to halt it.
    bool stopsOnFirst = false;
    for (const auto& frame : desc.frames) {
        // Label and stop belong to the first frame of an entry. One that covers frames 4 to 8
        // halts on 4, not on 8.
        if (!frame.label.empty()) clip.addFrameLabel(frame.label, frame.first);
        if (frame.stop) {
            if (frame.first == 1) stopsOnFirst = true;
            // A plain pointer on purpose: a shared one held by the clip's own script would keep
            // the clip alive forever.
            MovieClip* self = &clip;  // the script lives in the clip, so the clip outlives it
            clip.addFrameScript(frame.first, [self] { self->stop(); });
        }
    }
    // Playback is decided last, when all parts, labels and scripts are in place.
    if (desc.autoPlay && !stopsOnFirst)
        clip.play();
    else
        clip.stop();
}

} // namespace rt::skins
