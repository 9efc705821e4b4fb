/*
 * Drives a rotating set of channel slots against a recording sound backend, with a clock that the
 * tests move by hand. A play takes the current slot and moves the rotation on. When the rotation
 * comes round to a slot that is still busy, the older channel counts as displaced and plays on
 * outside the slots. That is why stop, pause and completion are checked both through the slots and
 * through the backend's count of playing channels, which includes displaced ones. The callback
 * given to the slots feeds the completions counter.
 */
#include "services/soundService/ChannelSlots.hpp"

#include "SoundTestSupport.hpp"

using services::soundService::ChannelSlots;

namespace {

class ChannelSlotsTest : public soundservicetest::VirtualSoundTest {
protected:
    int completions = 0;
    // The callback writes to completions through this, so completions is declared above and is
    // initialised before slots exists.
    ChannelSlots slots{[this] { ++completions; }};

    std::vector<bool> playingSlots() const {
        std::vector<bool> out;
        for (std::size_t i = 0; i < ChannelSlots::SLOT_COUNT; ++i) out.push_back(slots.slot(i).playing);
        return out;
    }
};

} // namespace

// Six plays start 10 ms apart, at 0 to 50, over five slots. The sixth wraps round to slot 0 while
// the first play still has 950 ms to run.
TEST_F(ChannelSlotsTest, PlaysGoToTheSlotsInTurnAndAReplacedChannelPlaysOut) {
    auto s = sound(1000);
    std::vector<std::size_t> usedSlots;
    for (int i = 0; i < 6; ++i) {
        usedSlots.push_back(slots.currentSlot());
        ASSERT_TRUE(slots.play(*s, 0, 0));
        loop.advance(10);
    }
    EXPECT_EQ(usedSlots, (std::vector<std::size_t>{0, 1, 2, 3, 4, 0}));
    EXPECT_EQ(slots.currentSlot(), 1u);
    EXPECT_EQ(slots.displacedCount(), 1u);
    EXPECT_EQ(backend->playingCount(), 6u);

    // The first play ends at 1000 out of its slot: slot 0 holds the sixth.
    loop.advance(1000 - loop.now());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(slots.displacedCount(), 0u);
    EXPECT_EQ(playingSlots(), (std::vector<bool>{true, true, true, true, true}));

    // This play started at 10 and lasts 1000 ms, so it ends at 1010.
    loop.advance(10); // the second play, in slot 1, ends
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(playingSlots(), (std::vector<bool>{true, false, true, true, true}));
    EXPECT_EQ(slots.slot(1).startPosition, 0);
}

TEST_F(ChannelSlotsTest, StopReachesEveryChannelAndStartsOverAtSlotZero) {
    auto s = sound(1000);
    for (int i = 0; i < 7; ++i) slots.play(*s, 100, 2);
    ASSERT_EQ(slots.displacedCount(), 2u);
    // Seven plays over five slots left 7 - 5 = 2 displaced, so this stop has to reach channels
    // that no slot holds any more.
    slots.stop();
    EXPECT_EQ(backend->playingCount(), 0u) << "no channel escapes stop";
    EXPECT_EQ(slots.currentSlot(), 0u);
    EXPECT_FALSE(slots.anyPlaying());
    for (std::size_t i = 0; i < ChannelSlots::SLOT_COUNT; ++i) {
        EXPECT_EQ(slots.slot(i).startPosition, 0);
        EXPECT_EQ(slots.slot(i).loopCount, 0);
    }
    loop.advance(5000);
    EXPECT_EQ(completions, 0) << "stopped channels never complete";
}

TEST_F(ChannelSlotsTest, PauseRecordsEachPlayingPositionAndSilencesEverything) {
    auto s = sound(1000);
    slots.play(*s, 0, 0);
    loop.advance(300);
    slots.play(*s, 100, 0);
    loop.advance(200);
    for (int i = 0; i < 4; ++i) slots.play(*s, 0, 0); // the last displaces slot 0's play
    ASSERT_EQ(slots.displacedCount(), 1u);

    slots.pause();
    // Slot 1 started at 100 and ran for 200 ms, which gives 300. Slot 2 started at the moment of
    // the pause, which gives 0.
    EXPECT_EQ(slots.slot(1).startPosition, 300);
    EXPECT_EQ(slots.slot(2).startPosition, 0);
    EXPECT_FALSE(slots.anyPlaying());
    EXPECT_EQ(backend->playingCount(), 0u);
    loop.advance(5000);
    EXPECT_EQ(completions, 0);
}

TEST_F(ChannelSlotsTest, PositionIsTheFirstPlayingSlotRounded) {
    auto s = sound(3000);
    EXPECT_EQ(slots.position(), 0);
    slots.play(*s, 0, 0);
    slots.play(*s, 2000, 0);
    loop.advance(123);
    // Slot 0 is at 123 and slot 1 at 2123: the lowest playing slot answers, not the latest play.
    EXPECT_EQ(slots.position(), 123);
    EXPECT_EQ(slots.slot(0).startPosition, 123) << "position is stored as the slot's start";
    slots.stop();
    slots.play(*s, 2000.4, 0);
    EXPECT_EQ(slots.position(), 2000);
}

TEST_F(ChannelSlotsTest, LoopCountAndStartGoToThePlatformAsGiven) {
    auto s = sound(1000);
    slots.play(*s, 0, 3);
    slots.play(*s, 250, 0);
    const auto plays = calls("play");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].plays, 3);
    EXPECT_EQ(plays[1].startMs, 250);
    // The second play has 1000 - 250 = 750 ms left. The first makes three passes and ends at 3000,
    // which counts as one completion.
    loop.advance(750);
    EXPECT_EQ(completions, 1);
    loop.advance(2250);
    EXPECT_EQ(completions, 2);
}

TEST_F(ChannelSlotsTest, VolumeAndMuteReachPlayingAndLaterChannels) {
    auto s = sound(1000);
    EXPECT_EQ(slots.leftPeak(), 0) << "no peaks before the first play";
    EXPECT_EQ(slots.rightPeak(), 0);
    slots.play(*s, 0, 0);
    const auto first = calls("play").back().play;
    struct Step {
        const char* what;
        std::function<void()> act;
        double expected; // volume of the first channel and of a new one
    };
    const Step steps[] = {
        {"volume 0.5", [&] { slots.setVolume(0.5); }, 0.5},
        {"mute", [&] { slots.setMuted(true); }, 0},
        {"volume written while muted", [&] { slots.setVolume(0.8); }, 0},
        {"unmute", [&] { slots.setMuted(false); }, 0.8},
        {"volume above 1", [&] { slots.setVolume(3); }, 1},
    };
    // Each step builds on the state left by the one before. The fifth step's new play wraps round
    // to slot 0 and displaces the first channel, but only after that channel's volume has been
    // read.
    for (const Step& step : steps) {
        step.act();
        EXPECT_DOUBLE_EQ(backend->transformOf(first).volume, step.expected) << step.what;
        slots.play(*s, 0, 0);
        EXPECT_DOUBLE_EQ(calls("play").back().transform.volume, step.expected) << step.what << ": new play";
        EXPECT_DOUBLE_EQ(slots.leftPeak(), step.expected) << step.what;
    }
    EXPECT_EQ(slots.volume(), 3) << "the written volume is kept as written";
}
