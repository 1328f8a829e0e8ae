// ActionSprite: actions built from numbered frames, kept one per state,
// run on request once and not again while one of that state runs, and
// forgotten when the sprite leaves the stage.
#include "ui/action_sprite.h"

#include <gtest/gtest.h>

#include "engine/assets/frame_cache.h"
#include "engine/core/action.h"
#include "engine/core/layer.h"
#include "engine/testkit/harness.h"
#include "utils/config/cells.h"

namespace {

// The tests build actions from a small set of cached frames, hand them to a sprite in a running
// scene, and read back what it keeps and how many actions run. The fixture fills the frame cache
// and stages the sprite before each test, and the harness clock moves only when a test advances
// it, so run lengths are exact.
constexpr int kIdle = 1;
constexpr int kFire = 2;

class ActionSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.failOnLeaks();
        // The names are the prefix the tests pass, "tank_", plus a four-digit number, so frame
        // numbers 1 to 3 can be found and higher ones cannot.
        for (const char* name : {"tank_0001.png", "tank_0002.png", "tank_0003.png"})
            engine::SpriteFrameCache::instance().insert(name, 16, 16);
        scene = engine::Scene::create();
        h.runScene(scene);
        sprite = ActionSprite::create();
        scene->addChild(sprite);
    }

    engine::test::Harness h;
    engine::Scene* scene = nullptr;
    ActionSprite* sprite = nullptr;
};

TEST_F(ActionSpriteTest, ALastFrameOfZeroOrBelowGivesNoActionAndNoActionIsKept) {
    for (int last : {0, -1}) {
        FrameData frames{1, last};
        EXPECT_EQ(ActionSprite::createAction("tank_", frames, true), nullptr);
    }
    // Here the range itself is valid, but none of frames 7 to 9 is in the cache, which also gives
    // null.
    FrameData uncached{7, 9};
    EXPECT_EQ(ActionSprite::createAction("tank_", uncached, false), nullptr);
    sprite->setAction(kIdle, nullptr);
    EXPECT_EQ(sprite->keptActionCount(), 0u);
    EXPECT_EQ(sprite->getAction(kIdle), nullptr);
}

TEST_F(ActionSpriteTest, AKeptActionRunsOnceAndNotAgainWhileOneOfItsStateRuns) {
    FrameData frames{1, 3};
    engine::Action* idle = ActionSprite::createAction("tank_", frames, true);
    engine::Action* fire = ActionSprite::createAction("tank_", frames, false);
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(fire, nullptr);
    // Both ends of the range count: frames 1 to 3 are three frames at 24 a second, 0.125 seconds,
    // so each advance of 0.2 below outlasts a single run.
    EXPECT_FLOAT_EQ(fire->getDuration(), 3.0f / 24);
    sprite->setAction(kIdle, idle);
    sprite->setAction(kFire, fire);
    EXPECT_EQ(sprite->getAction(kIdle), idle);
    // The kept action carries its state as its tag.
    EXPECT_EQ(idle->getTag(), kIdle);

    sprite->updateAction(kIdle);
    sprite->updateAction(kIdle);
    EXPECT_EQ(sprite->getActionState(), kIdle);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
    // Another state's action joins the running one instead of replacing it.
    sprite->updateAction(kFire);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 2u);
    h.advance(0.2);  // the single run of kFire is over, kIdle goes on
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
    // A finished run may run again.
    const unsigned changes = sprite->getFrameChangeCount();
    sprite->updateAction(kFire);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 2u);
    h.advance(0.2);
    EXPECT_GT(sprite->getFrameChangeCount(), changes);
    // A state without a kept action only stores the state.
    sprite->updateAction(9);
    // The second kFire run ended in the last advance, so the one action left is the looping kIdle,
    // which the change to state 9 does not stop.
    EXPECT_EQ(sprite->getActionState(), 9);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionSpriteTest, KeepingAnActionForAStateReplacesTheOneBefore) {
    FrameData frames{1, 2};
    sprite->setAction(kIdle, ActionSprite::createAction("tank_", frames, true));
    engine::Action* second = ActionSprite::createAction("tank_", frames, true);
    sprite->setAction(kIdle, second);
    EXPECT_EQ(sprite->keptActionCount(), 1u);
    EXPECT_EQ(sprite->getAction(kIdle), second);
}

TEST_F(ActionSpriteTest, LeavingTheStageEmptiesTheList) {
    FrameData frames{1, 3};
    sprite->setAction(kIdle, ActionSprite::createAction("tank_", frames, true));
    sprite->setAction(kFire, ActionSprite::createAction("tank_", frames, false));
    // The extra reference keeps the sprite alive once its parent lets go, so the list can still be
    // read; the release at the end balances it.
    sprite->retain();
    sprite->removeFromParent();
    EXPECT_EQ(sprite->keptActionCount(), 0u);
    EXPECT_EQ(sprite->getAction(kIdle), nullptr);
    sprite->release();
}

}  // namespace
