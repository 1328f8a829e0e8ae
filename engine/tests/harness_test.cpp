/*
 * Drives the test harness and checks it against the engine singletons it sets up. Time is counted
 * in units of 1/600 000 s; advancing turns it into whole director frames and carries the rest, and
 * the fake device, audio and SDK stamp their records with the same frame index. Building a harness
 * starts a fresh engine, so tests that compare two of them end the first in an inner block before
 * the second begins. The last group serves textures, frames and text files from a temporary folder
 * through the harness's assets.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assets/files.h"
#include "engine/assets/frame_cache.h"
#include "engine/assets/hooks.h"
#include "engine/assets/plist.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/engine_thread.h"
#include "engine/base/log.h"
#include "engine/base/notification.h"
#include "engine/base/values.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/device.h"
#include "engine/platform/store_sdk.h"
#include "engine/testkit/harness.h"
#include "probes.h"

namespace {

using namespace engine;
using probes::Probe;

TEST(HarnessClock, AdvanceRunsWholeStepsAndCarriesTheRemainder) {
    test::Harness h;
    // One second is 600 000 units, and a frame step of 10 000 units makes 60 frames of it.
    h.advance(1.0);
    EXPECT_EQ(h.frameIndex(), 60u);
    EXPECT_DOUBLE_EQ(h.now(), 1.0);
    h.advance(0.005);  // 3 000 units: no frame yet
    EXPECT_EQ(h.frameIndex(), 60u);
    // The carried time grows from 3 000 to 6 000, 9 000 and then 12 000 units, so the new frame
    // comes with the last of these calls.
    h.advance(0.005);
    h.advance(0.005);
    h.advance(0.005);  // 12 000 units in all: one frame, 2 000 carried
    EXPECT_EQ(h.frameIndex(), 61u);
    h.advance(8000.0 / 600000);  // with the 2 000 carried: exactly one more frame
    EXPECT_EQ(h.frameIndex(), 62u);
    h.frames(3);
    EXPECT_EQ(h.frameIndex(), 65u);
}

TEST(HarnessClock, TheFrameStepFollowsTheDirectorUnlessSet) {
    test::Harness h;
    EXPECT_EQ(h.frameStepUnits(), 10000);
    // With no step set on the harness, the director's interval decides: 1/30 s is 20 000 units,
    // which gives 30 frames in one second.
    Director::instance()->setAnimationInterval(1.0 / 30);
    h.advance(1.0);
    EXPECT_EQ(h.frameIndex(), 30u);
    // A step set here takes over from the director's interval. At 0.1 s a second adds 10 frames,
    // from 30 to 40.
    h.setFrameStep(0.1);
    h.advance(1.0);
    EXPECT_EQ(h.frameIndex(), 40u);
    EXPECT_DOUBLE_EQ(h.now(), 2.0);
}

TEST(HarnessClock, AdvanceUntilStopsAtTheFrameThePredicateHoldsOrAtTheLimit) {
    test::Harness h;
    EXPECT_TRUE(h.advanceUntil([&] { return h.frameIndex() >= 42; }, 10.0));
    EXPECT_EQ(h.frameIndex(), 42u);
    // The predicate is tested before a frame is run, so one that already holds leaves the index at
    // 42.
    EXPECT_TRUE(h.advanceUntil([] { return true; }, 10.0));
    EXPECT_EQ(h.frameIndex(), 42u);
    // When the limit is reached first the result is false, but the time has passed: 0.5 s adds 30
    // frames, from 42 to 72.
    EXPECT_FALSE(h.advanceUntil([] { return false; }, 0.5));
    EXPECT_EQ(h.frameIndex(), 72u);
}

TEST(HarnessReset, EachHarnessStartsAFreshEngineWithRandomSeededOne) {
    std::srand(1);
    // The first number after seeding with 1 is the reference for the comparisons below.
    int first = std::rand();
    Scheduler* old;
    {
        test::Harness h;
        h.runScene(Scene::create());
        h.frames(5);
        old = Director::instance()->getScheduler();
        // Moves the C library's generator, which is shared by the whole process, away from seed 1.
        // The match further down then has to come from the harness seeding it again.
        std::srand(99);
    }
    test::Harness h;
    EXPECT_EQ(std::rand(), first);
    EXPECT_EQ(Director::instance()->getRunningScene(), nullptr);
    EXPECT_EQ(h.frameIndex(), 0u);
    (void)old;
    h.seedRandom(1);
    EXPECT_EQ(std::rand(), first);
}

TEST(HarnessReset, ObjectsStillAliveAtTheEndFailTheTestWhenAsked) {
    Node* leaked = nullptr;
    // The harness lives inside this statement so that its end, where the leak is reported, falls
    // within the part the macro watches. The node's pointer is declared outside because the node
    // must outlive the harness.
    EXPECT_NONFATAL_FAILURE(
        {
            test::Harness h;
            h.failOnLeaks();
            leaked = new Node;
        },
        "1 engine objects still alive");
    delete leaked;
}

TEST(HarnessObservation, TheLogCaptureSeparatesEngineLines) {
    test::Harness h;
    engine::log("game %d", 1);
    detail::engineLog("something odd");
    engine::log("game %d again", 2);
    // Both kinds of line share one list in the order they were logged, and the "engine: " prefix
    // marks the engine's own. The next check reads the list without those.
    EXPECT_EQ(h.log().lines(),
              (std::vector<std::string>{"game 1", "engine: something odd", "game 2 again"}));
    EXPECT_EQ(h.log().systemLines(), (std::vector<std::string>{"game 1", "game 2 again"}));
    EXPECT_TRUE(h.log().contains("odd"));
    EXPECT_EQ(h.log().count("game"), 2u);
    h.log().clear();
    EXPECT_TRUE(h.log().lines().empty());
}

TEST(HarnessObservation, ThePostRecorderSeesPostsAfterEarlierObserversWithTheirPayload) {
    test::Harness h;
    Retained<NotificationCenter> centre(NotificationCenter::create());
    std::vector<std::string> order;
    struct Early : EngineObject {
        std::vector<std::string>* order;
        void on(EngineObject*) { order->push_back("early"); }
    };
    Retained<Early> early(new Early);
    // Gives back the reference that came with new, so the Retained is the one owner left.
    early->release();
    early->order = &order;
    centre->addObserver(early.get(), handler(&Early::on), "A");
    {
        // "A" is named twice on purpose: a post of "A" must still give one entry, not two. "C" is
        // not named, so its post leaves no entry.
        test::PostRecorder recorder = h.record(centre.get(), {"A", "B", "A"});
        h.frames(2);
        // Two frames have run, so this entry is stamped 2; the posts after the next frame are
        // stamped 3.
        centre->post("A", Integer::create(7));
        centre->post("C");
        h.frame();
        centre->post("B", String::create("text"));
        centre->post("A");
        // An array is neither an integer nor a string, so its payload is recorded as Other, while
        // the post before it carries nothing and is recorded as None.
        centre->post("B", Array::create());
        ASSERT_EQ(recorder.entries().size(), 4u);
        EXPECT_EQ(recorder.names(), (std::vector<std::string>{"A", "B", "A", "B"}));
        EXPECT_EQ(recorder.entries()[0].frame, 2u);
        EXPECT_EQ(recorder.entries()[0].kind, test::PayloadKind::Integer);
        EXPECT_EQ(recorder.entries()[0].intValue, 7);
        EXPECT_EQ(recorder.entries()[1].frame, 3u);
        EXPECT_EQ(recorder.entries()[1].text, "text");
        EXPECT_EQ(recorder.entries()[2].kind, test::PayloadKind::None);
        EXPECT_EQ(recorder.entries()[3].kind, test::PayloadKind::Other);
        EXPECT_EQ(recorder.count("A"), 2u);
        EXPECT_EQ(order.size(), 2u);
    }
    // The recorder's scope has ended and taken its observers with it. What remains on "A" is the
    // early observer, which the recorder must not remove.
    EXPECT_EQ(centre->observerCount("B"), 0u);
    EXPECT_EQ(centre->observerCount("A"), 1u);
}

TEST(HarnessObservation, CountedTracksLiveInstancesPerClass) {
    test::Harness h;
    EXPECT_EQ(test::Counted<Probe>::live(), 0);
    // The harness may own engine objects itself, so the general count is compared with this
    // starting value rather than with zero.
    size_t before = h.liveObjects();
    probes::make<Probe>();
    probes::make<Probe>();
    EXPECT_EQ(test::Counted<Probe>::live(), 2);
    EXPECT_EQ(h.liveObjects(), before + 2);
    // The probes belong to the pool and nothing here retains them, so draining it destroys both.
    h.drainPool();
    EXPECT_EQ(test::Counted<Probe>::live(), 0);
}

TEST(HarnessWiring, TheDeviceClockFollowsTheManualClockInWholeSecondsEvenWhilePaused) {
    test::Harness h;
    EXPECT_EQ(h.device().now(), test::Harness::kStartEpoch);
    EXPECT_EQ(h.device().timeZone(), "UTC");
    // 0.99 s is 594 000 units: 59 frames with 4 000 units carried. The next 0.01 s adds 6 000 and
    // completes both the 60th frame and the first second.
    h.advance(0.99);
    EXPECT_EQ(h.device().now(), test::Harness::kStartEpoch);
    h.advance(0.01);
    EXPECT_EQ(h.device().now(), test::Harness::kStartEpoch + 1);
    h.pauseDirector();
    // Manual time goes on while the director is paused: 1.0 + 2.5 = 3.5 s, which the device
    // reports as 3 whole seconds.
    h.advance(2.5);
    EXPECT_EQ(h.device().now(), test::Harness::kStartEpoch + 3);
}

TEST(HarnessWiring, TheFakesStampTheirRecordsWithTheDirectorsFrameIndex) {
    test::Harness h;
    h.sdk().setLogLevel(3);
    h.frames(4);
    h.sdk().initSdk(false, 3, 1, 2, 3, "S", false, true);
    h.audio().playEffect("sounds/hit.mp3");
    h.device().registerAlarm(0, "EnergyRestored", h.device().now() + 60);
    h.frame();  // the init result comes now
    h.sdk().setOrientation(1);
    std::vector<SdkCall> calls = h.sdk().calls();
    // The three calls are the log level, the init and the orientation. The init result that
    // arrives during the frame is not counted as a call.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].frame, 0);
    EXPECT_EQ(calls[1].frame, 4);
    EXPECT_EQ(calls[2].frame, 5);
    EXPECT_EQ(h.audio().calls().back().frame, 4);
    EXPECT_EQ(h.device().alarmHistory().back().frame, 4);
}

TEST(HarnessWiring, FinishingTheApplicationEndsTheDirector) {
    test::Harness h;
    h.frames(2);
    h.device().finishApplication();
    EXPECT_TRUE(Director::instance()->hasEnded());
    EXPECT_EQ(h.device().finishRequested(), 1);
    // An ended director runs no more frames, so the index stays at 2.
    h.frames(3);
    EXPECT_EQ(h.frameIndex(), 2u);
}

TEST(HarnessWiring, EachHarnessHasAFreshWritableDirectory) {
    std::string first;
    {
        test::Harness h;
        first = h.writablePath();
        EXPECT_EQ(Files::instance().getWritablePath(), first);
        ASSERT_TRUE(h.writePng(first + "note.png", 2, 2));
    }
    test::Harness h;
    EXPECT_NE(h.writablePath(), first);
    // The file was written under the first harness's directory and can no longer be found there
    // once that harness is gone.
    EXPECT_FALSE(Files::instance().isFileExist(first + "note.png"));
    EXPECT_EQ(Files::instance().getWritablePath(), h.writablePath());
}

// The folder is declared before the harness, so it is made first and removed last, and the
// harness's assets do not outlive the files they read. Both members exist before the constructor's
// body runs, so Files already belongs to the fresh engine there.
class DirectoryAssetsTest : public ::testing::Test {
protected:
    DirectoryAssetsTest() {
        Files::instance().createDirectory(dir.file("UI/Effect"));
        h.writePng(dir.file("UI/Effect/Glow.png"), 64, 32);
        h.writePng(dir.file("UI/Effect/Spark.png"), 128, 128);
        h.writeSheet(dir.file("UI/Effect/Spark.plist"), {{"spark_0001.png", Rect(0, 0, 16, 16)},
                                                         {"spark_0002.png", Rect(16, 0, 16, 16)}});
        write("ui/font.fnt", "common lineHeight=20");
        write("ui/main.json", "{\"format\": \"layout/1\"}");
        write("data.xml", "<root/>");
        // Comes last, when the files above are already on disk.
        h.assets().useDirectory(dir.path());
    }
    void write(const std::string& name, const std::string& text) {
        // Keeps the name up to and including its last slash: "ui/font.fnt" gives "ui/". For
        // "data.xml" rfind returns npos, adding 1 wraps it to 0, and the empty prefix stands for
        // the folder itself.
        Files::instance().createDirectory(dir.file(name.substr(0, name.rfind('/') + 1)));
        Files::instance().writeData(dir.file(name), text.data(), text.size());
    }
    // Takes over the malloc'ed buffer and frees it; free accepts null. The size decides how much
    // is copied, and "<null>" keeps a refused load apart from an empty file.
    static std::string load(char* (*loader)(const char*, unsigned long&), const char* name) {
        unsigned long size = 0;
        char* data = loader(name, size);
        std::string text = data ? std::string(data, size) : "<null>";
        std::free(data);
        return text;
    }
    test::TempDir dir;
    test::Harness h;
};

TEST_F(DirectoryAssetsTest, TexturesAndFilesComeFromTheFolderIgnoringCaseAndBackslashes) {
    Texture* glow = TextureCache::instance().addImage("ui/effect/glow.png");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getContentSize(), Size(64, 32));
    EXPECT_NE(TextureCache::instance().addImage("UI\\Effect\\GLOW.PNG"), nullptr);
    EXPECT_EQ(TextureCache::instance().addImage("ui/effect/none.png"), nullptr);
    EXPECT_EQ(TextureCache::instance().addImage("../outside.png"), nullptr);
    EXPECT_EQ(AssetHooks::loadFontDescriptor("UI/FONT.fnt"), "common lineHeight=20");
    EXPECT_EQ(load(&AssetHooks::loadLayoutFile, "ui/main.json"), "{\"format\": \"layout/1\"}");
    EXPECT_EQ(load(&AssetHooks::loadXmlFile, "Data.xml"), "<root/>");
    EXPECT_EQ(load(&AssetHooks::loadXmlFile, "none.xml"), "<null>");
    // The answer has the spelling found on disk, not the one asked for.
    EXPECT_EQ(h.assets().resolve("ui/effect/glow.png"), dir.file("UI/Effect/Glow.png"));
    EXPECT_EQ(h.assets().resolve("ui/effect"), "");  // a folder is no file
}

TEST_F(DirectoryAssetsTest, FramesComeFromTheSheetsInTheFolderElseFromPicturesOfThatName) {
    SpriteFrame* spark = SpriteFrameCache::instance().spriteFrameByName("spark_0002.png");
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->getRect(), Rect(16, 0, 16, 16));
    EXPECT_EQ(spark->getTexture()->getKey(), "UI/Effect/Spark.png");
    // This frame was never asked for by name; it is cached because finding its neighbour loaded
    // their common sheet.
    EXPECT_NE(SpriteFrameCache::instance().cachedFrame("spark_0001.png"),
              nullptr);  // the whole sheet

    SpriteFrame* glow = SpriteFrameCache::instance().spriteFrameByName("ui/effect/glow.png");
    ASSERT_NE(glow, nullptr);
    // No sheet has this name, so the picture itself becomes a frame covering its full 64 by 32.
    EXPECT_EQ(glow->getRect(), Rect(0, 0, 64, 32));
    EXPECT_EQ(SpriteFrameCache::instance().spriteFrameByName("spark_0003.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::instance().spriteFrameByName("SPARK_0001.png"),
              nullptr);  // frame names are exact
}

TEST_F(DirectoryAssetsTest, RegisteredTexturesAndFramesAreAnsweredOnAMiss) {
    // Neither name exists in the folder, so the answers below come from the registrations.
    h.assets().registerTexture("ui/common/bg4.png", 800, 500);
    h.assets().registerFrame("ui/common/aa_0001.png", 40, 40);
    EXPECT_EQ(TextureCache::instance().textureForKey("ui/common/bg4.png"),
              nullptr);  // not loaded yet
    Texture* bg = TextureCache::instance().addImage("ui/common/bg4.png");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getContentSize(), Size(800, 500));
    SpriteFrame* aa = SpriteFrameCache::instance().spriteFrameByName("ui/common/aa_0001.png");
    ASSERT_NE(aa, nullptr);
    EXPECT_EQ(aa->getOriginalSize(), Size(40, 40));
    // A registered texture also answers a request for a frame of its name, with the whole picture
    // as the frame.
    EXPECT_EQ(
        SpriteFrameCache::instance().spriteFrameByName("ui/common/bg4.png")->getOriginalSize(),
        Size(800, 500));

    detail::resetEngineState();  // the hooks go with the engine
    EXPECT_EQ(TextureCache::instance().addImage("ui/common/bg4.png"), nullptr);
}

}  // namespace
