/*
 * Tests frame animations by the name a sprite shows after each engine frame and by how often its
 * frame was set. Sprite frames are put into the frame cache by name, gathered into an animation
 * and played by an action on a node of the running scene. The frame shown follows from the elapsed
 * units, 10 000 to an engine frame, so a delay that is not a whole number of engine frames still
 * keeps its pace over the whole run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/assets/animation.h"
#include "engine/assets/frame_cache.h"
#include "engine/assets/texture_cache.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/draw/sprite.h"
#include "engine/testkit/harness.h"
#include "probes.h"

namespace {

using namespace engine;

// 25 000 units, two and a half engine frames, so any rounding per frame would show.
constexpr float kEffectDelay = 1.0f / 24;

class AnimationTest : public ::testing::Test {
protected:
    // Frames "<prefix>0001.png" ... on one texture.
    std::vector<SpriteFrame*> frames(const std::string& prefix, int n) {
        // Numbers start at 1 and have four digits. The texture key is the prefix plus .png, so one
        // prefix means one texture.
        std::vector<SpriteFrame*> out;
        for (int i = 1; i <= n; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "%s%04d.png", prefix.c_str(), i);
            out.push_back(SpriteFrameCache::instance().insert(name, 10, 10, prefix + ".png"));
        }
        return out;
    }
    // The frame shown after each of `count` frames, as "name@changes".
    std::vector<std::string> play(Sprite* sprite, int count) {
        // The change count tells a frame that was set again from one left alone, even when the
        // name is the same.
        std::vector<std::string> shown;
        for (int i = 0; i < count; ++i) {
            h.frame();
            shown.push_back(sprite->getFrameName() + "@" +
                            std::to_string(sprite->getFrameChangeCount()));
        }
        return shown;
    }
    test::Harness h;
};

TEST_F(AnimationTest, TheDurationIsFramesTimesDelayTimesLoops) {
    Animation* a = Animation::createWithSpriteFrames(frames("t", 9), 0.3f, 2);
    EXPECT_FLOAT_EQ(a->getDuration(), 9 * 0.3f * 2);
    // 0.3 s is 180 000 units, so nine frames played twice make 3 240 000. Without frames the
    // duration is 0.
    EXPECT_EQ(a->getDurationUnits(), 9 * 180000 * 2);
    a->setLoops(1);
    a->setDelayPerUnit(kEffectDelay);
    EXPECT_EQ(a->getDurationUnits(), 9 * 25000);
    Array* list = Array::create();
    list->addObject(a->getFrames()[0]);
    list->addObject(Integer::create(3));  // not a frame: skipped
    EXPECT_EQ(Animation::createWithSpriteFrames(list, 0.1f)->getFrames().size(), 1u);
    EXPECT_EQ(Animation::create()->getDurationUnits(), 0);
}

TEST_F(AnimationTest, AtOneTwentyFourthASecondTheFrameMovesOnEveryTwoOrThreeEngineFrames) {
    Scene* scene = probes::runningScene();
    std::vector<SpriteFrame*> walk = frames("s", 3);
    Sprite* sprite = Sprite::createWithSpriteFrame(walk[0]);
    scene->addChild(sprite);
    // Creating the sprite counts as the first change. The animation sets s0001 again in its first
    // step, hence the @2 that opens the list below.
    ASSERT_EQ(sprite->getFrameChangeCount(), 1u);
    Action* animate =
        sprite->runAction(Animate::create(Animation::createWithSpriteFrames(walk, kEffectDelay)));
    // 3 x 25 000 units = 7.5 frames of 10 000: frame 1 at 30 000, frame 2 at
    // 50 000, done at 80 000 (engine frame 8) on the last frame.
    EXPECT_EQ(play(sprite, 9),
              (std::vector<std::string>{"s0001.png@2", "s0001.png@2", "s0002.png@3", "s0002.png@3",
                                        "s0003.png@4", "s0003.png@4", "s0003.png@4", "s0003.png@4",
                                        "s0003.png@4"}));
    EXPECT_FALSE(Director::instance()->getActionManager()->isRunning(animate));
}

TEST_F(AnimationTest, AOneTwentyFourthSecondDelayCompletesOnTheThirdFrame) {
    // The call holds a reference to this probe on the stack, so it has to be finished before the
    // test returns. It ends in frame 3 of the five.
    probes::Probe probe;
    Scene* scene = probes::runningScene();
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(Sequence::create(DelayTime::create(kEffectDelay),
                                     CallFunc::create(&probe, handler(&probes::Probe::call))));
    h.frames(5);
    EXPECT_EQ(probe.trace.frames, (std::vector<uint64_t>{3}));
}

TEST_F(AnimationTest, LoopsStartOverAndRestoringGivesTheOriginalFrameBack) {
    Scene* scene = probes::runningScene();
    SpriteFrame* original = SpriteFrameCache::instance().insert("idle.png", 10, 10);
    Sprite* sprite = Sprite::createWithSpriteFrame(original);
    scene->addChild(sprite);
    // Held by the test because it is played twice, with frames run in between.
    Retained<Animation> animation(Animation::createWithSpriteFrames(frames("w", 2), 1.0f / 60, 2));
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation.get()));
    // A frame lasts 10 000 units, so the first step already reaches the second one and the first
    // loop never shows w0001. Two loops of two frames end at 40 000 units, and in that same engine
    // frame the original is put back.
    EXPECT_EQ(play(sprite, 5),
              (std::vector<std::string>{"w0002.png@2", "w0001.png@3", "w0002.png@4", "idle.png@5",
                                        "idle.png@5"}));
    // Stopped early, the original frame comes back as well.
    sprite->runAction(Animate::create(animation.get()));
    h.frame();
    EXPECT_EQ(sprite->getFrameName(), "w0002.png");
    sprite->stopAllActions();
    EXPECT_EQ(sprite->getFrameName(), "idle.png");
}

TEST_F(AnimationTest, ARepeatedAnimationKeepsPlayingAndANodeThatIsNotASpriteOnlyTakesTheTime) {
    Scene* scene = probes::runningScene();
    Sprite* sprite = Sprite::create();
    scene->addChild(sprite);
    // One pass is 60 000 units, so the changes fall in engine frames 1, 3, 6 and 9: four by frame
    // 11.
    sprite->runAction(RepeatForever::create(
        Animate::create(Animation::createWithSpriteFrames(frames("r", 2), 0.05f))));
    h.frames(11);  // the second pass of 0.1 s is on its second frame
    EXPECT_EQ(sprite->getFrameName(), "r0002.png");
    EXPECT_EQ(sprite->getFrameChangeCount(), 4u);
    h.frame();  // 0.2 s: the third pass starts on its first frame at once
    EXPECT_EQ(sprite->getFrameName(), "r0001.png");
    EXPECT_EQ(sprite->getFrameChangeCount(), 5u);

    probes::Probe probe;
    Node* plain = Node::create();
    scene->addChild(plain);
    // A plain node has no frame to set, but the 0.1 s still has to pass, so the call comes in
    // frame 6.
    plain->runAction(
        Sequence::create(Animate::create(Animation::createWithSpriteFrames(frames("r", 2), 0.05f)),
                         CallFunc::create(&probe, handler(&probes::Probe::call))));
    h.frames(6);
    EXPECT_EQ(probe.trace.frames.size(), 1u);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

TEST_F(AnimationTest, TheCacheKeepsAnimationsUntilPurgedAndPurgingCachedDataDropsWhatNothingHolds) {
    AnimationCache& cache = AnimationCache::instance();
    cache.addAnimation(Animation::createWithSpriteFrames(frames("p", 2), 0.1f), "walk");
    ASSERT_NE(cache.animationByName("walk"), nullptr);
    cache.addAnimation(Animation::create(), "run");
    cache.removeAnimationByName("run");
    EXPECT_EQ(cache.animationByName("run"), nullptr);

    // The sprite holds this frame, which has to bring both the frame and its texture through the
    // purge.
    Retained<Sprite> kept(Sprite::createWithSpriteFrame(
        SpriteFrameCache::instance().insert("kept.png", 4, 4, "kept")));
    TextureCache::instance().insert("loose.png", 4, 4);
    // Drops the pool's references. Otherwise the purge would find the animation's frames and the
    // loose texture still in use.
    h.drainPool();
    // The order inside matters: animations have to go before frames and frames before textures,
    // since p.png becomes unused only when the last frame on it is gone.
    Director::instance()->purgeCachedData();
    EXPECT_EQ(cache.count(), 0u);
    // The animation held p0001/p0002; once it went they and their texture were unused.
    EXPECT_EQ(SpriteFrameCache::instance().cachedFrame("p0001.png"), nullptr);
    EXPECT_EQ(TextureCache::instance().textureForKey("p.png"), nullptr);
    EXPECT_EQ(TextureCache::instance().textureForKey("loose.png"), nullptr);
    EXPECT_NE(SpriteFrameCache::instance().cachedFrame("kept.png"), nullptr);
    EXPECT_NE(TextureCache::instance().textureForKey("kept"), nullptr);
}

}  // namespace
