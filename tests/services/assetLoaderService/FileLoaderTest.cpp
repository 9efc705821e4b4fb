// File loaders: one file by its path, the strategy chosen by the
// extension, the outcome as bus events on the loader itself.

#include <gtest/gtest.h>

#include "AssetTestRig.hpp"
#include "SoundFixtures.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/sound/Sound.hpp"
#include "services/assetLoaderService/FileLoaderObject.hpp"
#include "services/assetLoaderService/loaders/DisplayLoader.hpp"
#include "runtime/net/NetEvents.hpp"

namespace assettest {
namespace {

// Exercises file loaders obtained from the started service against real files in the temporary
// application folder. A test writes its files, creates a loader, attaches ObjectEvents and calls
// loadFile; settle then runs the virtual clock loop until the load is done, and only after that
// are events and loaded content checked. Listeners go on before loadFile because some failures are
// raised while that call is still running. The picture tests at the end swap in a loop on the real
// clock, so they must settle that loop and not the fixture's.
class FileLoaderTest : public AssetTest {
protected:
    void SetUp() override {
        // The base step creates the folder and registers the doubles, so it has to come before the
        // service starts.
        AssetTest::SetUp();
        startService();
    }
};

bool hasLine(const base::DebugCapture& capture, const std::string& line) {
    // Whole lines are compared, so a captured line with extra text before or after the wanted one
    // does not count.
    return std::find(capture.lines().begin(), capture.lines().end(), line) != capture.lines().end();
}

TEST_F(FileLoaderTest, TextFileArrivesOnItsOwnLoaderOnly) {
    // The three escaped bytes are the UTF-8 byte-order mark. The last escape ends at the angle
    // bracket; a hex digit right after it would be read as part of the escape.
    write("texts/hello.xml", "\xEF\xBB\xBF<hello>world</hello>");
    write("texts/other.txt", "other");
    base::DebugCapture capture;
    auto hello = fileLoader("./texts/hello.xml");
    auto other = fileLoader("./texts/other.txt");
    ObjectEvents helloEvents(*hello), otherEvents(*other);
    hello->loadFile();
    other->loadFile();
    EXPECT_TRUE(helloEvents.ids().empty());  // never inside loadFile
    settle();

    ASSERT_EQ(helloEvents.count(AssetLoaderEvent::ALS_FILE_LOADED), 1);
    // Progress events may come before the outcome, so only the single outcome and its place at the
    // end are fixed here, not the whole list.
    EXPECT_EQ(helloEvents.ids().back(), AssetLoaderEvent::ALS_FILE_LOADED);
    EXPECT_EQ(helloEvents.count(AssetLoaderEvent::ALS_FILE_NOT_LOADED), 0);
    EXPECT_EQ(otherEvents.count(AssetLoaderEvent::ALS_FILE_LOADED), 1);
    EXPECT_TRUE(hello->loadedFile().isText());
    EXPECT_EQ(hello->loadedFile().text(), "<hello>world</hello>");  // byte-order mark dropped
    EXPECT_EQ(other->loadedFile().text(), "other");
    EXPECT_EQ(hello->percentsLoaded(), 100);
    // Text has no display container and no classes, so the container is null, lookups by name come
    // back empty, and the name list is absent rather than an empty vector.
    EXPECT_EQ(hello->loadedFileLoader(), nullptr);
    EXPECT_FALSE(hello->getAsset("Anything"));
    EXPECT_FALSE(hello->getAssetClass("Anything"));
    EXPECT_EQ(hello->getAssetNames(), std::nullopt);
    EXPECT_EQ(hello->fullFileName(), "./texts/hello.xml");
    EXPECT_TRUE(hasLine(capture, "[AssetLoaderService] Start to load ./texts/hello.xml"));
    EXPECT_TRUE(hasLine(capture, "[AssetLoaderService] File ./texts/hello.xml is loaded"));
}

TEST_F(FileLoaderTest, NameOutsideTheTableFailsBeforeLoadFileReturns) {
    // The file exists, so the first name below fails because of its query suffix and not because
    // nothing is there to read.
    write("data.json", "{}");
    for (const char* name : {"./data.json?v=2", "./subApplications/", "./music.ogg", "./fonts"}) {
        base::DebugCapture capture;
        auto loader = fileLoader(name);
        ObjectEvents events(*loader);
        loader->loadFile();
        // Checked before the loop has run: the failure is raised inside loadFile itself, unlike
        // the outcome of a text file, which waits for the loop.
        EXPECT_EQ(events.ids(), (std::vector<std::string>{AssetLoaderEvent::ALS_FILE_NOT_LOADED})) << name;
        EXPECT_FALSE(loader->loadedFile());
        EXPECT_EQ(loader->loadedFileLoader(), nullptr);
        EXPECT_TRUE(hasLine(capture, std::string("[AssetLoaderService] File ") + name + " is *NOT* loaded"));
        settle();
        // After the loop has run the list still holds one entry, so the early failure is not
        // followed by a second, late one.
        EXPECT_EQ(events.ids().size(), 1u) << name;
    }
}

TEST_F(FileLoaderTest, MissingUnreadableAndRefusedFilesFailOnce) {
    write("bad.png", "not a picture");
    write("bad.mp3", "not a sound");
    // This is well-formed JSON with an unknown symbol type, so the refusal comes from the
    // library's content and not from its syntax.
    write("bad.skin", R"({"version": 1, "symbols": {"A": {"type": "bogus"}}})");
    write("junk.so", "not a shared object");
    // A folder with a text extension passes the choice by extension but cannot be read as a file.
    std::filesystem::create_directories(app / "dir.xml");
    // The names mix absent files, a folder, undecodable content, relative paths that climb out of
    // the application folder and absolute paths. Each must end in exactly one failure, whatever
    // the stage at which it is found.
    for (const char* name : {"./missing.xml", "./dir.xml", "../outside.xml", "/etc/hostname.txt", "./missing.png",
                             "./bad.png", "./missing.mp3", "./bad.mp3", "./missing.skin", "./bad.skin",
                             "./missing.so", "./junk.so", "../outside.so", "/usr/lib/outside.so"}) {
        auto loader = fileLoader(name);
        ObjectEvents events(*loader);
        loader->loadFile();
        settle();
        // Events are counted and not compared as a list, which leaves room for progress events
        // before the failure.
        EXPECT_EQ(events.count(AssetLoaderEvent::ALS_FILE_NOT_LOADED), 1) << name;
        EXPECT_EQ(events.count(AssetLoaderEvent::ALS_FILE_LOADED), 0) << name;
        EXPECT_FALSE(loader->loadedFile()) << name;
    }
}

TEST_F(FileLoaderTest, ParentStepsThatStayInsideTheFolderAreFolded) {
    write("utilities/assets/words.txt", "words");
    copyTestModule("utilities/assets/Piece.so");
    struct Case {
        const char* name;
        bool loads;
    };
    // Steps are folded in the text of the path: no subApplications folder is created here, so the
    // file system itself could not walk through it. The second name goes down two levels and up
    // two, which ends at utilities/assets/Piece.so. The last goes down one and up two, which
    // leaves the folder, and so fails although Piece.so exists under utilities/assets.
    const Case cases[] = {{"./subApplications/../utilities/assets/words.txt", true},
                          {"./subApplications/x/../../utilities/assets/Piece.so", true},
                          {"./utilities/../../outside/words.txt", false},
                          {"./subApplications/../../utilities/assets/Piece.so", false}};
    for (const auto& c : cases) {
        auto loader = fileLoader(c.name);
        ObjectEvents events(*loader);
        loader->loadFile();
        settle();
        EXPECT_EQ(events.count(AssetLoaderEvent::ALS_FILE_LOADED), c.loads ? 1 : 0) << c.name;
        // Folding serves only the lookup; the loader goes on reporting the name exactly as it was
        // given.
        EXPECT_EQ(loader->fullFileName(), c.name);
    }
}

TEST_F(FileLoaderTest, CodeAndSymbolLibrariesNeverLoadFromAUrl) {
    // Refused before any transfer starts: nothing listens on these ports.
    for (const char* name : {"http://127.0.0.1:9/remote.so", "https://127.0.0.1:9/remote.skin"}) {
        base::DebugCapture capture;
        auto loader = fileLoader(name);
        ObjectEvents events(*loader);
        loader->loadFile();
        settle();
        // The whole list is compared, so not even a progress event may come before the refusal.
        EXPECT_EQ(events.ids(), (std::vector<std::string>{AssetLoaderEvent::ALS_FILE_NOT_LOADED})) << name;
        EXPECT_FALSE(loader->loadedFile());
    }
}

TEST_F(FileLoaderTest, PictureDecodesIntoABitmapInTheDisplayLoader) {
    // The upper-case extension shows that the choice of strategy ignores case.
    writePng("pics/Tile.PNG", 4, 2, 0xFF3366CC);
    auto loader = fileLoader("./pics/Tile.PNG");
    ObjectEvents events(*loader);
    loader->loadFile();
    auto container = loader->loadedFileLoader();
    ASSERT_NE(container, nullptr);  // there before any byte arrived
    EXPECT_EQ(container->numChildren(), 0);
    settle();

    // A picture gives exactly one progress event and then the outcome, in that order.
    EXPECT_EQ(events.ids(), (std::vector<std::string>{AssetLoaderEvent::ALS_FILE_LOADING_PROGRESS,
                                                      AssetLoaderEvent::ALS_FILE_LOADED}));
    EXPECT_EQ(loader->percentsLoaded(), 100);
    auto bitmap = loader->loadedFile().as<rt::Bitmap>();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->bitmapData()->width(), 4);
    // PNG is lossless, so the opaque colour written above must come back bit for bit.
    EXPECT_EQ(bitmap->bitmapData()->getPixel32(1, 1), 0xFF3366CCu);
    ASSERT_EQ(container->numChildren(), 1);
    // The loaded file and the container's child are the same object, not two copies of the
    // picture.
    EXPECT_EQ(container->getChildAt(0), bitmap.get());
    EXPECT_FALSE(loader->getAsset("rt::Bitmap"));  // a picture has no classes
}

TEST_F(FileLoaderTest, DestroyWithTheFlagReleasesOnlyPixels) {
    writePng("pic.png");
    write("words.txt", "words");
    write("pop.mp3", soundtest::makeMp3(8));
    auto picture = fileLoader("./pic.png");
    auto text = fileLoader("./words.txt");
    auto sound = fileLoader("./pop.mp3");
    // The list holds addresses of the three pointers, so the loops work on the test's own
    // variables without copying them.
    for (auto* loader : {&picture, &text, &sound}) (*loader)->loadFile();
    settle();
    auto bitmap = picture->loadedFile().as<rt::Bitmap>();
    ASSERT_NE(bitmap, nullptr);
    // The pixel object is fetched now because the bitmap gives null for it once the loader has
    // released the pixels.
    auto pixels = bitmap->bitmapData();

    // With true, destroy is a partial release: the picture loses its pixels, while text, sound and
    // the container stay readable.
    for (auto* loader : {&picture, &text, &sound}) (*loader)->destroy(true);
    EXPECT_TRUE(pixels->disposed());
    EXPECT_EQ(picture->loadedFile().as<rt::Bitmap>(), bitmap);  // the picture object stays ...
    EXPECT_EQ(bitmap->bitmapData(), nullptr);                   // ... without pixels
    EXPECT_NE(picture->loadedFileLoader(), nullptr);
    EXPECT_EQ(text->loadedFile().text(), "words");
    EXPECT_NE(sound->loadedFile().as<rt::Sound>(), nullptr);

    // A plain destroy after the partial one must still work, and it drops the content and the
    // container of all three kinds.
    for (auto* loader : {&picture, &text, &sound}) (*loader)->destroy();
    for (auto* loader : {&picture, &text, &sound}) {
        EXPECT_FALSE((*loader)->loadedFile());
        EXPECT_EQ((*loader)->loadedFileLoader(), nullptr);
    }
}

TEST_F(FileLoaderTest, DestroyWithoutDisposingKeepsPixelsOfPicturesHandedOut) {
    writePng("pic.png");
    auto loader = fileLoader("./pic.png");
    loader->loadFile();
    settle();
    auto bitmap = loader->loadedFile().as<rt::Bitmap>();
    // The loader lets go of its file, but the bitmap the test holds keeps its pixels and can still
    // be drawn, unlike after destroy(true).
    loader->destroyWithoutDisposingOfBitmapData();
    EXPECT_FALSE(loader->loadedFile());
    ASSERT_NE(bitmap->bitmapData(), nullptr);
    EXPECT_FALSE(bitmap->bitmapData()->disposed());
}

TEST_F(FileLoaderTest, SymbolLibraryRegistersItsSymbolsForItsLifetime) {
    writeSkin("skins/ui.skin", "TestFlask.Skin");
    auto loader = fileLoader("./skins/ui.skin");
    ObjectEvents events(*loader);
    loader->loadFile();
    settle();
    ASSERT_EQ(events.count(AssetLoaderEvent::ALS_FILE_LOADED), 1);
    EXPECT_NE(loader->loadedFile().as<rt::DisplayObjectContainer>(), nullptr);

    // The factory makes a new instance at each call, so its result is compared below with the one
    // from getAsset to show that no tree is shared.
    auto factory = loader->getAssetClass("TestFlask.Skin");
    ASSERT_TRUE(factory);
    auto first = loader->getAsset("TestFlask.Skin").as<rt::DisplayObjectContainer>();
    auto second = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(factory());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);  // each instance is a new tree
    EXPECT_NE(first->getChildByName("fill"), nullptr);
    EXPECT_FALSE(loader->getAsset("Missing.Skin"));
    EXPECT_FALSE(loader->getAssetClass("Missing.Skin"));

    // The registry is checked only after the loader is destroyed, the test's reference is dropped
    // and the loop has run its queued work. The factory and both instances are still held at that
    // point, so holding them must not keep the symbol registered.
    loader->destroy();
    loader.reset();
    loop.drain();
    EXPECT_FALSE(rt::ClassRegistry::instance().contains("TestFlask.Skin"));
}

TEST_F(FileLoaderTest, ModuleFileGivesItsMainObjectAndItsClasses) {
    copyTestModule("subApplications/GameX/GameX.so");
    auto loader = fileLoader("./subApplications/GameX/GameX.so");
    ObjectEvents events(*loader);
    loader->loadFile();
    settle();
    ASSERT_EQ(events.count(AssetLoaderEvent::ALS_FILE_LOADED), 1);
    auto content = loader->loadedFile().as<rt::DisplayObject>();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->name(), "fixtureContent");
    // The module's main object hangs in the loader's container, as a decoded picture does.
    EXPECT_EQ(content->parent(), loader->loadedFileLoader().get());
    // The lookup needs the name with its namespace, while className below gives the short name.
    auto piece = loader->getAsset("assetfixture::FixturePiece").as<rt::DisplayObject>();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->className(), "FixturePiece");
    EXPECT_FALSE(loader->getAssetClass("assetfixture::Missing"));
}

TEST_F(FileLoaderTest, ModuleFileFailsWhenTheContextForbidsCode) {
    copyTestModule("GameX.so");
    auto loader = fileLoader("./GameX.so");
    services::assetLoaderService::interfaces::LoaderContext noCode;
    noCode.allowCodeImport = false;
    // The context has to be set before loadFile, since a display file without one takes the shared
    // context, which allows code.
    loader->setLoaderContext(noCode);
    ObjectEvents events(*loader);
    loader->loadFile();
    settle();
    EXPECT_EQ(events.ids(), (std::vector<std::string>{AssetLoaderEvent::ALS_FILE_NOT_LOADED}));
    // The loader keeps the context it was given; loading does not replace it with the shared one.
    EXPECT_FALSE(loader->loaderContext()->allowCodeImport);
}

TEST_F(FileLoaderTest, DisplayFileWithoutContextTakesTheSharedOneWithCodeAllowed) {
    writePng("pic.png");
    auto loader = fileLoader("./pic.png");
    // No context exists until loading starts; the shared one is filled in on the way.
    EXPECT_EQ(loader->loaderContext(), std::nullopt);
    loader->loadFile();
    settle();
    ASSERT_TRUE(loader->loaderContext());
    EXPECT_TRUE(loader->loaderContext()->allowCodeImport);
    EXPECT_TRUE(loader->loaderContext()->sharedCodeSpace);
}

TEST_F(FileLoaderTest, SoundFileGivesTheSound) {
    write("sfx/pop.mp3", soundtest::makeMp3(20));
    auto loader = fileLoader("./sfx/pop.mp3");
    ObjectEvents events(*loader);
    loader->loadFile();
    settle();
    // This stops the test on an empty list, because calling back() on an empty vector is
    // undefined.
    ASSERT_FALSE(events.ids().empty());
    EXPECT_EQ(events.ids().back(), AssetLoaderEvent::ALS_FILE_LOADED);
    auto sound = loader->loadedFile().as<rt::Sound>();
    ASSERT_NE(sound, nullptr);
    EXPECT_GT(sound->length(), 0);
    EXPECT_EQ(loader->loadedFileLoader(), nullptr);
}

TEST_F(FileLoaderTest, CacheFlagFollowsDeviceAndPlainHttp) {
    struct Case {
        bool device;
        const char* name;
        bool cache;
    };
    // The flag needs both a device and plain http in the name, even behind the leading "./". The
    // second row fails on the device, the third on https, and the fourth has no scheme at all.
    const Case cases[] = {{true, "./http://a.txt", true},
                          {false, "./http://a.txt", false},
                          {true, "./https://a.txt", false},
                          {true, "./a.txt", false}};
    for (const auto& c : cases) {
        core.device = c.device;
        // Built directly and not through the service, because the test needs strategy() from the
        // concrete class.
        auto loader = std::make_shared<services::assetLoaderService::FileLoaderObject>(&core, "AssetLoaderService",
                                                                                        c.name);
        loader->loadFile();
        ASSERT_NE(loader->strategy(), nullptr);
        // The strategy is read before the loop runs, so the flag must already be set when loadFile
        // returns.
        EXPECT_EQ(loader->strategy()->cacheLocally(), c.cache) << c.name << " device=" << c.device;
        settle();
    }
}

TEST_F(FileLoaderTest, ListenerMayDestroyTheLoaderInsideItsOutcome) {
    writePng("pic.png");
    write("a.txt", "a");
    for (const char* name : {"./pic.png", "./a.txt", "./unknown.bin"}) {
        auto loader = fileLoader(name);
        int outcomes = 0;
        // The callback captures local variables by reference, so settle has to run inside the same
        // pass of the loop, while they still exist.
        auto drop = rt::Callback::fromFunction([&](rt::Event&) {
            ++outcomes;
            loader->destroy();
            // This drops the test's reference while the loader is still dispatching its event, so
            // the loader may not rely on its owner to stay alive until the dispatch ends.
            loader.reset();
        });
        loader->addEventListener(AssetLoaderEvent::ALS_FILE_LOADED, drop);
        loader->addEventListener(AssetLoaderEvent::ALS_FILE_NOT_LOADED, drop);
        loader->loadFile();
        settle();
        EXPECT_EQ(outcomes, 1) << name;
    }
}


// On the real clock pictures decode on helper threads; the answers come
// back on the loop, one outcome per file, with the right pixels.
class RealClockPictures : public FileLoaderTest {
protected:
    void SetUp() override {
        FileLoaderTest::SetUp();
        // Installed after the base setup, so the service starts on the virtual loop and only the
        // loads of the test run on real time.
        rt::EventLoop::install(&real);
    }
    void TearDown() override {
        // The real loop is emptied first, then the virtual one goes back in before the base
        // teardown. The real loop is a member and goes with the fixture, so it must not stay
        // installed.
        real.drain();
        rt::EventLoop::install(&loop);
        FileLoaderTest::TearDown();
    }
    rt::EventLoop real{rt::ClockMode::Real};
};

TEST_F(RealClockPictures, ManyPicturesDecodeSideBySideWithOneOutcomeEach) {
    constexpr int kPictures = 12;
    std::vector<std::shared_ptr<IFileLoaderObject>> loaders;
    // Each log is held by pointer, so the vector can grow without moving a log that is already
    // listening.
    std::vector<std::unique_ptr<ObjectEvents>> events;
    for (int i = 0; i < kPictures; ++i) {
        // Width and colour differ for each picture, so answers given to the wrong loader would
        // show. For i = 3 the picture is 43 wide with colour 0xFF003000; the highest index, 11,
        // gives 0xB0, which still fits in the green byte.
        writePng("pics/p" + std::to_string(i) + ".png", 40 + i, 30, 0xFF000000u | (0x10u * i) << 8);
        loaders.push_back(fileLoader("./pics/p" + std::to_string(i) + ".png"));
        events.push_back(std::make_unique<ObjectEvents>(*loaders.back()));
    }
    // The text opens with the full PNG signature, so a look at the first bytes is not enough to
    // reject it; the decoder has to fail.
    write("pics/broken.png", std::string("\x89PNG\r\n\x1a\n not really"));
    auto broken = fileLoader("./pics/broken.png");
    ObjectEvents brokenEvents(*broken);
    // All loads start before the loop runs, so their decodes can overlap.
    for (auto& l : loaders) l->loadFile();
    broken->loadFile();
    // The fixture's settle would run the virtual loop, which is not the installed one here.
    ASSERT_TRUE(real.settle());

    for (int i = 0; i < kPictures; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i]->ids(), (std::vector<std::string>{AssetLoaderEvent::ALS_FILE_LOADING_PROGRESS,
                                                              AssetLoaderEvent::ALS_FILE_LOADED}));
        auto bitmap = loaders[i]->loadedFile().as<rt::Bitmap>();
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->bitmapData()->width(), 40 + i);
        EXPECT_EQ(bitmap->bitmapData()->getPixel32(5, 5), 0xFF000000u | (0x10u * i) << 8);
    }
    EXPECT_EQ(brokenEvents.ids(), std::vector<std::string>{AssetLoaderEvent::ALS_FILE_NOT_LOADED});
}

TEST_F(RealClockPictures, UnloadedOrDestroyedLoaderGetsNoLateAnswer) {
    // Big enough that decoding is still going on when the loader goes.
    auto image = rt::BitmapData::create(1500, 1500, true, 0xFF3366CC);
    // Encoded once outside the loop, since both passes decode the same bytes.
    auto png = rt::encodePng(*image);
    ASSERT_TRUE(png);
    for (bool destroy : {false, true}) {
        // The display loader is used alone, without a file loader, so its own events can be
        // counted directly.
        auto display = std::make_shared<services::assetLoaderService::loaders::DisplayLoader>();
        int answers = 0;
        auto count = rt::Callback::fromFunction([&](rt::Event&) { ++answers; });
        display->info().addEventListener(rt::Event::INIT, count);
        display->info().addEventListener(rt::IOErrorEvent::IO_ERROR, count);
        display->loadPicture(png.value(), "big.png");
        // Dropping the only reference destroys the loader, while unload keeps the object and only
        // abandons its picture.
        if (destroy) display.reset();
        else display->unload();
        EXPECT_TRUE(real.settle(1000));  // nothing outstanding is left
        // The loop runs a further 300 ms because a helper thread may still finish a decode that
        // the loop no longer counts as outstanding.
        real.runUntil(real.now() + 300);  // long enough for the decode to end
        EXPECT_EQ(answers, 0) << (destroy ? "destroyed" : "unloaded");
        if (display) EXPECT_EQ(display->content(), nullptr);
    }
}

} // namespace
} // namespace assettest
