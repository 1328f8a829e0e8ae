/*
 * Drives the sound engine against an audio engine that records its calls, with an ini text and a
 * sound table served from memory. Tests switch on channel 0 for music or channel 1 for effects,
 * ask for sounds by record id or function id, and compare the recorded calls with the state kept
 * in the sound records. Game-loop ticks move the window in which a record's effect starts are
 * counted. Switches, counts and the current music id live in singletons, so they are built for one
 * test and destroyed after it.
 */
#include "assert/sound_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/audio_engine.h"
#include "engine/testkit/harness.h"
#include "memory_assets/memory_asset_helper.h"
#include "utils/config/config_manager.h"
#include "utils/config/text_tables.h"
#include "utils/singleton.h"

namespace {

using assert::SoundEngine;

// id, file, function id, effects per window.
const char kSounds[] =
    "id\tfile\tfunction\tmax\n"
    "-\t-\t-\t-\n"
    "1\tlogin.mp3\t0\t1\n"
    "2\tmain.mp3\t1\t1\n"
    "5\tbutton.mp3\t4\t2\n"
    "7\tonce.mp3\t8\t0\n"
    "9\tbroken.mp3\t9\t3\n"
    "46\tmissile.mp3\t206\t2\n";

// gtest runs TearDown before the fixture's members are destroyed, so the singletons go while the
// audio engine and the assets still exist.
class SoundEngineTest : public ::testing::Test {
protected:
    // The ini text names the table, so both texts must be in the assets before the sound
    // configuration loads. The sound engine is fetched only once the records are there.
    void SetUp() override {
        assets.data["gamecfg.ini"] = "SoundCfg=sounds.txt\n";
        assets.data["sounds.txt"] = kSounds;
        ASSERT_TRUE(utils::ConfigManager::getInstance()->loadSoundCfg());
        sound = SoundEngine::getInstance();
    }
    // The sound engine goes first: it points into the configuration.
    void TearDown() override { utils::Singleton::destroy(); }

    engine::AudioEngine& audio() { return engine::AudioEngine::instance(); }
    // Hands out the configuration's own record, so a test reads through it what the sound engine
    // has written to playCount and playingIds so far.
    SoundConfig* record(int id) { return utils::ConfigManager::getInstance()->getSoundConfig(id); }
    // Paths of the calls with this operation name, in the order they were made. Repeats stay in,
    // so the size is the number of calls.
    std::vector<std::string> calls(const std::string& op) {
        std::vector<std::string> paths;
        for (const engine::AudioCall& call : audio().calls())
            if (call.op == op) paths.push_back(call.path);
        return paths;
    }
    // One game-loop tick.
    void tick() { sound->onUpdate(0.1f); }

    engine::test::Harness harness;  // a fresh audio engine
    test_support::MemoryAssetHelper assets;
    SoundEngine* sound = nullptr;
};

TEST_F(SoundEngineTest, BothSwitchesStartOffAndWithEffectsOffNothingPlays) {
    EXPECT_FALSE(sound->isEnabled(0));
    EXPECT_FALSE(sound->isEnabled(1));
    EXPECT_FALSE(sound->play(5));
    EXPECT_FALSE(sound->playByFunctionId(4, true));
    EXPECT_FALSE(sound->playBackgroundMusicByFunctionId(1));
    EXPECT_TRUE(calls("playEffect").empty());
    EXPECT_TRUE(calls("playBackgroundMusic").empty());
    // A refused start is not counted, so asking while effects are off uses up nothing of the
    // record's limit of 2.
    EXPECT_EQ(record(5)->playCount, 0);
    EXPECT_EQ(sound->getBackgroundMusicId(), -1);
}

TEST_F(SoundEngineTest, ALimitOfTwoRefusesTheThirdStartInAWindowAndAllowsItAfterTheReset) {
    sound->enable(1, true);
    tick();  // the first tick opens a window
    EXPECT_TRUE(sound->play(5));
    // Function id 4 leads to record 5, so both ways of asking draw on the same limit.
    EXPECT_TRUE(sound->playByFunctionId(4));
    EXPECT_FALSE(sound->play(5));
    EXPECT_EQ(record(5)->playCount, 2);
    for (int i = 0; i < 4; ++i) tick();  // 0.4 s: the same window
    EXPECT_FALSE(sound->play(5));
    // Five or six ticks of 0.1 s (the float sum ends just above 0 after five).
    for (int i = 0; i < 2; ++i) tick();
    EXPECT_EQ(record(5)->playCount, 0);
    EXPECT_TRUE(sound->play(5));
    EXPECT_EQ(calls("playEffect"), (std::vector<std::string>(3, "sounds/button.mp3")));
    // The reset puts the count back to 0 but keeps the ids: two from the first window and one from
    // the second, all still reachable by a stop.
    EXPECT_EQ(record(5)->playingIds.size(), 3u);
}

TEST_F(SoundEngineTest, ALimitOfZeroPlaysTheFirstEffectAndRefusesEveryLaterOne) {
    sound->enable(1, true);
    EXPECT_TRUE(sound->play(7));
    EXPECT_FALSE(sound->play(7));
    // Six ticks are enough to reset record 5 in the test above, but with a limit of 0 neither they
    // nor a stop give the one start back.
    for (int i = 0; i < 6; ++i) tick();
    EXPECT_FALSE(sound->play(7));
    sound->stop(7);
    EXPECT_FALSE(sound->play(7));
    EXPECT_EQ(calls("playEffect").size(), 1u);
}

TEST_F(SoundEngineTest, StoppingARecordStopsEachOfItsEffectsAndLetsItStartAgainAtOnce) {
    sound->enable(1, true);
    ASSERT_TRUE(sound->play(5, true));
    ASSERT_TRUE(sound->play(5));
    EXPECT_FALSE(sound->play(5));
    // A copy, because the stop empties the record's own list.
    const std::vector<int> started = record(5)->playingIds;
    sound->stop(5);
    std::vector<int> stopped;
    for (const engine::AudioCall& call : audio().calls())
        if (call.op == "stopEffect") stopped.push_back(call.id);
    // The effects are stopped one by one, in the order they were started.
    EXPECT_EQ(stopped, started);
    EXPECT_TRUE(audio().state().effects.empty());
    EXPECT_TRUE(record(5)->playingIds.empty());
    EXPECT_TRUE(sound->play(5));  // the count went back to 0
    // Stopping by function id reaches the same record.
    sound->stopByFunctionid(4);
    EXPECT_TRUE(audio().state().effects.empty());
}

TEST_F(SoundEngineTest, StopOfMinusOneOrOfAnIdWithoutARecordDoesNothing) {
    sound->enable(1, true);
    ASSERT_TRUE(sound->play(46));
    // Cleared after the start, so an empty list at the end proves that none of the four stops
    // reached the audio engine.
    audio().clearCalls();
    sound->stop(-1);
    sound->stop(0);
    sound->stop(3);
    sound->stopByFunctionid(77);
    EXPECT_TRUE(audio().calls().empty());
    EXPECT_EQ(record(46)->playCount, 1);
}

TEST_F(SoundEngineTest, AnEffectThatCannotPlayIsNotCountedAndANullRecordPlaysNothing) {
    // Record 9 allows three starts in a window, so the refusal below comes from the audio engine
    // and not from the limit.
    sound->enable(1, true);
    audio().setUnplayable("sounds/broken.mp3");
    EXPECT_FALSE(sound->play(9));
    EXPECT_EQ(record(9)->playCount, 0);
    EXPECT_TRUE(record(9)->playingIds.empty());
    EXPECT_FALSE(sound->play(nullptr, false));
    EXPECT_FALSE(sound->play(0));  // no record has the id 0 for the lookup
    EXPECT_FALSE(sound->playByFunctionId(-1));
}

TEST_F(SoundEngineTest, MusicPlaysOnceAndRestartsWhenAskedForAgain) {
    sound->enable(0, true);
    EXPECT_TRUE(sound->playBackgroundMusicByFunctionId(1));
    // The current music is reported by record id: function id 1 belongs to record 2.
    EXPECT_EQ(sound->getBackgroundMusicId(), 2);
    EXPECT_EQ(audio().state().music.path, "sounds/main.mp3");
    EXPECT_FALSE(audio().state().music.loop);
    EXPECT_EQ(audio().state().music.status, engine::MusicStatus::Playing);
    // The root scene compares the current id; asking again restarts it.
    EXPECT_TRUE(sound->playBackgroundMusic(2));
    EXPECT_EQ(calls("playBackgroundMusic").size(), 2u);
    // Each request preloads the file again, even when the same music is already current.
    EXPECT_EQ(calls("preloadBackgroundMusic"), (std::vector<std::string>(2, "sounds/main.mp3")));
    // Played to its end, the music keeps its id until the next music call.
    ASSERT_TRUE(audio().finishMusic());
    EXPECT_EQ(sound->getBackgroundMusicId(), 2);
    EXPECT_TRUE(sound->playBackgroundMusic(1));
    EXPECT_EQ(sound->getBackgroundMusicId(), 1);
}

TEST_F(SoundEngineTest, MusicThatCannotPlayLeavesNoCurrentMusic) {
    sound->enable(0, true);
    ASSERT_TRUE(sound->playBackgroundMusic(1));
    audio().setUnplayable("sounds/main.mp3");
    EXPECT_FALSE(sound->playBackgroundMusic(2));
    // The failed start does not fall back to record 1, which was playing before: the id is
    // cleared.
    EXPECT_EQ(sound->getBackgroundMusicId(), -1);
    EXPECT_FALSE(sound->playBackgroundMusic(nullptr));
    EXPECT_FALSE(sound->playBackgroundMusic(42));
}

TEST_F(SoundEngineTest, SwitchingMusicOffStopsItAndTheCurrentMusicIdBecomesMinusOne) {
    sound->enable(0, true);
    sound->enable(1, true);
    ASSERT_TRUE(sound->playBackgroundMusic(1));
    ASSERT_TRUE(sound->play(5, true));
    sound->enable(1, false);  // effects already playing go on
    EXPECT_EQ(audio().state().effects.size(), 1u);
    sound->enable(0, false);
    EXPECT_EQ(audio().state().music.status, engine::MusicStatus::Stopped);
    EXPECT_EQ(sound->getBackgroundMusicId(), -1);
    EXPECT_FALSE(sound->playBackgroundMusic(1));
}

// The return value is the channel's new state, so off gives true and on gives false. For a channel
// other than 0 and 1 it is false, which here means that nothing was switched.
TEST_F(SoundEngineTest, SwitchingTurnsAChannelOverAndAnyOtherChannelIsIgnored) {
    EXPECT_TRUE(sound->switching(1));
    EXPECT_TRUE(sound->isEnabled(1));
    EXPECT_FALSE(sound->switching(1));
    EXPECT_TRUE(sound->switching(0));
    EXPECT_FALSE(sound->switching(2));
    EXPECT_FALSE(sound->isEnabled(2));
    sound->enable(2, true);
    EXPECT_FALSE(sound->isEnabled(2));
    EXPECT_TRUE(sound->isEnabled(0));
}

// Both switches are still off, so preloading does not depend on them. The files come in table
// order, music and effects alike, and the row of dashes under the column names gives no file.
TEST_F(SoundEngineTest, InitialisingPreloadsEverySoundOfTheTableFromTheSoundsFolder) {
    EXPECT_TRUE(sound->initialize(nullptr));
    EXPECT_EQ(
        calls("preloadEffect"),
        (std::vector<std::string>{"sounds/login.mp3", "sounds/main.mp3", "sounds/button.mp3",
                                  "sounds/once.mp3", "sounds/broken.mp3", "sounds/missile.mp3"}));
}

TEST_F(SoundEngineTest, PausingTakesTheMusicFirstAndThenTheEffects) {
    sound->enable(0, true);
    ASSERT_TRUE(sound->playBackgroundMusic(1));
    // Drops the calls that started the music, so the list below holds only what pausing and
    // resuming caused. Both take the music before the effects.
    audio().clearCalls();
    sound->pauseAll();
    sound->resumeAll();
    std::vector<std::string> ops;
    for (const engine::AudioCall& call : audio().calls()) ops.push_back(call.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"pauseBackgroundMusic", "pauseAllEffects",
                                             "resumeBackgroundMusic", "resumeAllEffects"}));
}

TEST_F(SoundEngineTest, DestroyingTheEngineEndsTheAudio) {
    sound->destroy();
    EXPECT_EQ(calls("end").size(), 1u);
}

}  // namespace
