// Symbol libraries: nodes (display objects, text, clips, uses), the checks
// of uses across symbols, and the whole library.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>

#include "runtime/data/Base64.hpp"
#include "runtime/data/NumberText.hpp"
#include "runtime/skins/SkinReading.hpp"

namespace rt::skins::reading {

// --- nodes -----------------------------------------------------------------------------

TextFormat readTextFormat(const Json& v, const std::string& where) {
    // Every typed call on f marks its key as taken, and finish() rejects what is left. A key that
    // is absent gives an empty optional, so "not given" stays distinct from a given 0 or false.
    Fields f(v, where, "a text format");
    TextFormat t;
    if (auto font = f.string("font")) {
        if (font->empty()) fail(f.at("font"), "the font name is empty");
        t.font = *font;
    }
    // Both bounds are allowed values: 1 and 1000 pass, while 0 or 1000.5 stops the reading with
    // the permitted range in the message.
    t.size = f.number("size", 1, 1000);
    t.color = f.color("color");
    t.bold = f.boolean("bold");
    t.italic = f.boolean("italic");
    t.underline = f.boolean("underline");
    t.kerning = f.boolean("kerning");
    t.letterSpacing = f.number("letterSpacing", -100, 100);
    t.leading = f.number("leading", -100, 1000);
    t.leftMargin = f.number("leftMargin", 0, 10000);
    t.rightMargin = f.number("rightMargin", 0, 10000);
    t.indent = f.number("indent", -10000, 10000);
    if (const Json* a = f.get("align"))
        t.align = toChoice<TextAlign>(*a, f.at("align"),
                                      {{"left", TextAlign::Left},
                                       {"center", TextAlign::Center},
                                       {"right", TextAlign::Right},
                                       {"justify", TextAlign::Justify}});
    // Has to come after the last read. A field taken below this call would already have been
    // reported as unknown.
    f.finish();
    return t;
}

namespace {

// Turns the JSON of one symbol into a tree of Node values. It keeps no state between calls, so one
// Reader serves all symbols; clips and sprites recurse through readNode(), and whatever a clip
// must remember lives in the locals of readClip().
class Reader {
public:
    // Settles the type first, since both the set of allowed fields and the wording of messages
    // depend on it. The id pointer is passed by readClip() for the children of frames. Elsewhere
    // it is null, "id" is then not taken, and finish() reports it as an unknown field.
    Node readNode(const Json& v, const std::string& where, std::string* id = nullptr) {
        if (!v.is_object()) fail(where, std::string("expected a node (an object), found ") + kindOf(v));
        Node node;
        // Kept in the node because UseCheck runs after the JSON has been walked and still has to
        // name the place of a bad use.
        node.where = where;
        // An explicit "type" wins over the presence of "use". A node with type "sprite" and a
        // "use" is read as a sprite, and the untaken "use" is then reported by finish().
        if (const auto it = v.find("type"); it != v.end()) {
            node.type = toChoice<NodeType>(*it, member(where, "type"),
                                           {{"sprite", NodeType::Sprite},
                                            {"container", NodeType::Sprite},
                                            {"shape", NodeType::Shape},
                                            {"bitmap", NodeType::Bitmap},
                                            {"text", NodeType::Text},
                                            {"clip", NodeType::Clip},
                                            {"use", NodeType::Use}});
        } else if (v.contains("use")) {
            node.type = NodeType::Use;
        } else {
            fail(where, "a node needs a \"type\" (sprite, shape, bitmap, text, clip or use) or a \"use\"");
        }
        Fields f(v, where, std::string("a ") + nodeTypeName(node.type));
        // The type was looked up on the raw object above, before f existed. This call is there to
        // mark the key as taken; without it finish() would reject "type" itself.
        f.get("type");
        if (id) {
            if (auto s = f.string("id")) {
                if (s->empty()) fail(f.at("id"), "the id is empty");
                *id = *s;
            }
        }
        // Needs node.type to be set already, because the type decides which of the mouse fields
        // are read.
        readCommon(f, node);
        switch (node.type) {
        case NodeType::Sprite: {
            node.draw = readDraw(f);
            if (const Json* c = f.get("children")) {
                const std::string at = f.at("children");
                requireArray(*c, at);
                // Children are read depth first, and the path grows with each level, as in
                // symbols["X"].children[2].children[0].
                for (std::size_t i = 0; i < c->size(); ++i) node.children.push_back(readNode((*c)[i], element(at, i)));
            }
            break;
        }
        case NodeType::Shape:
            node.draw = readDraw(f);
            break;
        case NodeType::Clip:
            node.draw = readDraw(f);
            readClip(f, node.clip);
            break;
        case NodeType::Text:
            readText(f, node.text);
            break;
        case NodeType::Bitmap:
            readBitmap(f, node.bitmap);
            break;
        // Stores just the name. Whether the symbol exists is left to UseCheck, so a symbol may use
        // one that is read later.
        case NodeType::Use: {
            node.use = toString(f.require("use"), f.at("use"));
            if (node.use.empty()) fail(f.at("use"), "the symbol name is empty");
            break;
        }
        }
        f.finish();
        return node;
    }

private:
    // A type refused here leaves "mouseEnabled" untaken, so writing it on a shape or a bitmap ends
    // as an unknown field instead of being silently ignored.
    static bool interactive(NodeType t) { return t != NodeType::Shape && t != NodeType::Bitmap; }
    // A text takes "mouseEnabled" but not "mouseChildren". A use counts as a container because
    // readLibrary() accepts nothing but a sprite, a clip or another use as a symbol's root.
    static bool container(NodeType t) { return t == NodeType::Sprite || t == NodeType::Clip || t == NodeType::Use; }

    // Leaves absent settings empty instead of filling in defaults. The builder applies a use's
    // settings on top of the used symbol's own, so a default written here would overwrite what
    // that symbol had set.
    void readCommon(Fields& f, Node& n) {
        n.name = f.string("name");
        n.x = f.number("x");
        n.y = f.number("y");
        n.scaleX = f.number("scaleX");
        n.scaleY = f.number("scaleY");
        n.rotation = f.number("rotation");
        n.alpha = f.number("alpha", 0, 1);
        n.visible = f.boolean("visible");
        n.cacheAsBitmap = f.boolean("cacheAsBitmap");
        if (interactive(n.type)) n.mouseEnabled = f.boolean("mouseEnabled");
        if (container(n.type)) n.mouseChildren = f.boolean("mouseChildren");
        // An empty list is not the same as no list: "filters": [] stores an empty FilterList,
        // which on a use replaces the filters of the used symbol, while a missing key leaves them
        // alone.
        if (const Json* list = f.get("filters")) {
            const std::string at = f.at("filters");
            requireArray(*list, at);
            FilterList filters;
            for (std::size_t i = 0; i < list->size(); ++i) filters.push_back(readFilter((*list)[i], element(at, i)));
            n.filters = std::move(filters);
        }
        if (const Json* ct = f.get("colorTransform")) n.colorTransform = readColorTransform(*ct, f.at("colorTransform"));
    }

    void readText(Fields& f, TextDesc& t) {
        // has() does not mark a key as taken; the string() calls below do. They can be
        // dereferenced without a test because the key is known to exist, and a value of the wrong
        // kind has thrown by then.
        const bool plain = f.has("text"), html = f.has("htmlText");
        if (plain && html) fail(f.where(), "a text has \"text\" or \"htmlText\", not both");
        if (plain) t.text = *f.string("text");
        if (html) {
            t.text = *f.string("htmlText");
            t.html = true;
        }
        if (const Json* fmt = f.get("format")) t.format = readTextFormat(*fmt, f.at("format"));
        t.width = f.number("width", 0, 100000);
        t.height = f.number("height", 0, 100000);
        if (const Json* a = f.get("autoSize"))
            t.autoSize = toChoice<TextAutoSize>(*a, f.at("autoSize"),
                                                {{"none", TextAutoSize::None},
                                                 {"left", TextAutoSize::Left},
                                                 {"center", TextAutoSize::Center},
                                                 {"right", TextAutoSize::Right}});
        // This form of boolean() writes to its target when the key exists, so a missing key keeps
        // the default that TextDesc was created with.
        f.boolean("wordWrap", t.wordWrap);
        f.boolean("multiline", t.multiline);
        f.boolean("embedFonts", t.embedFonts);
        f.boolean("selectable", t.selectable);
    }

    void readBitmap(Fields& f, BitmapDesc& b) {
        // The two flags are equal when both keys are given and also when neither is, so the one
        // comparison catches both mistakes.
        const bool src = f.has("src"), data = f.has("data");
        if (src == data) fail(f.where(), "a bitmap needs either \"src\" (a picture file) or \"data\" (base64), not both");
        if (src) {
            b.src = *f.string("src");
            if (b.src.empty()) fail(f.at("src"), "the picture path is empty");
        } else {
            // A view into the string held by the JSON value, so stripping the header copies
            // nothing. It must not outlive that value.
            std::string_view text = toString(*f.get("data"), f.at("data"));
            // A data URL's header may stay in front of the base64 text.
            if (text.starts_with("data:")) {
                // The search for ";base64" stops at the comma so that the payload cannot satisfy
                // it. In "data:image/png;base64,AAAA" the comma is at index 21, and 22 characters
                // are removed, leaving "AAAA".
                const auto comma = text.find(',');
                if (comma == std::string_view::npos || text.substr(0, comma).find(";base64") == std::string_view::npos)
                    fail(f.at("data"), "a data URL here must be base64 (data:image/png;base64,...)");
                text.remove_prefix(comma + 1);
            }
            auto bytes = rt::base64::decode(text);
            // A payload that decodes to no bytes is refused along with malformed text, so b.data
            // is not empty when "data" was given.
            if (!bytes || bytes->empty()) fail(f.at("data"), "the embedded picture is not valid base64");
            b.data = std::move(*bytes);
        }
        f.boolean("smoothing", b.smoothing);
    }

    // Works in three passes. The first reads the frames, turns each object child into a part and
    // sets text children aside as references; the second resolves those references; the third
    // sorts and checks each frame's list. Resolving late lets a frame name a child that is
    // declared in a later frame.
    void readClip(Fields& f, ClipDesc& clip) {
        f.boolean("autoPlay", clip.autoPlay);
        const std::string at = f.at("frames");
        const Json& frames = requireArray(f.require("frames"), at);
        if (frames.empty()) fail(at, "a clip needs at least one frame");

        // Maps an id to its index in clip.parts. The map is local to this call, so ids are unique
        // within one clip, and a nested clip may use the same ids again.
        std::map<std::string, std::size_t> ids;
        // A child given by id, waiting for all frames to be read. It keeps its own path so that an
        // unknown id can still be reported at the place where it was written.
        struct Ref {
            std::size_t frame;
            std::string id;
            std::string where;
        };
        std::vector<Ref> refs;
        std::set<std::string> labels;
        // Number of the next free frame, counted from 1. Durations 5, 1 and 10 give first frames
        // 1, 6 and 7, and next ends at 17, which makes 16 frames in total.
        int next = 1;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            Fields ff(frames[i], element(at, i), "a frame");
            FrameDesc frame;
            frame.first = next;
            // Empty labels are exempt from the duplicate check, since the builder treats an empty
            // label as no label at all.
            if (auto label = ff.string("label")) {
                if (!label->empty() && !labels.insert(*label).second)
                    fail(ff.at("label"), "the label " + inQuotes(*label) + " is on an earlier frame already");
                frame.label = *label;
            }
            // Bounding each duration by kMaxFrames matters for the sum too: next - 1 is at most
            // kMaxFrames before the addition, so it can reach no more than twice that before the
            // check below stops it.
            if (const Json* d = ff.get("duration")) frame.duration = toInt(*d, ff.at("duration"), 1, kMaxFrames);
            ff.boolean("stop", frame.stop);
            next += frame.duration;
            if (next - 1 > kMaxFrames) fail(ff.where(), "a clip has at most " + std::to_string(kMaxFrames) + " frames");
            if (const Json* children = ff.get("children")) {
                const std::string cat = ff.at("children");
                requireArray(*children, cat);
                for (std::size_t k = 0; k < children->size(); ++k) {
                    const Json& c = (*children)[k];
                    const std::string where = element(cat, k);
                    // A text names an existing child by id, while an object declares a new one.
                    // This is how one display object stays on across several frames without being
                    // described again.
                    if (c.is_string()) {
                        refs.push_back(Ref{i, c.get<std::string>(), where});
                        continue;
                    }
                    std::string id;
                    // The part is stored as an index, not as a pointer, because parts grows with
                    // later children and may move its elements.
                    clip.parts.push_back(readNode(c, where, &id));
                    const std::size_t part = clip.parts.size() - 1;
                    // A child without an id is fine, but no other frame can refer to it.
                    if (!id.empty() && !ids.emplace(id, part).second)
                        fail(member(where, "id"), "the id " + inQuotes(id) + " is used by another child of this clip");
                    frame.show.push_back(part);
                }
            }
            ff.finish();
            clip.frames.push_back(std::move(frame));
        }
        clip.totalFrames = next - 1;
        // ref.frame can index clip.frames directly, because the first pass appended exactly one
        // entry for each JSON frame.
        for (const auto& ref : refs) {
            const auto it = ids.find(ref.id);
            if (it == ids.end()) fail(ref.where, "no child of this clip has the id " + inQuotes(ref.id));
            clip.frames[ref.frame].show.push_back(it->second);
        }
        // Sorting puts equal indexes side by side, so {3, 0, 3} becomes {0, 3, 3} and is refused.
        // That happens when a frame names an id twice, or declares a child and also names it.
        for (auto& frame : clip.frames) {
            auto sorted = frame.show;
            std::sort(sorted.begin(), sorted.end());
            if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
                fail(at, "a frame lists the same child twice");
            frame.show = std::move(sorted);  // stacking follows the parts' order
        }
    }
};

// Checks every "use" of the library: the symbol exists, no symbol uses
// itself, nesting stays within kMaxUseDepth and no instance grows past
// kMaxNodesPerSymbol nodes. Fills SymbolDesc::nodeCount.
class UseCheck {
public:
    // Symbols are tracked by their index in lib.symbols, so that list must not change while the
    // check runs. The sized vectors start out zeroed, which means Unvisited and depth 0.
    explicit UseCheck(LibraryDesc& lib) : lib_(lib), state_(lib.symbols.size()), depth_(lib.symbols.size()) {
        for (std::size_t i = 0; i < lib.symbols.size(); ++i) index_.emplace(lib.symbols[i].name, i);
    }

    // Starts from every symbol, not just from those that no other uses, because symbols in a
    // circle would otherwise have no starting point.
    void run() {
        for (std::size_t i = 0; i < lib_.symbols.size(); ++i) visit(i);
    }

private:
    // Visiting means that the symbol is on path_ right now. Meeting such a symbol again proves a
    // circle, while meeting a Done one is ordinary reuse.
    enum State { Unvisited, Visiting, Done };

    // Depth-first walk that handles each symbol once. The results of a Done symbol are reused, so
    // one that is used a hundred times is still counted a single time.
    void visit(std::size_t i) {
        if (state_[i] == Done) return;
        state_[i] = Visiting;
        path_.push_back(i);
        // Longest chain of uses below this symbol. If A uses B and B uses C, then C gets 0, B gets
        // 1 and A gets 2.
        int depth = 0;
        auto& sym = lib_.symbols[i];
        sym.nodeCount = count(sym.root, depth, sym.name);
        depth_[i] = depth;
        path_.pop_back();
        state_[i] = Done;
    }

    // Returns the number of display objects that the node expands to, and raises depth to the
    // longest chain of uses found under it.
    std::size_t count(const Node& n, int& depth, const std::string& symbol) {
        std::size_t c = 1;
        if (n.type == NodeType::Use) {
            const auto it = index_.find(n.use);
            if (it == index_.end()) fail(n.where, "uses " + inQuotes(n.use) + ", which this library does not define");
            const std::size_t j = it->second;
            if (state_[j] == Visiting) {
                std::string cycle;
                // Begins at the first meeting with the repeated symbol and leaves out what merely
                // led there. With X using A, A using B and B using A, the message shows A -> B ->
                // A.
                const auto from = std::find(path_.begin(), path_.end(), j);
                for (auto k = from; k != path_.end(); ++k) cycle += lib_.symbols[*k].name + " -> ";
                fail(n.where, "symbols use each other in a circle: " + cycle + n.use);
            }
            // Has to finish before depth_[j] and nodeCount are read, since visit() is what fills
            // them.
            visit(j);
            if (depth_[j] + 1 > kMaxUseDepth)
                fail(n.where, "symbols nest deeper than " + std::to_string(kMaxUseDepth) + " uses");
            depth = std::max(depth, depth_[j] + 1);
            // Replaces the 1 instead of adding to it, because nodeCount already includes the root.
            // A sprite with two uses of a 5-node symbol counts 1 + 5 + 5 = 11.
            c = lib_.symbols[j].nodeCount;  // the use becomes the used symbol's root
        }
        // Tested after each child so that the total stops near the limit. Symbols that each use
        // the one before twice double in size at every step, and a check at the end would come
        // after the sum had grown out of hand.
        auto add = [&](const Node& child) {
            c += count(child, depth, symbol);
            if (c > kMaxNodesPerSymbol)
                fail(n.where, "an instance of " + inQuotes(symbol) + " would have more than " +
                                  std::to_string(kMaxNodesPerSymbol) + " display objects");
        };
        for (const auto& child : n.children) add(child);
        // Parts count even when they share no frame, since the builder creates each of them when
        // the clip is built.
        for (const auto& part : n.clip.parts) add(part);
        return c;
    }

    LibraryDesc& lib_;
    std::map<std::string, std::size_t, std::less<>> index_;
    std::vector<State> state_;
    std::vector<int> depth_;
    std::vector<std::size_t> path_;
};

} // namespace

// Checks the version before any other field, so a file in a newer format is reported as such and
// not as having unknown fields.
LibraryDesc readLibrary(const Json& top) {
    Fields f(top, "", "a symbol library");
    LibraryDesc lib;
    const Json* version = f.get("version");
    if (!version) fail("", "missing \"version\" (this reader understands version " + std::to_string(kFormatVersion) + ")");
    // Judged as a double, so 1.0 is accepted as 1, while 1.5, 0 and texts are refused.
    if (!version->is_number() || version->get<double>() != std::floor(version->get<double>()) ||
        version->get<double>() < 1)
        fail("version", "expected a whole number");
    if (version->get<double>() > kFormatVersion)
        // Shown as the number it is: a huge one has no integer of its size.
        fail("version", "version " + rt::numberToString(version->get<double>()) +
                            " is newer than this reader understands (" + std::to_string(kFormatVersion) + ")");
    // The checks above leave a whole number from 1 to kFormatVersion, so the conversion to int
    // loses nothing.
    lib.version = version->get<int>();
    if (auto name = f.string("name")) lib.name = *name;
    const Json& symbols = f.require("symbols");
    if (!symbols.is_object()) fail("symbols", std::string("expected an object of named symbols, found ") + kindOf(symbols));
    Reader reader;
    for (const auto& [name, value] : symbols.items()) {
        const std::string where = "symbols[" + inQuotes(name) + "]";
        if (name.empty()) fail(where, "a symbol needs a name");
        SymbolDesc sym;
        sym.name = name;
        sym.root = reader.readNode(value, where);
        // SymbolBuilder::build() hands out a Sprite, which a shape, a text or a bitmap could not
        // provide.
        if (sym.root.type != NodeType::Sprite && sym.root.type != NodeType::Clip && sym.root.type != NodeType::Use)
            fail(where, std::string("a symbol is a sprite, a clip or a use; put this ") + nodeTypeName(sym.root.type) +
                            " into a sprite's children");
        lib.symbols.push_back(std::move(sym));
    }
    f.finish();
    // Runs once all symbols are in place, because uses may point forward as well as back, and it
    // writes nodeCount into the finished list.
    UseCheck(lib).run();
    return lib;
}

} // namespace rt::skins::reading
