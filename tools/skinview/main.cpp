// skinview: renders a symbol of a symbol library to PNG, for reviewing art.
//
//   skinview LIBRARY.skin SYMBOL OUT.png [--scale S] [--frame LABEL]
//            [--state NAME] [--background #RRGGBB] [--margin M] [--app DIR]
//   skinview LIBRARY.skin --list
//
// --frame moves the symbol (when it is a clip) and every clip inside it
// that has the label to that frame. --state shows one state child of a
// four-state button skin (skinOff, skinOver, skinDown, skinDisabled) and
// hides the other three, as the button does. Pictures of the library must lie inside
// the application folder, which is the library's own folder unless --app
// names another.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/MovieClip.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "runtime/skins/SymbolBuilder.hpp"
#include "runtime/skins/SymbolLibrary.hpp"
#include "runtime/skins/SymbolRender.hpp"
#include "tools/common/Usage.hpp"

namespace {

constexpr const char* kSynopsis =
    "skinview LIBRARY.skin SYMBOL OUT.png [--scale S] [--frame LABEL] [--state NAME] [--background #RRGGBB] "
    "[--margin M] [--app DIR] | skinview LIBRARY.skin --list";
constexpr const char* kHelp =
    "usage: skinview LIBRARY.skin SYMBOL OUT.png [--scale S] [--frame LABEL] [--state NAME]\n"
    "                [--background #RRGGBB] [--margin M] [--app DIR]\n"
    "       skinview LIBRARY.skin --list\n";

int usage(const std::string& why) { return tools::badUsage("skinview", why, kSynopsis); }

// Accepts the text only when strtod consumes all of it. Empty text leaves end at the start and
// "2x" leaves it at the x, so both give an empty result.
std::optional<double> number(const std::string& s) {
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0') return std::nullopt;
    return v;
}

// Moves every clip in the tree that has the label; the count of clips moved.
int gotoFrame(rt::DisplayObject& o, const std::string& label) {
    // The object itself moves first, then its children are visited, so the walk covers the
    // children present after the move. Objects that are not clips add nothing to the count but are
    // still searched.
    int moved = 0;
    if (auto* clip = dynamic_cast<rt::MovieClip*>(&o)) moved += clip->gotoAndStop(label) ? 1 : 0;
    // Walks a copy of the child list, so a move that changes the list cannot upset the iteration.
    if (auto* c = o.asContainer())
        for (const auto& child : std::vector(c->children())) moved += gotoFrame(*child, label);
    return moved;
}

const char* const kStates[] = {"skinOff", "skinOver", "skinDown", "skinDisabled"};

// Looks for the wanted child before changing anything, so a false result leaves the skin as it
// was. For "skinOver" that child becomes visible and the other three are hidden; states the skin
// lacks are skipped.
bool showState(rt::DisplayObjectContainer& skin, const std::string& state) {
    if (!skin.getChildByName(state)) return false;
    for (const char* name : kStates)
        if (auto* child = skin.getChildByName(name)) child->setVisible(name == state);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (tools::asksForHelp(argc, argv)) return tools::printHelp(kHelp);
    if (tools::asksForVersion(argc, argv)) return tools::printVersion("skinview");
    std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<std::string> positional;
    rt::skins::SnapshotOptions options;
    std::optional<std::string> frame;
    std::optional<std::string> state;
    std::optional<std::filesystem::path> app;
    bool list = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that needs a value but comes last fails its own branch and ends in the unknown
        // option message.
        const bool hasValue = i + 1 < args.size();
        if (a == "--list") {
            list = true;
        } else if ((a == "--scale" || a == "--margin") && hasValue) {
            // The reference a still names the option after i moves on, because args itself does
            // not change. The message and the choice of target below rely on that.
            const auto v = number(args[++i]);
            // Scale must be above 0 and at most 64, while margin may be 0: "--margin 0" passes and
            // "--scale 0" is refused.
            if (!v || *v < 0 || (a == "--scale" && (*v <= 0 || *v > 64))) {
                std::fprintf(stderr, "skinview: bad value for %s\n", a.c_str());
                return 2;
            }
            (a == "--scale" ? options.scale : options.margin) = *v;
        } else if (a == "--frame" && hasValue) {
            frame = args[++i];
        } else if (a == "--state" && hasValue) {
            state = args[++i];
        } else if (a == "--background" && hasValue) {
            // An unreadable colour gives an empty result, which is refused here so that it is not
            // mistaken for no background having been asked for.
            options.background = rt::skins::parseColorText(args[++i]);
            if (!options.background) {
                std::fprintf(stderr, "skinview: the background is a colour such as #0B1A4A\n");
                return 2;
            }
        } else if (a == "--app" && hasValue) {
            app = args[++i];
        } else if (a.starts_with("--")) {
            return usage("unknown option " + a);
        } else {
            positional.push_back(a);
        }
    }
    // A listing takes the library alone; a rendering takes exactly library, symbol and output, in
    // that order.
    if (positional.empty() || (list ? positional.size() != 1 : positional.size() != 3))
        return usage(list ? "--list takes one skin file" : "a skin file, a symbol and an output file are needed");

    const std::filesystem::path libraryPath = positional[0];
    // A bare file name such as "art.skin" has an empty parent path, so the current folder stands
    // in for it. The folder is set before loading so that it is in force when the library's
    // pictures are looked up.
    auto folder = libraryPath.parent_path();
    rt::fs::setAppFolder(app ? *app : folder.empty() ? std::filesystem::path(".") : folder);

    auto loaded = rt::skins::SymbolLibrary::loadFile(libraryPath);
    if (!loaded) {
        std::fprintf(stderr, "skinview: %s\n", loaded.error().describe().c_str());
        return 1;
    }
    // Refers to the library held by the load result, so loaded must stay alive for the rest of the
    // function.
    const auto& library = *loaded.value();

    // Each symbol is built to measure it, then printed as name, class and size separated by tabs.
    // No image is written.
    if (list) {
        for (const auto& name : library.symbolNames()) {
            auto instance = library.instantiate(name);
            const rt::Rect b = rt::skins::visualBounds(*instance);
            std::printf("%s\t%s\t%gx%g\n", name.c_str(), instance->className().c_str(), b.width, b.height);
        }
        return 0;
    }

    const std::string& symbol = positional[1];
    auto instance = library.instantiate(symbol);
    if (!instance) {
        std::fprintf(stderr, "skinview: %s has no symbol \"%s\" (try --list)\n", library.fileName().c_str(),
                     symbol.c_str());
        return 1;
    }
    // Comes before --state, so the state child is looked up in the tree as it stands after the
    // move. One clip with the label is enough; only a count of zero is an error.
    if (frame && gotoFrame(*instance, *frame) == 0) {
        std::fprintf(stderr, "skinview: no clip in \"%s\" has the frame label \"%s\"\n", symbol.c_str(),
                     frame->c_str());
        return 1;
    }
    if (state && !showState(*instance, *state)) {
        std::fprintf(stderr, "skinview: \"%s\" has no state child \"%s\"\n", symbol.c_str(), state->c_str());
        return 1;
    }
    // A width of zero means there is nothing to draw, and it is caught before saving so that no
    // empty picture is written.
    auto image = rt::skins::snapshot(*instance, options);
    if (image->width() == 0) {
        std::fprintf(stderr, "skinview: \"%s\" draws nothing\n", symbol.c_str());
        return 1;
    }
    if (const auto saved = rt::savePng(*image, positional[2]); !saved) {
        std::fprintf(stderr, "skinview: %s\n", saved.error().describe().c_str());
        return 1;
    }
    // Reports the size of the finished image in pixels, not the symbol's own bounds as --list
    // does.
    std::printf("%s: %dx%d\n", positional[2].c_str(), image->width(), image->height());
    return 0;
}
