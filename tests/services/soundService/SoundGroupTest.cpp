// Sound groups: operations over their assets, the mute toggle, assets
// leaving the group, and destroying the group.

#include <gmock/gmock.h>

#include "SoundTestSupport.hpp"
#include "services/soundService/SoundGroup.hpp"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using services::soundService::SoundGroup;
using services::soundService::interfaces::ISoundAsset;
using soundservicetest::EventLog;
using Ev = services::soundService::events::SoundServiceEvent;

namespace {

// The group and the test both own the three assets, so an asset that leaves the group can still be
// inspected here.
class SoundGroupTest : public soundservicetest::SoundFrameworkTest {
protected:
    // Three assets of different lengths and creation volumes.
    void SetUp() override {
        // The base set-up runs first, before sounds are made for the assets.
        SoundFrameworkTest::SetUp();
        a = group->addSoundAsset(sound(1000), 1);
        b = group->addSoundAsset(sound(2000), 0.5);
        c = group->addSoundAsset(sound(3000), 0.2);
    }

    // Covers only the three fixture assets; an asset that a test adds later has to be checked on
    // its own.
    std::vector<bool> muted() const { return {a->muted(), b->muted(), c->muted()}; }

    std::shared_ptr<SoundGroup> group = std::make_shared<SoundGroup>(&core, "SoundService");
    std::shared_ptr<ISoundAsset> a, b, c;
};

} // namespace

TEST_F(SoundGroupTest, KeepsItsAssetsInCreationOrderAndPlaysThemFromTheBeginning) {
    EXPECT_THAT(group->assets(), ElementsAre(a, b, c));
    // The start at 500 and the three passes must not carry over: the group's play of this asset is
    // still expected from 0 with one pass.
    a->playSound(500, 3);
    // Drops the play just made, so that the count of three below covers the group's plays alone.
    backend->clearCalls();
    group->playGroup();
    const auto plays = calls("play");
    ASSERT_EQ(plays.size(), 3u);
    for (const auto& p : plays) {
        EXPECT_EQ(p.startMs, 0);
        EXPECT_EQ(p.plays, 1);
    }
    EXPECT_TRUE(a->isPlaying() && b->isPlaying() && c->isPlaying());
    group->pauseGroup();
    // This includes the channel that the asset started by itself before the group played, so four
    // channels are silenced, not three.
    EXPECT_EQ(backend->playingCount(), 0u);
    EXPECT_FALSE(a->isPlaying() || b->isPlaying() || c->isPlaying());
    group->playGroup();
    group->stopGroup();
    EXPECT_EQ(backend->playingCount(), 0u);
}

TEST_F(SoundGroupTest, GroupVolumeReplacesEveryAssetsVolume) {
    group->groupVolume(0.3);
    EXPECT_EQ(a->volume(), 0.3);
    EXPECT_EQ(b->volume(), 0.3);
    EXPECT_EQ(c->volume(), 0.3);
}

// The group goes through muteSound, which is a toggle, so it must skip assets that are already in
// the target state; calling it on b in the first step would unmute b. The group does not remember
// who muted an asset, so the second step also clears the mute that b set itself.
TEST_F(SoundGroupTest, MuteGroupTogglesOnlyAssetsInTheGroupsState) {
    b->muteSound(); // muted by itself before the group mutes
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<bool> muted;
        bool groupMuted;
    };
    // Declared outside the table because one step fills it and a later step reads it, both by
    // reference.
    std::shared_ptr<ISoundAsset> late;
    const Step steps[] = {
        {"first mute: every unmuted asset", [&] { group->muteGroup(); }, {true, true, true}, true},
        {"second mute: every muted asset, b too", [&] { group->muteGroup(); }, {false, false, false}, false},
        {"a unmuted asset stays so while c mutes itself",
         [&] {
             group->muteGroup();
             // An asset added to a muted group starts unmuted. The next step would wrongly mute it
             // if the group toggled without looking at its state.
             late = group->addSoundAsset(sound(100));
             c->muteSound(); // unmutes c on its own
         },
         {true, true, false}, true},
        {"unmute leaves the late and the self-unmuted asset alone",
         [&] {
             group->muteGroup();
             EXPECT_FALSE(late->muted());
         },
         {false, false, false}, false},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(muted(), s.muted) << s.what;
        EXPECT_EQ(group->groupMuted(), s.groupMuted) << s.what;
    }
}

TEST_F(SoundGroupTest, ADestroyedAssetLeavesTheGroup) {
    b->destroy();
    EXPECT_THAT(group->assets(), ElementsAre(a, c));
    backend->clearCalls();
    group->groupVolume(0.7);
    group->playGroup();
    group->stopGroup();
    // The volume is still the 0.5 from its creation, not the 0.7 given to the group, and just two
    // plays follow for the remaining assets.
    EXPECT_EQ(b->volume(), 0.5) << "the destroyed asset is not touched";
    EXPECT_EQ(calls("play").size(), 2u);
}

TEST_F(SoundGroupTest, DestroyEndsEveryAssetThenAnnouncesItself) {
    std::vector<std::string> order;
    for (const auto& [name, asset] : {std::pair{"a", a}, std::pair{"b", b}, std::pair{"c", c}}) {
        // The name is copied into the callback because the loop's binding is gone by the time the
        // event is raised.
        asset->addEventListener(Ev::SOUND_DESTROYED, rt::Callback::fromFunction([&order, name = name](rt::Event&) {
            order.push_back(name);
        }));
    }
    group->addEventListener(Ev::SOUND_DESTROYED,
                            rt::Callback::fromFunction([&](rt::Event&) { order.push_back("group"); }));
    EventLog log(*group);
    // One asset is playing when the group is destroyed, so the playing count of 0 below proves
    // that the group stops its assets too.
    a->playSound();
    group->destroy();
    EXPECT_THAT(order, ElementsAre("a", "b", "c", "group"));
    EXPECT_THAT(log.ids, ElementsAre(Ev::SOUND_DESTROYED)) << "one event for the group";
    EXPECT_THAT(group->assets(), IsEmpty());
    EXPECT_FALSE(a->isLoaded() || b->isLoaded() || c->isLoaded());
    EXPECT_EQ(backend->playingCount(), 0u);

    // Still usable, as an empty group.
    auto d = group->addSoundAsset(sound(100));
    group->playGroup();
    EXPECT_TRUE(d->isPlaying());
}
