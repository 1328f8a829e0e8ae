// MovieClip over the battle fixture's effect rows: a one-shot run that ends
// hidden and leaves its parent, ids below 1, a missing row on every path,
// and the asynchronous load of a sheet whose texture is not cached.
#include "ui/movie_clip.h"

#include <gtest/gtest.h>

#include "battle/battle_fixture.h"
#include "engine/assets/texture_cache.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/draw/sprite.h"

namespace {

constexpr int kMissingRow = 99;

class MovieClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        battle.h.failOnLeaks();
        ASSERT_NO_FATAL_FAILURE(battle.open());
        parent = engine::Node::create();
        battle.root->addChild(parent);
    }
    // The sheet of the fixture's effect is not in the texture cache until a
    // clip or a test loads it.
    static bool sheetCached() {
        return engine::TextureCache::instance().textureForKey("fx/run.png") != nullptr;
    }

    test_support::BattleFixture battle;
    engine::Node* parent = nullptr;
};

TEST_F(MovieClipTest, AnIdBelowOneGivesNoClip) {
    EXPECT_EQ(MovieClip::createMc(0, false, false), nullptr);
    EXPECT_EQ(MovieClip::createMc(-3, true, true), nullptr);
    MovieClip* clip = MovieClip::createMc(test_support::kFixtureEffect, true, false);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getEffectID(), test_support::kFixtureEffect);
    EXPECT_TRUE(clip->getFiltX());
    EXPECT_FALSE(clip->getIsDispose());
    EXPECT_EQ(clip->getSprite(), nullptr);
    EXPECT_EQ(clip->getRunAction(), nullptr);
}

TEST_F(MovieClipTest, AOneShotClipEndsHiddenAndDisposingWhenDoneLeavesItsParent) {
    for (bool disposeWhenDone : {false, true}) {
        SCOPED_TRACE(disposeWhenDone);
        MovieClip* clip = MovieClip::createMc(test_support::kFixtureEffect, false, disposeWhenDone);
        clip->retain();
        parent->addChild(clip);
        battle.h.frame();  // the sheet arrives and the run starts
        ASSERT_NE(clip->getSprite(), nullptr);
        EXPECT_TRUE(clip->getIsRuning());
        EXPECT_TRUE(clip->isVisible());
        battle.h.advance(0.3);
        EXPECT_FALSE(clip->isVisible());
        EXPECT_FALSE(clip->getIsRuning());
        EXPECT_EQ(clip->getParent() == nullptr, disposeWhenDone);
        // A replay shows it again while it still has its sprite.
        if (!disposeWhenDone) {
            clip->replay();
            EXPECT_TRUE(clip->isVisible());
        }
        clip->removeFromParentAndCleanup(true);
        clip->release();
    }
}

TEST_F(MovieClipTest, AClipWithoutItsRowBuildsNothingOnAnyPath) {
    MovieClip* clip = MovieClip::createMc(kMissingRow, false, true);
    ASSERT_NE(clip, nullptr);
    clip->configEffAction();
    EXPECT_EQ(clip->getSprite(), nullptr);
    parent->addChild(clip);
    battle.h.frames(3);
    EXPECT_EQ(clip->getSprite(), nullptr);
    clip->replay();
    clip->dispose();
    EXPECT_EQ(clip->getParent(), nullptr);
}

TEST_F(MovieClipTest, AnUncachedSheetLoadsLaterAndAClipBuiltMeanwhileIgnoresTheCompletion) {
    ASSERT_FALSE(sheetCached());
    MovieClip* waiting = MovieClip::createMc(test_support::kFixtureEffect, true, false);
    MovieClip* built = MovieClip::createMc(test_support::kFixtureEffect, true, false);
    parent->addChild(waiting);
    parent->addChild(built);
    // Not built on entering: the texture loads on a later frame.
    EXPECT_EQ(waiting->getSprite(), nullptr);
    EXPECT_FALSE(sheetCached());
    // Built by hand before the completion.
    ASSERT_NE(engine::TextureCache::instance().addImage("fx/run.png"), nullptr);
    built->configEffAction();
    ASSERT_NE(built->getSprite(), nullptr);
    battle.h.frame();
    ASSERT_NE(waiting->getSprite(), nullptr);
    EXPECT_TRUE(waiting->getSprite()->isFlipX());
    EXPECT_TRUE(waiting->getIsRuning());
    // The completion left the built clip as configEffAction made it.
    EXPECT_EQ(built->getChildrenCount(), 1u);
    EXPECT_FALSE(built->getSprite()->isFlipX());
    EXPECT_FALSE(built->getIsRuning());
}

TEST_F(MovieClipTest, SettersStoreTheirValueAndApplyItToTheSpriteOnceThereIsOne) {
    MovieClip* clip = MovieClip::createMc(test_support::kFixtureEffect, false, false);
    // No sprite yet: stored only, and another action has nowhere to run.
    clip->setEffRotation(30);
    clip->setEffPos(4, 5);
    clip->setEffAnchorPoint(0.25f, 0.75f);
    clip->setEffOpacity(90);
    clip->runOtherAction(engine::FadeOut::create(0.1f));
    EXPECT_EQ(clip->geteffRotation(), 30);
    EXPECT_EQ(clip->geteffPos().x, 4);
    EXPECT_EQ(clip->geteffPos().y, 5);
    EXPECT_EQ(clip->geteffAntPos().x, 0.25f);
    EXPECT_EQ(clip->getSprite(), nullptr);

    // Entering the stage applies what was stored (the anchor comes from the row).
    parent->addChild(clip);
    battle.h.frame();
    engine::Sprite* sprite = clip->getSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getRotation(), 30);
    EXPECT_EQ(sprite->getPosition().x, 4);
    EXPECT_EQ(sprite->getPosition().y, 5);
    EXPECT_EQ(sprite->getOpacity(), 255);

    clip->setEffRotation(-45);
    clip->setEffPos(7, 8);
    clip->setEffAnchorPoint(0.5f, 0);
    clip->setEffOpacity(120);
    EXPECT_EQ(sprite->getRotation(), -45);
    EXPECT_EQ(clip->geteffRotation(), -45);
    EXPECT_EQ(sprite->getPosition().x, 7);
    EXPECT_EQ(sprite->getPosition().y, 8);
    EXPECT_EQ(clip->geteffPos().y, 8);
    EXPECT_EQ(sprite->getAnchorPoint().x, 0.5f);
    EXPECT_EQ(sprite->getAnchorPoint().y, 0);
    EXPECT_EQ(clip->geteffAntPos().x, 0.5f);
    EXPECT_EQ(sprite->getOpacity(), 120);
    const size_t running = sprite->getNumberOfRunningActions();
    clip->runOtherAction(engine::FadeOut::create(0.1f));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), running + 1);
    battle.h.advance(0.2);
    EXPECT_EQ(sprite->getOpacity(), 0);
}

}  // namespace
