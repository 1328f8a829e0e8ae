/*
 * Checks an audio engine that records requests instead of needing a listener: playing, pausing,
 * stopping and volume changes update a state the tests can read and also append an entry to a call
 * list. What real playback would decide is scripted here: setUnplayable and requireFiles make a
 * start fail, while finishEffect and finishMusic stand for a sound reaching its end. Ids, scripts
 * and calls live in one shared instance, so each test starts from the fixture's fresh engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/files.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/frame_counter.h"
#include "engine/testkit/fixture_writers.h"
#include "fresh_engine.h"

using namespace engine;

namespace {

// The engine member is built before a test body runs and destroyed after it. ops() reduces the
// call list to operation names, so a whole sequence can be compared in one expectation.
class AudioEngineTest : public ::testing::Test {
protected:
    AudioEngine& audio() { return AudioEngine::instance(); }
    std::vector<std::string> ops() {
        std::vector<std::string> out;
        for (const auto& c : audio().calls()) out.push_back(c.op);
        return out;
    }

    testing_support::FreshEngine engine_;
};

TEST_F(AudioEngineTest, EffectsGetIdsInOrderAndAnUnplayableOneGetsMinusOne) {
    audio().setUnplayable("sounds/broken.mp3");
    EXPECT_EQ(audio().playEffect("sounds/a.mp3"), 1);
    EXPECT_EQ(audio().playEffect("sounds/broken.mp3"), -1);
    // The refused start before this one used up no id, so the results run 1, -1, 2.
    EXPECT_EQ(audio().playEffect("sounds/b.mp3", true), 2);
    ASSERT_EQ(audio().calls().size(), 3u);
    const AudioCall& looped = audio().calls()[2];
    EXPECT_EQ(looped.op, "playEffect");
    EXPECT_EQ(looped.path, "sounds/b.mp3");
    EXPECT_TRUE(looped.loop);
    EXPECT_EQ(looped.result, 2);
    // A refused start is still recorded, which is why there are three calls but only two live
    // effects.
    EXPECT_EQ(audio().calls()[1].result, -1);
    EXPECT_EQ(audio().state().effects.size(), 2u);
}

TEST_F(AudioEngineTest, EffectsPlayUntilStoppedOrFinished) {
    int a = audio().playEffect("a");
    int b = audio().playEffect("b");
    int c = audio().playEffect("c");
    audio().pauseEffect(b);
    // at() throws for an unknown id, so this also shows that a paused effect stays in the map.
    EXPECT_TRUE(audio().state().effects.at(b).paused);
    audio().resumeEffect(b);
    EXPECT_FALSE(audio().state().effects.at(b).paused);
    audio().stopEffect(a);
    EXPECT_TRUE(audio().finishEffect(c));
    // The first finish removed c from the live effects, so a second one has nothing to end and
    // answers false.
    EXPECT_FALSE(audio().finishEffect(c));
    audio().stopEffect(99);  // unknown ids are harmless
    audio().pauseEffect(99);
    audio().resumeEffect(99);
    // a was stopped and c finished, which leaves b alone.
    ASSERT_EQ(audio().state().effects.size(), 1u);
    EXPECT_EQ(audio().state().effects.count(b), 1u);

    audio().pauseAllEffects();
    EXPECT_TRUE(audio().state().effects.at(b).paused);
    audio().resumeAllEffects();
    EXPECT_FALSE(audio().state().effects.at(b).paused);
    audio().stopAllEffects();
    EXPECT_TRUE(audio().state().effects.empty());
}

TEST_F(AudioEngineTest, PausedMusicDoesNotCountAsPlayingAndAFinishedTrackStops) {
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(audio().playBackgroundMusic("music/hub.mp3", false));
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(audio().state().music.status, MusicStatus::Paused);
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(audio().finishMusic());
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_FALSE(audio().finishMusic());
    audio().resumeBackgroundMusic();  // a stopped track does not resume
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // Finishing changes the status only; the path of the last track stays readable.
    EXPECT_EQ(audio().state().music.path, "music/hub.mp3");

    audio().setUnplayable("music/bad.mp3");
    // A good track is started first, so the checks below show that a failed start also ends the
    // music that was playing.
    audio().playBackgroundMusic("music/hub.mp3", true);
    EXPECT_FALSE(audio().playBackgroundMusic("music/bad.mp3", false));
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, RequiredFilesMustExistUnderTheResourceRoots) {
    test::TempDir dir;
    Files::instance().createDirectory(dir.file("sounds"));
    Files::instance().writeData(dir.file("sounds/here.mp3"), "x", 1);
    Files::instance().addResourceRoot(dir.path());
    EXPECT_EQ(audio().playEffect("sounds/missing.mp3"), 1);  // off: everything plays
    audio().requireFiles(true);
    // The same name played as id 1 a moment ago; only the requirement changed. The next good
    // effect gets 2, so this refusal takes no id either.
    EXPECT_EQ(audio().playEffect("sounds/missing.mp3"), -1);
    EXPECT_EQ(audio().playEffect("sounds/here.mp3"), 2);
    EXPECT_FALSE(audio().playBackgroundMusic("sounds/missing.mp3"));
    EXPECT_TRUE(audio().playBackgroundMusic("sounds/here.mp3"));
}

TEST_F(AudioEngineTest, EveryCallIsRecordedWithItsFrame) {
    int64_t frame = 7;
    // The counter reads the local by reference, so assigning frame changes the stamp of the calls
    // that follow.
    setFrameCounter([&] { return frame; });
    audio().preloadEffect("e");
    audio().preloadBackgroundMusic("m");
    frame = 8;
    audio().setEffectsVolume(0.5f);
    audio().setMusicVolume(0.25f);
    audio().stopBackgroundMusic(true);
    audio().unloadEffect("e");
    // Leaves an effect playing, so that end() has something to stop.
    audio().playEffect("e");
    audio().end();
    EXPECT_EQ(ops(),
              (std::vector<std::string>{"preloadEffect", "preloadBackgroundMusic",
                                        "setEffectsVolume", "setMusicVolume", "stopBackgroundMusic",
                                        "unloadEffect", "playEffect", "end"}));
    const auto& calls = audio().calls();
    EXPECT_EQ(calls[0].frame, 7);
    EXPECT_EQ(calls[2].frame, 8);
    EXPECT_FLOAT_EQ(calls[2].volume, 0.5f);
    EXPECT_FLOAT_EQ(audio().getMusicVolume(), 0.25f);
    // Index 4 is stopBackgroundMusic, called with true and recorded with result 1.
    EXPECT_EQ(calls[4].result, 1);
    EXPECT_TRUE(audio().state().effects.empty());  // end stops everything
    EXPECT_TRUE(audio().state().preloadedEffects.empty());
}

TEST_F(AudioEngineTest, AResetForgetsCallsScriptsAndIds) {
    audio().setUnplayable("x");
    audio().playEffect("a");
    detail::resetEngineState();
    EXPECT_TRUE(AudioEngine::instance().calls().empty());
    // One call proves two things: without the reset "x" would still be refused with -1, and with
    // the id counter kept the answer would be 2.
    EXPECT_EQ(AudioEngine::instance().playEffect("x"), 1);
}

}  // namespace
