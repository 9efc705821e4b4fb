// Sound sequences: playing a list in a loop, stop and pause, the sequence
// volume, and an empty or shrinking list.

#include <gmock/gmock.h>

#include "SoundTestSupport.hpp"
#include "services/soundService/SoundGroup.hpp"
#include "services/soundService/SoundSequencer.hpp"

using ::testing::ElementsAre;
using services::soundService::SoundGroup;
using services::soundService::SoundSequencer;
using services::soundService::interfaces::ISoundAsset;
using services::soundService::interfaces::SoundAssetList;

namespace {

class SoundSequencerTest : public soundservicetest::SoundFrameworkTest {
protected:
    // The assets join the group, which therefore keeps them alive after they leave the list or
    // after the sequence is gone. The list is shared, so a test can change it while a sequence
    // plays.
    std::shared_ptr<SoundAssetList> listOf(std::initializer_list<int> lengths) {
        auto list = std::make_shared<SoundAssetList>();
        for (int ms : lengths) list->push_back(group->addSoundAsset(sound(ms)));
        return list;
    }
    std::shared_ptr<SoundSequencer> sequenceOver(std::shared_ptr<SoundAssetList> list) {
        return std::dynamic_pointer_cast<SoundSequencer>(group->addSoundSequencer(std::move(list)));
    }
    // The sound id of each play that started, in order.
    std::vector<rt::SoundBackend::SoundId> played() const {
        // Reads the backend's record of play calls, so a sound that is repeated shows up once per
        // start.
        std::vector<rt::SoundBackend::SoundId> ids;
        for (const auto& c : calls("play")) ids.push_back(c.sound);
        return ids;
    }

    std::shared_ptr<SoundGroup> group = std::make_shared<SoundGroup>(&core, "SoundService");
};

} // namespace

TEST_F(SoundSequencerTest, PlaysTheListInTurnAndStartsOverAfterTheLast) {
    auto list = listOf({100, 200, 300});
    auto seq = sequenceOver(list);
    EXPECT_EQ(group->assets().size(), 3u) << "the sequence does not join the group";
    seq->playSequence();
    EXPECT_TRUE(seq->isPlaying());
    EXPECT_EQ(seq->position(), 0);
    // The sounds start at 0, 100 and 300, then the first again at 600 and the second at 700. The
    // total of 750 ends 50 ms into the second sound, hence index 1.
    loop.advance(100 + 200 + 300 + 100 + 50);
    // Sounds are loaded in list order, so their backend ids are 1, 2, 3.
    EXPECT_THAT(played(), ElementsAre(1, 2, 3, 1, 2));
    EXPECT_EQ(seq->currentIndex(), 1u);
    EXPECT_EQ(seq->position(), 0) << "position is 0 even while playing";
    EXPECT_FALSE((*list)[0]->isPlaying()) << "a finished sound is stopped when the next starts";
}

TEST_F(SoundSequencerTest, ASequenceOfOneRepeatsIt) {
    auto seq = sequenceOver(listOf({100}));
    seq->playSequence();
    // Plays start at 0, 100, 200 and 300, which makes four within 350 ms.
    loop.advance(350);
    EXPECT_THAT(played(), ElementsAre(1, 1, 1, 1));
}

TEST_F(SoundSequencerTest, StopThenPlayRestartsTheCurrentSound) {
    auto list = listOf({100, 1000});
    auto seq = sequenceOver(list);
    seq->playSequence();
    // The second sound began at 100 and is now 300 ms in. Playing again after the stop keeps the
    // index but not that position: the sound starts from 0.
    loop.advance(400); // into the second sound
    seq->stopSequence();
    EXPECT_FALSE(seq->isPlaying());
    EXPECT_EQ(backend->playingCount(), 0u);
    loop.advance(5000);
    EXPECT_THAT(played(), ElementsAre(1, 2)) << "a stopped sequence does not move on";
    seq->playSequence();
    EXPECT_THAT(played(), ElementsAre(1, 2, 2));
    EXPECT_EQ(calls("play").back().startMs, 0);
}

TEST_F(SoundSequencerTest, PauseKeepsTheSequencePlaying) {
    auto seq = sequenceOver(listOf({1000, 100}));
    seq->playSequence();
    loop.advance(300);
    seq->pauseSequence();
    EXPECT_TRUE(seq->isPlaying());
    EXPECT_EQ(backend->playingCount(), 0u);
    seq->playSequence(); // the paused sound starts again from its beginning
    // Restarted from 0, the first sound ends exactly now and the second starts. Had it gone on
    // from 300, it would have ended after 700 ms and the second after 800, and a third play of the
    // first sound would show up in the list.
    loop.advance(1000);
    EXPECT_THAT(played(), ElementsAre(1, 1, 2));
}

// The sequence sets its volume on an asset just after starting it. The recorded play call
// therefore still shows 1, while the channel itself is at 0.4 by the time it is read. A volume set
// before the first play does not reach the first sound, and one set during a play does not touch
// sounds that are still to come.
TEST_F(SoundSequencerTest, TheSequenceVolumeReachesEachSoundAsItStarts) {
    auto list = listOf({100, 100, 100});
    auto seq = sequenceOver(list);
    seq->setVolume(0.4); // before the first play: shows on the second sound
    seq->playSequence();
    EXPECT_EQ((*list)[0]->volume(), 1);
    loop.advance(100);
    EXPECT_EQ((*list)[1]->volume(), 0.4);
    EXPECT_DOUBLE_EQ(calls("play").back().transform.volume, 1) << "given just after the play started";
    EXPECT_DOUBLE_EQ(backend->transformOf(calls("play").back().play).volume, 0.4);
    seq->setVolume(0.2); // while playing: the current sound at once
    EXPECT_EQ((*list)[1]->volume(), 0.2);
    EXPECT_EQ((*list)[2]->volume(), 1);
}

TEST_F(SoundSequencerTest, TheListIsSharedWithTheCaller) {
    auto list = listOf({100, 100});
    auto seq = sequenceOver(list);
    seq->playSequence();
    // Added while the first sound plays and still reached, because the sequence looks at the
    // shared list again when it moves on.
    list->push_back(group->addSoundAsset(sound(100)));
    loop.advance(250);
    EXPECT_THAT(played(), ElementsAre(1, 2, 3));
    // The third sound is playing at index 2 when the list shrinks to one entry. It plays out,
    // since the group still owns it, and when it ends at 300 the sequence goes back to index 0.
    list->resize(1); // the current index is gone: start over at the first
    loop.advance(100);
    EXPECT_THAT(played(), ElementsAre(1, 2, 3, 1));
    // The sound that is playing ends at 400 and finds no successor, so the count stays at four
    // even after another playSequence.
    list->clear();
    loop.advance(100);
    seq->playSequence();
    EXPECT_EQ(played().size(), 4u) << "an empty list plays nothing";
}

TEST_F(SoundSequencerTest, DestroyAndDroppingStopTheSequenceMovingOn) {
    auto seq = sequenceOver(listOf({100, 100}));
    seq->playSequence();
    seq->destroy();
    EXPECT_FALSE(seq->isPlaying());
    loop.advance(500);
    EXPECT_THAT(played(), ElementsAre(1));

    auto dropped = sequenceOver(listOf({100, 100}));
    dropped->playSequence();
    // The group still owns the assets, so the sound that is playing goes on without its sequence.
    // When it ends, its completion must not reach the sequence that is gone. The ids 1 and 2
    // belong to the first list, so this list's sounds are 3 and 4, and 4 must not appear.
    dropped.reset();
    loop.advance(500);
    EXPECT_THAT(played(), ElementsAre(1, 3)) << "the dropped sequence's sound plays out, nothing follows";
}
