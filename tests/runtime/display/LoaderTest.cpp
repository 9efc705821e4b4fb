/*
 * Drives rt::Loader on a virtual-clock event loop over a temporary application folder and checks
 * which events come out, in what order and at what moment. The fixture writes one valid picture
 * and one file that is not a picture, and attach() turns the loader's events into strings in the
 * shared events list. The tests start a load, see that nothing has been reported yet, then call
 * loop.settle() to let the outcome arrive. Listeners go on before the load, and the list is
 * cleared between phases so that later comparisons see new events only.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/display/Loader.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/media/ImageCodec.hpp"

namespace {

class LoaderTest : public ::testing::Test {
protected:
    LoaderTest() {
        // Members are built before this body runs, so loop is already alive when its address is
        // installed. The destructor swaps the pointer for null before the member dies, which
        // leaves no dangling loop behind.
        rt::EventLoop::install(&loop);
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/dorvel-display-XXXXXX";
        app = ::mkdtemp(pattern);
        rt::fs::setAppFolder(app);
        auto picture = rt::BitmapData::create(3, 2, true, 0xFF112233);
        write("assets/pic.png", rt::encodePng(*picture).value());
        const std::string junk = "not a picture at all";
        write("assets/junk.png", std::vector<std::uint8_t>(junk.begin(), junk.end()));
    }
    ~LoaderTest() override {
        rt::EventLoop::install(nullptr);
        std::error_code ec;
        // Passing ec makes file system errors come back as a value; an exception leaving a
        // destructor would end the whole test run.
        std::filesystem::remove_all(app, ec);
    }
    void write(const std::string& rel, const std::vector<std::uint8_t>& bytes) {
        std::filesystem::create_directories((app / rel).parent_path());
        // The stream is a temporary, destroyed at the end of this statement, so the bytes are
        // flushed and the file closed before a loader opens it.
        std::ofstream(app / rel, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         static_cast<std::streamsize>(bytes.size()));
    }
    // Records the loader's final events as "type" or "type:errorID".
    void attach(rt::Loader& l) {
        for (const char* t : {rt::Event::INIT, rt::Event::COMPLETE, rt::IOErrorEvent::IO_ERROR,
                              rt::SecurityErrorEvent::SECURITY_ERROR, "unload"})
            l.contentLoaderInfo().addEventListener(t, rt::Callback::fromFunction([this](rt::Event& e) {
                // Only events derived from rt::ErrorEvent carry a number, so init, complete and
                // unload are recorded as bare names.
                auto* err = dynamic_cast<rt::ErrorEvent*>(&e);
                events.push_back(e.type() + (err ? ":" + std::to_string(err->errorID()) : ""));
            }));
    }

    rt::EventLoop loop{rt::ClockMode::Virtual};
    std::filesystem::path app;
    std::vector<std::string> events;
};

TEST_F(LoaderTest, LoadsAPictureAsABitmapChildLater) {
    rt::Loader loader;
    attach(loader);
    loader.load("./assets/pic.png");
    EXPECT_TRUE(events.empty());  // never inside load()
    loop.settle();
    EXPECT_EQ(events, (std::vector<std::string>{"init", "complete"}));
    ASSERT_NE(loader.content(), nullptr);
    EXPECT_EQ(loader.getChildAt(0), loader.content());
    EXPECT_EQ(loader.contentLoaderInfo().width(), 3);
    EXPECT_DOUBLE_EQ(loader.height(), 2);
    EXPECT_EQ(loader.content()->bitmapData()->getPixel32(1, 1), 0xFF112233u);

    events.clear();
    loader.unload();
    // No settle() comes between the call and this check: unload is reported before unload()
    // returns, unlike the results of load().
    EXPECT_EQ(events, (std::vector<std::string>{"unload"}));
    EXPECT_EQ(loader.numChildren(), 0);
}

TEST_F(LoaderTest, FailuresAreEventsAndShowNothing) {
    struct Case {
        const char* path;
        std::string expected;
    };
    // A path inside the folder that cannot be read or decoded gives an ioError, while a path that
    // leaves the folder gives a securityError.
    const std::vector<Case> cases = {
        {"assets/missing.png", "ioError:" + std::to_string(rt::NetErrorID::MissingFile)},
        {"assets/junk.png", "ioError:" + std::to_string(rt::LoaderErrorID::NotAPicture)},
        {"../outside.png", "securityError:" + std::to_string(rt::NetErrorID::PathRefused)},
        {"/etc/passwd", "securityError:" + std::to_string(rt::NetErrorID::PathRefused)},
    };
    for (const auto& c : cases) {
        events.clear();
        rt::Loader loader;
        attach(loader);
        loader.load(c.path);
        EXPECT_TRUE(events.empty()) << c.path;
        loop.settle();
        EXPECT_EQ(events, (std::vector<std::string>{c.expected})) << c.path;
        EXPECT_EQ(loader.content(), nullptr) << c.path;
    }
}

TEST_F(LoaderTest, NewLoadCloseAndDestructionCancel) {
    {
        rt::Loader loader;
        attach(loader);
        loader.load("assets/junk.png");
        loader.load("assets/pic.png");  // replaces the first: one result only
        loop.settle();
        EXPECT_EQ(events, (std::vector<std::string>{"init", "complete"}));
        events.clear();
        loader.load("assets/pic.png");
        loader.close();
        loop.settle();
        EXPECT_TRUE(events.empty());
        loader.load("assets/pic.png");
    }
    loop.settle();  // destroyed with a load under way: nothing runs on a dead loader
    EXPECT_TRUE(events.empty());

    rt::Loader bytes;
    attach(bytes);
    const auto png = rt::encodePng(*rt::BitmapData::create(4, 4)).value();
    // Bytes already in memory follow the same rule as files: the result waits for the loop.
    bytes.loadBytes(png);
    EXPECT_TRUE(events.empty());
    loop.settle();
    EXPECT_EQ(events, (std::vector<std::string>{"init", "complete"}));
    EXPECT_EQ(bytes.contentLoaderInfo().width(), 4);
}

} // namespace
