// Frame effects over packages written by our packer: the effect table in the
// data package, the sheets in an art package, the engine's frames driven at
// 60 Hz (one effect frame every 3 engine frames).
#include "battlefield/bullet/effect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "assert/resource_manager.h"
#include "asset_packages/asset_packages.h"
#include "battlefield/bullet/effect_cache.h"
#include "engine/assets/frame_cache.h"
#include "engine/base/values.h"
#include "engine/core/layer.h"
#include "engine/testkit/harness.h"
#include "utils/config/cells.h"
#include "utils/config/config_manager.h"
#include "utils/singleton.h"

namespace {

using battlefield::bullet::Effect;
using battlefield::bullet::EffectCache;
using engine::test::SheetFrame;

// id, frames, prefix, sheet, loop, anchor
const char* const kEffectRows =
    "id\tframes\tframePrefix\tsheetName\tloop\tanchor\toffset\n"
    "-\t-\t-\t-\t-\t-\t-\n"
    "1\t12;3\tfx/run_\tfx/run\t0\t0.5;0.5\t\n"
    "2\t1;6\tfx/gap_\tfx/gap\t0\t\t\n"
    "3\t7;7\tfx/one_\tfx/one\t0\t\t\n"
    "4\t3;5\tfx/run_\tfx/run\t0\t\t\n"
    "5\t1;3\tfx/run_\tfx/missing\t0\t\t\n"
    "6\t20;25\tfx/none_\tfx/run\t0\t\t\n"
    "7\t1;3\tfx/run_\tfx/nopicture\t0\t\t\n"
    "10\t1;1\tfx/wide_\tfx/wide\t0\t64;0\t\n"
    "11\t1;1\tfx/wide_\tfx/wide\t0\t0.25;0.75\t\n"
    "12\t1;1\tfx/wide_\tfx/wide\t0\t32;16\t\n"
    "13\t1;1\tfx/wide_\tfx/wide\t0\t0;-1\t\n"
    "14\t1;1\tfx/trim_\tfx/wide\t0\t20;5\t\n"
    "15\t-2147483647;2147483647\tfx/run_\tfx/run\t0\t\t\n";

std::string runName(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "fx/run_%04d.png", n);
    return name;
}

std::vector<SheetFrame> runFrames() {
    std::vector<SheetFrame> frames;
    for (int n = 3; n <= 12; ++n)
        frames.emplace_back(runName(n), engine::Rect(static_cast<float>(n * 16), 0, 16, 16));
    return frames;
}

// Calls back into the test: counts the calls and runs what the test asks.
class Owner : public engine::EngineObject {
public:
    void onEnd(engine::Node* node) {
        ends.push_back(frameAt ? frameAt() : 0);
        last = node;
        if (then) then();
    }
    std::vector<uint64_t> ends;  // engine frame of each call
    engine::Node* last = nullptr;
    std::function<uint64_t()> frameAt;
    std::function<void()> then;
};

class EffectTest : public ::testing::Test {
protected:
    EffectTest() {
        const std::string dir = h.writablePath();
        test_support::writePackage(dir + "data_cn.dat", assert::ResourceManager::dataTeaKey,
                                   {{"gamecfg.ini", "EffectCfg=config/EffectCfg.txt\n"},
                                    {"config/EffectCfg.txt", kEffectRows}});
        test_support::PackageEntries art = {
            {"fx/run.png", test_support::pngBytes(256, 16)},
            {"fx/run.plist", test_support::sheetBytes(runFrames())},
            {"fx/gap.png", test_support::pngBytes(64, 16)},
            {"fx/gap.plist", test_support::sheetBytes({{"fx/gap_0001.png", {0, 0, 16, 16}},
                                                       {"fx/gap_0002.png", {16, 0, 16, 16}},
                                                       {"fx/gap_0005.png", {32, 0, 16, 16}},
                                                       {"fx/gap_0006.png", {48, 0, 16, 16}}})},
            {"fx/one.png", test_support::pngBytes(16, 16)},
            {"fx/one.plist", test_support::sheetBytes({{"fx/one_0007.png", {0, 0, 16, 16}}})},
            {"fx/nopicture.plist", test_support::sheetBytes(runFrames())},
            {"fx/wide.png", test_support::pngBytes(256, 64)},
            {"fx/wide.plist", test_support::sheetBytes(
                                  {{"fx/wide_0001.png", {0, 0, 128, 64}},
                                   // trimmed: drawn 10 x 10 of an untrimmed 40 x 20
                                   {"fx/trim_0001.png", {128, 0, 10, 10}, false, {}, {40, 20}}})},
        };
        test_support::writePackage(dir + "assert1.dat", assert::ResourceManager::assertTeaKey, art);
        for (const char* name : {"assert2.dat", "assert3.dat", "assert4.dat"})
            test_support::writePackage(dir + name, assert::ResourceManager::assertTeaKey,
                                       {{std::string(name) + ".txt", "art"}});
        EXPECT_TRUE(assert::ResourceManager::getInstance()->initialize());
        EXPECT_TRUE(utils::ConfigManager::getInstance()->loadEffectCfg());
        scene = engine::Scene::create();
        h.runScene(scene);
        owner.frameAt = [this] { return h.frameIndex(); };
    }
    ~EffectTest() override {
        owner.then = nullptr;
        utils::Singleton::destroy();
    }

    // A new effect of that id on the scene, bound to the owner; null when none.
    Effect* add(int id) {
        EffectData data;
        data.id = id;
        Effect* effect = Effect::create(&data);
        if (effect == nullptr) return nullptr;
        scene->addChild(effect);
        effect->bind(&owner, engine::handler(&Owner::onEnd));
        return effect;
    }

    // (engine frame, frame name) of each frame shown, over `frames` engine frames.
    std::vector<std::pair<uint64_t, std::string>> play(Effect* effect, int frames) {
        std::vector<std::pair<uint64_t, std::string>> shown;
        unsigned changes = effect->getFrameChangeCount();
        for (int i = 0; i < frames; ++i) {
            h.frame();
            if (effect->getFrameChangeCount() != changes)
                shown.emplace_back(h.frameIndex(), effect->getFrameName());
            changes = effect->getFrameChangeCount();
        }
        return shown;
    }

    engine::test::Harness h;
    engine::Scene* scene = nullptr;
    Owner owner;
};

TEST_F(EffectTest, PlaysTheFramesThatExistInRunOrderOneEvery24thOfASecond) {
    struct Case {
        int id;
        std::vector<std::string> names;
    };
    std::vector<std::string> down;
    for (int n = 12; n >= 3; --n) down.push_back(runName(n));
    const Case cases[] = {
        {1, down},
        {2, {"fx/gap_0001.png", "fx/gap_0002.png", "fx/gap_0005.png", "fx/gap_0006.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        owner.ends.clear();
        Effect* effect = add(c.id);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getFrameCount(), c.names.size());
        EXPECT_EQ(effect->getFrameName(), c.names[0]);
        const uint64_t started = h.frameIndex();
        effect->start(false);
        EXPECT_TRUE(effect->isRunning());
        EXPECT_EQ(effect->getFrameName(), c.names[0]);
        // Frame k (from 1) shows 3k engine frames after the start.
        const auto shown = play(effect, static_cast<int>(3 * c.names.size() + 30));
        ASSERT_EQ(shown.size(), c.names.size() - 1);
        for (size_t k = 1; k < c.names.size(); ++k) {
            EXPECT_EQ(shown[k - 1].second, c.names[k]) << k;
            EXPECT_EQ(shown[k - 1].first, started + 3 * k) << k;
        }
        // The end comes one step after the last frame, which stays shown.
        EXPECT_EQ(owner.ends, (std::vector<uint64_t>{started + 3 * c.names.size()}));
        EXPECT_EQ(owner.last, effect);
        EXPECT_FALSE(effect->isRunning());
        EXPECT_EQ(effect->getFrameName(), c.names.back());
        effect->removeFromParent();
    }
}

TEST_F(EffectTest, OnlyAOneShotRunThatReachesItsEndCallsBack) {
    struct Case {
        const char* what;
        int id;
        bool loop;
        int stopAfter;  // engine frames, -1 never
        std::vector<uint64_t> ends;
        bool running;
        unsigned index;  // frame index at the end
    };
    const Case cases[] = {
        {"one frame, once", 3, false, -1, {3}, false, 0},
        {"three frames, once", 4, false, -1, {9}, false, 2},
        {"stopped before the end", 4, false, 4, {}, false, 1},
        {"looping", 4, true, -1, {}, true, 1},  // 120 frames: 40 steps round 3 frames
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owner.ends.clear();
        Effect* effect = add(c.id);
        ASSERT_NE(effect, nullptr);
        const uint64_t started = h.frameIndex();
        effect->start(c.loop);
        for (int i = 0; i < 120; ++i) {
            if (i == c.stopAfter) effect->stop();
            h.frame();
        }
        std::vector<uint64_t> ends;
        for (uint64_t at : owner.ends) ends.push_back(at - started);
        EXPECT_EQ(ends, c.ends);
        EXPECT_EQ(effect->isRunning(), c.running);
        EXPECT_EQ(effect->getFrameIndex(), c.index);
        effect->removeFromParent();
    }
}

TEST_F(EffectTest, AnchorAndSizeComeFromTheFirstFrame) {
    struct Case {
        int id;
        engine::Point anchor;
        engine::Size size;
    };
    const Case cases[] = {
        {10, {0.5f, 0.5f}, {128, 64}},    // pixels on a 128-pixel frame; y 0: the middle
        {11, {0.25f, 0.75f}, {128, 64}},  // fractions as they are
        {12, {0.25f, 0.25f}, {128, 64}},  // pixels both ways
        {13, {0, 0.5f}, {128, 64}},       // x 0 is the left edge; y below 0: the middle
        {14, {0.5f, 0.25f}, {40, 20}},    // the untrimmed size of a trimmed frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Effect* effect = add(c.id);
        ASSERT_NE(effect, nullptr);
        EXPECT_FLOAT_EQ(effect->getAnchorPoint().x, c.anchor.x);
        EXPECT_FLOAT_EQ(effect->getAnchorPoint().y, c.anchor.y);
        EXPECT_FLOAT_EQ(effect->getContentSize().width, c.size.width);
        EXPECT_FLOAT_EQ(effect->getContentSize().height, c.size.height);
    }
}

TEST_F(EffectTest, CarriesItsIdPathAndOffsetWithoutApplyingTheOffset) {
    EffectData data;
    data.id = 4;
    data.x = 12.5f;
    data.y = -3;
    Effect* effect = Effect::create(&data);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getEffectID(), 4);
    EXPECT_STREQ(effect->getEffectPath(), "fx/run");
    EXPECT_FLOAT_EQ(effect->getOffPoint().x, 12.5f);
    EXPECT_FLOAT_EQ(effect->getOffPoint().y, -3);
    EXPECT_FLOAT_EQ(effect->getPosition().x, 0);
    EXPECT_FLOAT_EQ(effect->getPosition().y, 0);
    EXPECT_FALSE(effect->isRunning());
}

TEST_F(EffectTest, CreateGivesNullForAnIdThatCannotPlay) {
    struct Case {
        const char* what;
        int id;
    };
    const Case cases[] = {
        {"id 0", 0},
        {"negative id", -4},
        {"no row", 99},
        {"no sheet", 5},
        {"no picture for the sheet", 7},
        {"none of the frames", 6},
        {"a run too long to be numbered", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EffectData data;
        data.id = c.id;
        EXPECT_EQ(Effect::create(&data), nullptr);
        // Asked again, the same answer from what was resolved.
        EXPECT_EQ(Effect::create(&data), nullptr);
    }
    EXPECT_EQ(Effect::create(nullptr), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(EffectTest, PauseHoldsTheFrameAndResumeGoesOnAtTheSameRate) {
    struct Case {
        const char* what;
        int pauseAfter;   // engine frames after the start
        int resumeAfter;  // engine frames after the start
        int resumes;      // setPause(false) calls in a row
    };
    const Case cases[] = {
        // The pending step comes while paused and does nothing.
        {"long pause", 7, 37, 1},
        // Resumed before the pending step came: that step is dropped.
        {"short pause", 7, 8, 1},
        {"resumed twice", 7, 8, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Effect* effect = add(1);
        ASSERT_NE(effect, nullptr);
        effect->start(true);
        h.frames(c.pauseAfter);
        const unsigned index = effect->getFrameIndex();
        EXPECT_EQ(index, 2u);
        effect->setPause(true);
        EXPECT_TRUE(play(effect, c.resumeAfter - c.pauseAfter).empty());
        EXPECT_EQ(effect->getFrameIndex(), index);
        const uint64_t resumed = h.frameIndex();
        for (int i = 0; i < c.resumes; ++i) effect->setPause(false);
        EXPECT_EQ(effect->getFrameName(), runName(12 - static_cast<int>(index)));
        EXPECT_EQ(effect->getNumberOfRunningActions(), 1u);
        const auto shown = play(effect, 30);
        ASSERT_EQ(shown.size(), 10u);
        for (size_t k = 0; k < shown.size(); ++k) {
            EXPECT_EQ(shown[k].first, resumed + 3 * (k + 1)) << k;
            EXPECT_EQ(shown[k].second, runName(12 - static_cast<int>((index + k + 1) % 10))) << k;
        }
        effect->removeFromParent();
    }
}

TEST_F(EffectTest, APausedOneShotCallsBackOnceAfterItResumes) {
    Effect* effect = add(4);
    ASSERT_NE(effect, nullptr);
    effect->start(false);
    h.frames(4);
    effect->setPause(true);
    h.frames(30);
    EXPECT_TRUE(owner.ends.empty());
    effect->setPause(false);
    h.frames(30);
    EXPECT_EQ(owner.ends.size(), 1u);
    EXPECT_FALSE(effect->isRunning());
    // The battle pausing and resuming a finished or stopped effect never
    // starts it again.
    effect->setPause(true);
    effect->setPause(false);
    EXPECT_EQ(effect->getNumberOfRunningActions(), 0u);
    h.frames(30);
    EXPECT_EQ(owner.ends.size(), 1u);
    EXPECT_EQ(effect->getFrameIndex(), 2u);
}

TEST_F(EffectTest, StartingARunningEffectAgainKeepsOneTimer) {
    Effect* effect = add(1);
    ASSERT_NE(effect, nullptr);
    effect->start(true);
    h.frames(4);
    const uint64_t restarted = h.frameIndex();
    effect->start(true);
    EXPECT_EQ(effect->getFrameIndex(), 0u);
    EXPECT_EQ(effect->getNumberOfRunningActions(), 1u);
    const auto shown = play(effect, 9);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].first, restarted + 3);
    EXPECT_EQ(shown[2].first, restarted + 9);
}

TEST_F(EffectTest, AnOwnerMayRestartOrReleaseTheEffectInItsCallback) {
    // Restarted: it plays on, from its first frame.
    Effect* again = add(3);
    ASSERT_NE(again, nullptr);
    int restarts = 0;
    owner.then = [&] {
        if (++restarts < 3) again->start(false);
    };
    again->start(false);
    h.frames(30);
    EXPECT_EQ(owner.ends.size(), 3u);
    EXPECT_FALSE(again->isRunning());
    again->removeFromParent();

    // Stopped, removed and released by its only owner on the stage's step.
    owner.ends.clear();
    Effect* effect = add(4);
    ASSERT_NE(effect, nullptr);
    effect->retain();
    h.drainPool();
    owner.then = [&] {
        effect->stop();
        effect->removeFromParent();
        effect->release();
        effect = nullptr;
    };
    effect->start(false);
    h.frames(30);
    EXPECT_EQ(owner.ends.size(), 1u);
    EXPECT_EQ(effect, nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);

    // Released inside a step that no action holds it through: the effect
    // holds itself until the callback returns.
    EffectData data;
    data.id = 3;
    Effect* loose = Effect::create(&data);
    ASSERT_NE(loose, nullptr);
    loose->retain();
    h.drainPool();
    ASSERT_EQ(loose->retainCount(), 1u);
    loose->bind(&owner, engine::handler(&Owner::onEnd));
    owner.then = [&] { loose->release(); };
    loose->onUpdate();
    EXPECT_EQ(owner.ends.size(), 2u);
}

TEST_F(EffectTest, LeavingTheStageStopsIt) {
    Effect* effect = add(1);
    ASSERT_NE(effect, nullptr);
    effect->retain();
    effect->start(true);
    h.frames(4);
    effect->removeFromParentAndCleanup(false);
    EXPECT_FALSE(effect->isRunning());
    EXPECT_EQ(effect->getNumberOfRunningActions(), 0u);
    scene->addChild(effect);
    const unsigned index = effect->getFrameIndex();
    EXPECT_TRUE(play(effect, 30).empty());
    EXPECT_EQ(effect->getFrameIndex(), index);
    effect->removeFromParent();
    effect->release();
}

TEST_F(EffectTest, EffectsOfOneIdShareTheirFramesUntilResetOrPurge) {
    Effect* first = add(1);
    ASSERT_NE(first, nullptr);
    // Gone from the frame cache, the frames still serve the next effect of
    // the id: they are not looked up again.
    engine::SpriteFrameCache::instance().removeSpriteFrameByName(runName(12));
    Effect* second = add(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getFrameName(), runName(12));
    EXPECT_EQ(second->getDisplayFrame(), first->getDisplayFrame());
    EXPECT_EQ(second->getEffectPath(), first->getEffectPath());
    EXPECT_EQ(EffectCache::getInstance()->size(), 1u);

    // A purge lets go of every frame no effect shows.
    scene->removeAllChildren();
    h.drainPool();
    ASSERT_NE(engine::SpriteFrameCache::instance().cachedFrame(runName(11)), nullptr);
    assert::ResourceManager::getInstance()->purgeCache();
    EXPECT_EQ(EffectCache::getInstance()->size(), 0u);
    EXPECT_EQ(engine::SpriteFrameCache::instance().cachedFrame(runName(11)), nullptr);
    // The sheet loads again for the next effect.
    Effect* third = add(1);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->getFrameName(), runName(12));

    // The battle's reset does the same; a live effect keeps its frames.
    third->start(true);
    EffectCache::getInstance()->clear();
    EXPECT_EQ(EffectCache::getInstance()->size(), 0u);
    const auto shown = play(third, 6);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].second, runName(10));
}

}  // namespace
