// Loading symbol libraries, building instances, labelled frames, pixels of
// what they draw, pictures and the class registry.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/skins/SymbolBuilder.hpp"
#include "runtime/skins/SymbolLibrary.hpp"
#include "runtime/skins/SymbolRender.hpp"
#include "runtime/text/TextField.hpp"

namespace {

namespace stdfs = std::filesystem;
using rt::skins::SymbolLibrary;

// The build supplies this path through a macro. It serves as the application folder, as the base
// folder for libraries loaded from text, and as the source of the pictures the fixture below
// copies.
const stdfs::path kFixtures = SKINS_FIXTURES;

// Snapshots cut exactly to what an object covers.
rt::skins::SnapshotOptions tight() {
    // With no margin, the image's first pixel sits at the top left of the covered area, so a test
    // can turn art coordinates into pixel coordinates by subtracting the reported origin.
    rt::skins::SnapshotOptions o;
    o.margin = 0;
    return o;
}

// The application folder is set before loading because the loader refuses pictures from outside
// it. A failed load records a non-fatal failure and returns null, so callers assert on the pointer
// before using it.
SymbolLibrary::Ptr loadSample() {
    rt::fs::setAppFolder(kFixtures);
    auto lib = SymbolLibrary::loadFile(kFixtures / "sample.skin");
    EXPECT_TRUE(lib.ok()) << lib.error().describe();
    return lib.ok() ? lib.value() : nullptr;
}

// Loads a library written inside a test. The name "test.skin" is what errors would report, and the
// fixtures folder is where relative picture paths would be looked up. Like loadSample, it returns
// null after a failed load.
SymbolLibrary::Ptr loadText(const std::string& text) {
    auto lib = SymbolLibrary::load(text, kFixtures, "test.skin");
    EXPECT_TRUE(lib.ok()) << lib.error().describe();
    return lib.ok() ? lib.value() : nullptr;
}

// The order is free, but "skinOff" is special: it is the one state a fresh button shows.
const char* const kStates[] = {"skinOff", "skinOver", "skinDown", "skinDisabled"};
const char* const kParts[] = {"fill", "bevelLight", "bevelDark", "outline"};

// Runs the same checks on two symbol names, so both must give a complete button, and the instance
// must report the name it was asked for.
TEST(SymbolLibrary, FourStateButtonHasItsStatesPartsAndLabel) {
    auto lib = loadSample();
    ASSERT_TRUE(lib);
    for (const char* symbol : {"StandardButton.Skin", "Skin"}) {
        SCOPED_TRACE(symbol);
        auto skin = lib->instantiate(symbol);
        ASSERT_TRUE(skin);
        EXPECT_EQ(rt::skins::symbolNameOf(*skin), symbol);
        for (const char* state : kStates) {
            auto* s = skin->findByPath(state);
            ASSERT_NE(s, nullptr) << state;
            // The comparison yields true for "skinOff" and false for the other three, so this one
            // line checks both the shown state and the hidden ones.
            EXPECT_EQ(s->visible(), std::string(state) == "skinOff");
            for (const char* part : kParts)
                EXPECT_NE(skin->findByPath(std::string(state) + "." + part), nullptr) << state << "." << part;
        }
        auto* label = skin->findAs<rt::TextField>("labelText");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "PLAY");
        EXPECT_EQ(label->defaultTextFormat().font, "Impact");
        EXPECT_EQ(label->defaultTextFormat().size, 28);
        EXPECT_EQ(label->defaultTextFormat().align, rt::TextAlign::Center);
        EXPECT_EQ(label->boxWidth(), 200);
        EXPECT_FALSE(label->mouseEnabled());
        EXPECT_FALSE(label->selectable());
        // A fatal check, because indexing an empty filter list on the next line would be
        // undefined. std::get then throws if the first filter is of another kind.
        ASSERT_EQ(label->filters().size(), 1u);
        EXPECT_EQ(std::get<rt::DropShadowFilter>(label->filters()[0]).color, 0x6A2A00u);
    }
}

// Changes one copy in three ways (colour, visibility, text) and looks for traces in a copy made
// before the change and in one made after it. The first would reveal shared children, the second a
// damaged template.
TEST(SymbolLibrary, EveryInstanceIsANewIndependentTree) {
    auto lib = loadSample();
    ASSERT_TRUE(lib);
    auto a = lib->instantiate("StandardButton.Skin");
    auto b = lib->instantiate("StandardButton.Skin");
    ASSERT_TRUE(a && b);
    ASSERT_NE(a, b);
    EXPECT_NE(a->findByPath("skinOff.fill"), b->findByPath("skinOff.fill"));

    a->findByPath("skinOff.fill")->setColorTransform(rt::ColorTransform::tint(0x00FF00));
    a->findByPath("skinOver")->setVisible(true);
    a->findAs<rt::TextField>("labelText")->setText("GO");
    EXPECT_TRUE(b->findByPath("skinOff.fill")->colorTransform().isIdentity());
    EXPECT_FALSE(b->findByPath("skinOver")->visible());
    EXPECT_EQ(b->findAs<rt::TextField>("labelText")->text(), "PLAY");
    // A third instance still starts from the art.
    auto c = lib->instantiate("StandardButton.Skin");
    EXPECT_EQ(c->findAs<rt::TextField>("labelText")->text(), "PLAY");
}

TEST(SymbolLibrary, UsesBuildTheOtherSymbolWithTheirOwnPlacement) {
    auto lib = loadSample();
    ASSERT_TRUE(lib);
    auto box = lib->instantiate("messageBox_Mobile");
    ASSERT_TRUE(box);
    // The path goes through the use into the parts of the used symbol, which shows that the whole
    // button was built there and not an empty holder.
    EXPECT_NE(box->findByPath("okButton.skinDown.bevelDark"), nullptr);
    auto* ok = box->getChildByName("okButton");
    // Position belongs to the use inside the message box, while the symbol name below is still
    // that of the button it refers to. Both have to survive on the same object.
    EXPECT_EQ(ok->x(), 100);
    EXPECT_EQ(ok->y(), 180);
    EXPECT_EQ(rt::skins::symbolNameOf(*ok), "StandardButton.Skin");
    auto* star = box->getChildByName("star1");
    EXPECT_EQ(rt::skins::symbolNameOf(*star), "Icon.Star");
    EXPECT_DOUBLE_EQ(star->rotation(), -12);
    EXPECT_DOUBLE_EQ(star->scaleX(), 0.8);
    EXPECT_NE(box->getChildByName("star1"), box->getChildByName("star2"));
    // Library pictures are decoded once and shared; embedded ones work too.
    auto* b1 = box->findAs<rt::Bitmap>("bubble1");
    auto* b2 = box->findAs<rt::Bitmap>("bubble2");
    ASSERT_TRUE(b1 && b2 && b1->bitmapData());
    EXPECT_EQ(b1->bitmapData()->width(), 32);
    // Compares identity, not content: two bitmaps showing the same library picture must point to
    // one decoded image, so changing its pixels through one would show in the other.
    EXPECT_EQ(b1->bitmapData(), b2->bitmapData());
    EXPECT_TRUE(b1->smoothing());
    auto* sparkle = box->findAs<rt::Bitmap>("sparkle1.sparkle");
    ASSERT_TRUE(sparkle && sparkle->bitmapData());
    EXPECT_EQ(sparkle->bitmapData()->width(), 12);
}

TEST(SymbolLibrary, LabelledFramesShowTheirChildren) {
    auto lib = loadSample();
    ASSERT_TRUE(lib);
    // instantiate returns a more general type, so the cast doubles as the check that this symbol
    // was built as a clip. It gives null for a plain sprite.
    auto clip = std::dynamic_pointer_cast<rt::MovieClip>(lib->instantiate("PillButton.Clip"));
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(clip->currentLabel(), "up");
    EXPECT_EQ(clip->totalFrames(), 4);
    auto* panel = clip->getChildByName("mcPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(clip->findByPath("mcPanel.bevelLight"), nullptr);
    // Children of other frames are absent from the display list, not merely invisible, so looking
    // them up by name gives null.
    EXPECT_EQ(clip->getChildByName("hoverGlow"), nullptr);

    struct Case {
        const char* label;
        const char* shown;
        const char* hidden;
    };
    // The order matters. From the second case on, the hidden child is one that an earlier step had
    // shown: "down" must remove the glow of "over", "disabled" the shade of "down", and "up" the
    // veil of "disabled".
    for (const Case c : {Case{"over", "hoverGlow", "pressShade"}, Case{"down", "pressShade", "hoverGlow"},
                         Case{"disabled", "disabledVeil", "pressShade"}, Case{"up", "tfLabel", "disabledVeil"}}) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(clip->gotoAndStop(c.label));
        EXPECT_NE(clip->getChildByName(c.shown), nullptr);
        EXPECT_EQ(clip->getChildByName(c.hidden), nullptr);
        EXPECT_EQ(clip->getChildByName("mcPanel"), panel);  // one object for the whole timeline
        // The panel has to stay at the back while the children above it come and go. If it were
        // removed and added again on a frame change, it could end up on top of the label.
        EXPECT_EQ(clip->getChildIndex(panel), 0);
    }
    // The loop ended on "up", where the veil is absent, so the clip has to return to "disabled"
    // before the two depths can be compared.
    clip->gotoAndStop("disabled");
    EXPECT_GT(clip->getChildIndex(clip->getChildByName("disabledVeil")),
              clip->getChildIndex(clip->getChildByName("tfLabel")));
    // A label that does not exist is reported through the return value, not by an exception.
    EXPECT_FALSE(clip->gotoAndStop("pressed"));
}

// Steps a playing clip by hand to check durations, a stop frame and the return of a child that was
// away for a while.
TEST(SymbolLibrary, ClipsPlayStopAndBringBackChildrenOnLaterFrames) {
    // The "off" entry lasts two frames, so the timeline is 1 "on", 2 and 3 "off", 4 "again", 5
    // "after". Entries after the first name the child by its id instead of describing it anew,
    // which is why the same object can return.
    auto lib = loadText(R"({"version": 1, "symbols": {"Blink": {"type": "clip", "autoPlay": true, "frames": [
        {"label": "on", "children": [{"type": "sprite", "id": "dot", "name": "dot"}]},
        {"label": "off", "duration": 2},
        {"label": "again", "stop": true, "children": ["dot"]},
        {"label": "after", "children": ["dot"]}]}}})");
    ASSERT_TRUE(lib);
    auto clip = std::dynamic_pointer_cast<rt::MovieClip>(lib->instantiate("Blink"));
    ASSERT_TRUE(clip && clip->isPlaying());
    auto* dot = clip->getChildByName("dot");
    ASSERT_NE(dot, nullptr);
    clip->advancePlayhead();
    EXPECT_EQ(clip->currentLabel(), "off");
    EXPECT_EQ(clip->numChildren(), 0);
    // These two steps go from frame 2 to 3, still "off", and then to 4, where the child returns
    // and the stop takes effect.
    clip->advancePlayhead();
    clip->advancePlayhead();
    EXPECT_EQ(clip->currentFrame(), 4);
    EXPECT_EQ(clip->getChildByName("dot"), dot);  // the same object comes back
    EXPECT_FALSE(clip->isPlaying());               // the frame stops the playhead
    // Frame 5 exists, so staying on 4 proves that the playhead was stopped and did not just run
    // out of frames.
    clip->advancePlayhead();
    EXPECT_EQ(clip->currentFrame(), 4);

    // A second instance has a timeline of its own.
    auto other = std::dynamic_pointer_cast<rt::MovieClip>(lib->instantiate("Blink"));
    // The first clip stands on frame 4 at this point. Starting at 1 shows that the playhead
    // belongs to the instance and not to the symbol.
    EXPECT_EQ(other->currentFrame(), 1);
    EXPECT_NE(other->getChildByName("dot"), dot);
}

// Reads 0xAARRGGBB channels of a snapshot pixel.
int channel(const rt::BitmapData& b, int x, int y, int shift) { return (b.getPixel32(x, y) >> shift) & 0xFF; }

// Draws seven shapes side by side in two rows, one at y 0 and one at y 30, and reads single pixels
// back. Each sample point is the shape's own x and y plus a spot inside or outside its outline.
TEST(SymbolLibrary, FillsGradientsTintsAndLinesRenderWhereTheArtSays) {
    auto lib = loadText(R"({"version": 1, "symbols": {"Swatch": {"type": "sprite", "children": [
        {"type": "shape", "draw": [{"rect": [0, 0, 20, 20], "fill": "#FF0000"}]},
        {"type": "shape", "x": 30, "draw": [{"rect": [0, 0, 100, 20],
            "fill": {"gradient": "linear", "angle": 90, "stops": ["#0000FF", "#00FF00"]}}]},
        {"type": "shape", "x": 140, "draw": [{"circle": [20, 20, 20],
            "fill": {"gradient": "radial", "stops": ["#FFFFFF", "#000000"]}}]},
        {"type": "shape", "y": 30, "colorTransform": {"tint": "#00FF00"},
            "draw": [{"rect": [0, 0, 20, 20], "fill": "#FF0000"}]},
        {"type": "shape", "x": 30, "y": 30, "draw": [{"rect": [0, 0, 20, 20], "fill": {"color": "#0000FF", "alpha": 0.5}}]},
        {"type": "shape", "x": 60, "y": 30, "draw": [{"rect": [0, 0, 20, 20], "line": {"width": 2, "color": "#FFFFFF"}}]},
        {"type": "shape", "x": 100, "y": 30, "draw": [{"polygon": [[0, 0], [20, 0], [0, 20]], "fill": "#FFFF00"}]}
    ]}}})");
    ASSERT_TRUE(lib);
    auto swatch = lib->instantiate("Swatch");
    // Starts from a value the snapshot should not produce, so the check below fails if the origin
    // is left unwritten. With an origin of (0, 0), pixel coordinates equal the coordinates in the
    // library text.
    rt::Point origin{-1, -1};
    auto image = rt::skins::snapshot(*swatch, tight(), &origin);
    ASSERT_EQ(origin, (rt::Point{0, 0}));
    const auto& px = *image;

    EXPECT_EQ(px.getPixel32(10, 10), 0xFFFF0000u);
    // A vertical ramp spans the height of a wide box: blue on top, green at the bottom, even across.
    EXPECT_GT(channel(px, 80, 1, 0), 200);
    // Shift 0 reads blue and shift 8 green. Row 1 of 20 is about 7% down the ramp, which gives
    // blue near 236 and green near 19. Row 18 mirrors that, and the limits leave room for
    // rounding.
    EXPECT_LT(channel(px, 80, 1, 8), 40);
    EXPECT_GT(channel(px, 80, 18, 8), 200);
    EXPECT_LT(channel(px, 80, 18, 0), 40);
    // The box spans x 30 to 130, so these two points lie close to its left and right ends. A ramp
    // running sideways would make them differ strongly.
    EXPECT_NEAR(channel(px, 31, 10, 0), channel(px, 128, 10, 0), 2);
    // Radial: white at the centre, dark near the rim.
    EXPECT_GT(channel(px, 160, 20, 16), 230);
    // The circle's centre is at x 140 + 20 = 160 and its radius is 20. At x 177 the ramp is about
    // 85% of the way to black, leaving a value near 38.
    EXPECT_LT(channel(px, 177, 20, 16), 80);
    // The tint replaces the colour and keeps the shape.
    EXPECT_EQ(px.getPixel32(10, 40), 0xFF00FF00u);
    // Fill alpha.
    EXPECT_NEAR(channel(px, 40, 40, 24), 128, 2);
    // The blue channel reads almost full although the pixel is half transparent, so colours come
    // back without being multiplied by alpha.
    EXPECT_GT(channel(px, 40, 40, 0), 250);
    // A line without a fill leaves the inside empty.
    EXPECT_EQ(channel(px, 60, 40, 24), 255);
    // The rectangle covers x 60 to 80 and y 30 to 50, so (70, 40) is its middle, far from the
    // two-pixel line.
    EXPECT_EQ(channel(px, 70, 40, 24), 0);
    // The polygon covers only its triangle.
    EXPECT_EQ(px.getPixel32(104, 34), 0xFFFFFF00u);
    // Relative to the triangle's corner this is (16, 16). Its slanted side runs where x + y = 20,
    // and 32 lies beyond it, while the point (4, 4) tested above lies inside.
    EXPECT_EQ(channel(px, 116, 46, 24), 0);
}

TEST(SymbolLibrary, SampleButtonLooksLikeTheArt) {
    auto lib = loadSample();
    ASSERT_TRUE(lib);
    auto skin = lib->instantiate("StandardButton.Skin");
    rt::Point origin;
    auto image = rt::skins::snapshot(*skin, tight(), &origin);
    // Takes coordinates of the skin and subtracts the snapshot's origin, so the checks below stay
    // valid even if the art's covered area does not begin at (0, 0).
    auto at = [&](double x, double y) { return image->getPixel32(int(x - origin.x), int(y - origin.y)); };
    EXPECT_EQ(at(1, 32), 0xFF7A3300u);         // outline at the left edge
    const auto fill = at(40, 45);              // the yellow face, below the gloss
    // The face is checked by ranges for red, green and blue, not by one exact colour. High red and
    // green with low blue is what makes it yellow.
    EXPECT_GT((fill >> 16) & 0xFF, 240);
    EXPECT_GT((fill >> 8) & 0xFF, 170);
    EXPECT_LT(fill & 0xFF, 80);
    EXPECT_EQ(at(100, -10) >> 24, 0u);          // nothing above the button
}

// Follows one library through registering, registering under a different prefix, unregistering and
// being dropped. The registry is shared by the process, so names left behind would leak into other
// tests.
TEST(SymbolLibrary, RegistersSymbolsAsClassesAndUnregistersThem) {
    auto& registry = rt::ClassRegistry::instance();
    {
        // The inner scope exists so that the library is destroyed at its closing brace, and the
        // checks after it see the registry without it.
        auto lib = loadSample();
        ASSERT_TRUE(lib);
        ASSERT_TRUE(lib->registerClasses("ui.sample::"));
        // There is one class for each symbol, with no symbol skipped and none registered twice.
        EXPECT_EQ(lib->registeredNames().size(), lib->symbolNames().size());
        EXPECT_FALSE(registry.create("ui.sample::CloseButton.Skin"));  // the sample has no close button
        auto obj = registry.create("ui.sample::StandardButton.Skin").value();
        auto sprite = std::dynamic_pointer_cast<rt::Sprite>(obj);
        ASSERT_TRUE(sprite);
        EXPECT_NE(sprite->findByPath("skinOff.fill"), nullptr);
        // The registry builds a new object on each create call. The first one is still held here,
        // so equal pointers could only mean a shared instance.
        EXPECT_NE(registry.create("ui.sample::StandardButton.Skin").value(), obj);

        EXPECT_TRUE(lib->hasDefinition("messageBox_Mobile"));
        EXPECT_FALSE(lib->hasDefinition("messageBox"));
        // An unknown name gives an empty factory, which tests as false, so callers have to check
        // before calling it.
        auto factory = lib->getDefinition("Icon.Star");
        ASSERT_TRUE(factory);
        EXPECT_TRUE(std::dynamic_pointer_cast<rt::Sprite>(factory()));
        EXPECT_FALSE(lib->getDefinition("Icon.Moon"));
        EXPECT_EQ(lib->instantiate("Icon.Moon"), nullptr);

        // Registering again under another prefix moves the classes.
        ASSERT_TRUE(lib->registerClasses());
        // The earlier prefixed name is gone after the second call, so a library holds one set of
        // names at a time. Without an argument, symbols register under their plain names.
        EXPECT_FALSE(registry.contains("ui.sample::Skin"));
        EXPECT_TRUE(registry.contains("Skin"));
        lib->unregisterClasses();
        EXPECT_FALSE(registry.contains("Skin"));
        // Registered once more and left that way on purpose: the end of the scope, not an explicit
        // call, must remove these names.
        ASSERT_TRUE(lib->registerClasses("ui.sample::"));
    }
    // Dropping the library unloads it.
    EXPECT_FALSE(registry.contains("ui.sample::StandardButton.Skin"));
    EXPECT_FALSE(registry.create("ui.sample::StandardButton.Skin"));
}

// Two libraries claim the same name. The later one takes it over, and dropping the earlier one may
// remove just the names it still owns.
TEST(SymbolLibrary, ALaterLibraryKeepsTheNamesItReplaced) {
    auto& registry = rt::ClassRegistry::instance();
    // The instance names "fromA" and "fromB" reveal which library built an object when it is
    // created by the name they share.
    const std::string a = R"({"version": 1, "symbols": {"Shared.Skin": {"type": "sprite", "name": "fromA"},
                                                       "OnlyA": {"type": "sprite"}}})";
    const std::string b = R"({"version": 1, "symbols": {"Shared.Skin": {"type": "sprite", "name": "fromB"}}})";
    auto libA = loadText(a);
    auto libB = loadText(b);
    ASSERT_TRUE(libA && libB);
    ASSERT_TRUE(libA->registerClasses("t::"));
    ASSERT_TRUE(libB->registerClasses("t::"));
    auto made = std::dynamic_pointer_cast<rt::Sprite>(registry.create("t::Shared.Skin").value());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name(), "fromB");
    // Clears the last reference to the first library while the second is alive. Removing names
    // without checking their owner would take away the second library's class here.
    libA.reset();
    EXPECT_FALSE(registry.contains("t::OnlyA"));
    EXPECT_TRUE(registry.contains("t::Shared.Skin"));  // B's, so it stays
    libB.reset();
    EXPECT_FALSE(registry.contains("t::Shared.Skin"));
}

// Libraries with pictures in a folder of their own.
class SymbolPictures : public ::testing::Test {
protected:
    // Builds the tree root/app/skins/pics plus root/outside. One picture lies where a library may
    // reach it, one in the application but above the library's folder, and one outside the
    // application, also reachable through a symbolic link. The process id in the name keeps
    // parallel runs apart, and leftovers are removed first.
    void SetUp() override {
        root_ = stdfs::temp_directory_path() / ("skins-test-" + std::to_string(::getpid()));
        stdfs::remove_all(root_);
        stdfs::create_directories(root_ / "app/skins/pics");
        stdfs::create_directories(root_ / "outside");
        stdfs::copy_file(kFixtures / "pictures/bubble.png", root_ / "app/skins/pics/ok.png");
        stdfs::copy_file(kFixtures / "pictures/bubble.png", root_ / "app/outside.png");
        stdfs::copy_file(kFixtures / "pictures/bubble.png", root_ / "outside/far.png");
        std::ofstream(root_ / "app/skins/pics/broken.png") << "this is not a picture";
        stdfs::create_directory_symlink(root_ / "outside", root_ / "app/skins/pics/link");
        rt::fs::setAppFolder(root_ / "app");
    }
    void TearDown() override {
        // The application folder is process-wide, so it is pointed back at the fixtures before the
        // temporary tree disappears. Removing the tree deletes the link itself and does not follow
        // it.
        rt::fs::setAppFolder(kFixtures);
        stdfs::remove_all(root_);
    }

    // The path is pasted into the JSON text as it is, without escaping, so it must not contain
    // quotes or backslashes.
    static std::string withPicture(const std::string& src) {
        return R"({"version": 1, "symbols": {"P": {"type": "sprite", "children": [{"type": "bitmap", "src": ")" +
               src + R"("}]}}})";
    }

    stdfs::path root_;
};

// Loads one permitted picture first, then tries eight that must be refused. Without the good case,
// a loader refusing everything would pass.
TEST_F(SymbolPictures, PicturesLoadBesideTheLibraryOnly) {
    auto ok = SymbolLibrary::load(withPicture("pics/ok.png"), root_ / "app/skins", "skins/p.skin");
    ASSERT_TRUE(ok.ok()) << ok.error().describe();
    auto p = ok.value()->instantiate("P");
    // The bitmap has no name in the library text, so it is fetched by index. The cast gives null
    // if the child is of another type.
    auto* bitmap = dynamic_cast<rt::Bitmap*>(p->getChildAt(0));
    ASSERT_TRUE(bitmap && bitmap->bitmapData());
    EXPECT_EQ(bitmap->bitmapData()->height(), 32);

    struct Case {
        std::string src;
        stdfs::path base;
        const char* message;
    };
    const stdfs::path skins = root_ / "app/skins";
    // Several refused paths point at real, decodable pictures, so a failure comes from the rule
    // about location. The second one goes down one folder and up two, ending at app/outside.png.
    const Case cases[] = {
        {"../outside.png", skins, "must be relative to the library's folder and stay inside it"},
        {"pics/../../outside.png", skins, "stay inside it"},
        {(root_ / "app/outside.png").string(), skins, "no absolute path"},
        {"file:///etc/hostname", skins, "or URL"},
        {"pics/link/far.png", skins, "stay inside it"},           // a link that leads out
        {"far.png", root_ / "outside", "outside the application folder"},
        {"pics/missing.png", skins, "cannot use the picture \"pics/missing.png\""},
        {"pics/broken.png", skins, "cannot use the picture \"pics/broken.png\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.src);
        auto r = SymbolLibrary::load(withPicture(c.src), c.base, "skins/p.skin");
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().file, "skins/p.skin");
        // The location names the exact key in the library text, so somebody editing a large
        // library can find the picture at fault.
        EXPECT_EQ(r.error().where, "symbols[\"P\"].children[0].src");
        EXPECT_NE(r.error().message.find(c.message), std::string::npos) << r.error().message;
    }
}

TEST_F(SymbolPictures, UndecodableEmbeddedPictureAndUnreadableFilesAreErrors) {
    auto r = SymbolLibrary::load(
        R"({"version": 1, "symbols": {"P": {"type": "sprite", "children": [{"type": "bitmap", "data": "aGVsbG8gd29ybGQ="}]}}})",
        root_ / "app", "embedded.skin");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().file, "embedded.skin");
    EXPECT_EQ(r.error().where, "symbols[\"P\"].children[0].data");
    EXPECT_NE(r.error().message.find("cannot be decoded"), std::string::npos);

    // loadFile takes just a path, so the full path is what appears as the file in its errors,
    // unlike load, where the caller passes a name.
    const auto missing = root_ / "app/skins/none.skin";
    auto m = SymbolLibrary::loadFile(missing);
    ASSERT_FALSE(m.ok());
    EXPECT_EQ(m.error().file, missing.string());
    EXPECT_NE(m.error().message.find("cannot read"), std::string::npos);

    // A file's errors name the file, and its pictures resolve beside it.
    std::ofstream(root_ / "app/skins/bad.skin") << withPicture("pics/broken.png");
    auto bad = SymbolLibrary::loadFile(root_ / "app/skins/bad.skin");
    ASSERT_FALSE(bad.ok());
    // rfind with a start of 0 can match solely at the beginning, which makes this a prefix test:
    // the description must open with the file's path and a colon.
    EXPECT_EQ(bad.error().describe().rfind((root_ / "app/skins/bad.skin").string() + ": ", 0), 0u);
    // The picture path is relative and no base folder is passed, so this loads only if the folder
    // of the library file is used as the base.
    std::ofstream(root_ / "app/skins/good.skin") << withPicture("pics/ok.png");
    EXPECT_TRUE(SymbolLibrary::loadFile(root_ / "app/skins/good.skin").ok());
}

// Nesting as deep as JSON text may go loads, builds and draws (nothing in
// the chain runs out of stack); deeper text is refused as JSON.
TEST(SymbolLibrary, DeepNestingLoadsOrIsRefusedWithoutCrashing) {
    // Builds a chain of sprites around one small white square. A level adds two JSON nestings, an
    // object and its children array, and the wrapping and the shape add six more: depth 490 gives
    // 986, and 600 gives 1206.
    auto nested = [](int depth) {
        std::string text = R"({"version": 1, "symbols": {"Deep": )";
        for (int i = 0; i < depth; ++i) text += R"({"type": "sprite", "x": 1, "children": [)";
        text += R"({"type": "shape", "draw": [{"rect": [0, 0, 4, 4], "fill": "#FFFFFF"}]})";
        for (int i = 0; i < depth; ++i) text += "]}";
        return text + "}}";
    };
    auto lib = SymbolLibrary::load(nested(490), kFixtures, "deep.skin");
    ASSERT_TRUE(lib.ok()) << lib.error().describe();
    auto deep = lib.value()->instantiate("Deep");
    ASSERT_TRUE(deep);
    rt::Point origin;
    auto image = rt::skins::snapshot(*deep, tight(), &origin);
    // Each sprite moves its content one pixel to the right, so the offsets add up to 490. This
    // shows that no level was dropped on the way.
    EXPECT_EQ(origin, (rt::Point{490, 0}));
    EXPECT_EQ(image->getPixel32(1, 1), 0xFFFFFFFFu);

    // The limit lies between the two depths tried. Going past it must come back as an ordinary
    // error result, not as a crash.
    auto tooDeep = SymbolLibrary::load(nested(600), kFixtures, "deep.skin");
    ASSERT_FALSE(tooDeep.ok());
    EXPECT_NE(tooDeep.error().message.find("malformed JSON"), std::string::npos);
}

} // namespace
