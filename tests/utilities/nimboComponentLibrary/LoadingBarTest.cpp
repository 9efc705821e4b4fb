// The loading bar: the standard bar's frame table on the shipped art, the
// custom bar's text and scale, placement and ending.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "runtime/display/MovieClip.hpp"
#include "runtime/text/TextField.hpp"
#include "utilities/nimboComponentLibrary/LibraryTestRig.hpp"
#include "utilities/nimboComponentLibrary/NimboLoadingbar.hpp"
#include "utilities/nimboComponentLibrary/events/LoadingBarEvent.hpp"

namespace ncltest {
namespace {

using utilities::nimboComponentLibrary::NimboLoadingbar;
using utilities::nimboComponentLibrary::events::LoadingBarEvent;

// Starts each test with a loaded library and a bar that has no skin yet. The cast to the concrete
// class gives access to frameClip() and skin().
class LoadingBarTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        startReadyLibrary();
        bar = std::dynamic_pointer_cast<NimboLoadingbar>(library->nimboLoadingBar());
        // Attached before any load(), because the event is sent while load() runs: the first test
        // finds it in the log without settling the loop.
        bar->addEventListener(LoadingBarEvent::LOADING_BAR_READY, log.callback);
    }
    std::shared_ptr<NimboLoadingbar> bar;
    svctest::EventLog log;
};

TEST_F(LoadingBarTest, StandardBarFramesFollowTheProgress) {
    bar->load();
    EXPECT_EQ(log.take(), std::vector<std::string>{LoadingBarEvent::LOADING_BAR_READY});
    ASSERT_NE(bar->frameClip(), nullptr);
    EXPECT_EQ(bar->frameClip()->totalFrames(), 46);
    EXPECT_EQ(bar->frameClip()->currentFrame(), 1);
    struct Case {
        int done, total, frame;
    };
    // Frames count from 1, so no progress shows frame 1. 37 of 100 is 16.65 parts of 45 and shows
    // frame 17; 50 of 100 is 22.5 and shows 23. Full and overfull progress stop at 45, and in this
    // table only 0 of 0 reaches the last frame, 46.
    for (const Case& c : {Case{0, 100, 1}, Case{1, 100, 1}, Case{50, 100, 23}, Case{99, 100, 45}, Case{100, 100, 45},
                          Case{1, 8, 6}, Case{0, 0, 46}, Case{37, 100, 17}, Case{20, 45, 20}, Case{150, 100, 45}}) {
        bar->updatePercentage(c.done, c.total);
        EXPECT_EQ(bar->frameClip()->currentFrame(), c.frame) << c.done << " of " << c.total;
    }
    // A caller's 37.9 % arrives cut to 37.
    bar->updatePercentage(static_cast<int>(37.9), 100);
    EXPECT_EQ(bar->frameClip()->currentFrame(), 17);

    addBackdrop();
    core.launcher->addChild(bar);
    bar->setX(234);
    bar->setY(480);
    bar->updatePercentage(30, 45);
    snapshot("loadingbar_two_thirds");
}

TEST_F(LoadingBarTest, CustomBarTextAndScaleAndZeroTotal) {
    // A caller's own skin. Its parts carry the names the bar works with: a text, a fill to scale
    // and a message.
    auto skin = std::make_shared<rt::MovieClip>();
    auto text = std::make_shared<rt::TextField>();
    text->setName("progressText");
    auto fill = std::make_shared<rt::Sprite>();
    fill->setName("progressBar");
    auto message = std::make_shared<rt::MovieClip>();
    message->setName("initializeMessage");
    // Hidden from the start, so that its being visible at the end proves showInitializing() did
    // it.
    message->setVisible(false);
    skin->addChild(text);
    skin->addChild(fill);
    skin->addChild(message);
    bar->load(skin);
    // Set by load() itself, before the first updatePercentage().
    EXPECT_EQ(text->text(), "0%");
    EXPECT_EQ(fill->scaleX(), 0);
    struct Case {
        int done, total;
        const char* text;
        double scale;
    };
    // The text is rounded but the scale is not: 1 of 8 is 12.5 %, shown as "13%" with a scale of
    // 0.125. A total of 0 gives 0 whatever was done, unlike the standard bar, which jumps to its
    // last frame for 0 of 0.
    for (const Case& c : {Case{1, 100, "1%", 0.01}, Case{50, 100, "50%", 0.5}, Case{1, 8, "13%", 0.125},
                          Case{100, 100, "100%", 1}, Case{0, 0, "0%", 0}, Case{5, 0, "0%", 0}}) {
        bar->updatePercentage(c.done, c.total);
        EXPECT_EQ(text->text(), c.text) << c.done << " of " << c.total;
        EXPECT_DOUBLE_EQ(fill->scaleX(), c.scale);
    }
    bar->showInitializing();
    EXPECT_FALSE(text->visible());
    EXPECT_FALSE(fill->visible());
    EXPECT_TRUE(message->visible());
}

TEST_F(LoadingBarTest, PositionUnloadAndDestroy) {
    core.launcher->addChild(bar);
    bar->setX(5);
    bar->load();
    // Moves the skin inside the bar; the bar's own x stays at the 5 set above.
    bar->setPosition(10, 20);
    EXPECT_EQ(bar->skin()->x(), 10);
    EXPECT_EQ(bar->skin()->y(), 20);
    EXPECT_EQ(bar->x(), 5);
    bar->destroy();
    EXPECT_EQ(bar->parent(), nullptr);
    EXPECT_EQ(bar->numChildren(), 0);
    // destroy() takes the bar off the screen and empties it, but the library still lists it,
    // unlike the splash and instructions screens.
    EXPECT_TRUE(library->hasComponent(bar.get()));
    bar->destroy();  // again: nothing left to remove

    auto other = std::dynamic_pointer_cast<NimboLoadingbar>(library->loadingBar());
    other->load();
    // Fetched before unloadSkin() so that the clip can still be checked once skin() is null.
    auto* clip = other->frameClip();
    other->unloadSkin();
    EXPECT_EQ(other->skin(), nullptr);
    other->unloadSkin();
    other->updatePercentage(50, 100);  // the removed clip still follows
    EXPECT_EQ(clip->currentFrame(), 23);
}

} // namespace
} // namespace ncltest
