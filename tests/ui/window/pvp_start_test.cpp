// The VS intro (36) with the sample layout on the battle fixture: the
// banners' flight on the manual clock, the clash's effect, the one callback
// when the window leaves the stage, and what a missing effect, step or
// opponent changes.
#include "ui/window/pvp/pvp_start.h"

#include <gtest/gtest.h>

#include <string>

#include "battle/battle_fixture.h"
#include "battlefield/bullet/effect.h"
#include "config_tables/table_text.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/pvp/pvp_manager.h"
#include "game/root/game.h"
#include "net/protocol/record_pool.h"
#include "screens/screen_fixture.h"
#include "ui/typed_open.h"
#include "ui/window/window_registry.h"
#include "utils/config/config_manager.h"

namespace {

using ui::WindowId;
using ui::window::pvp::PVPStart;
namespace proto = net::protocol::game;

// What the battle HUD gives the intro: itself and its continuation.
class HudStandIn : public engine::EngineObject {
public:
    // The object comes back autoreleased, so a caller who wants to keep it has to retain it before
    // the pool drains.
    static HudStandIn* create(const engine::test::Harness* h = nullptr) {
        auto* hud = new HudStandIn(h);
        hud->autorelease();
        return hud;
    }
    // The harness is optional: without one the calls are still counted but calledAt stays -1.
    explicit HudStandIn(const engine::test::Harness* h = nullptr) : h_(h) {}
    // Counts instead of setting a flag, so that a second call would show up in the tests.
    void onPVPStartCallback() {
        ++calls;
        if (h_) calledAt = h_->now();
    }
    int calls = 0;
    double calledAt = -1;

private:
    // Borrowed, not owned. The harness has to outlive every call made to this object.
    const engine::test::Harness* h_;
};

// The defaults give the complete intro, and a test names only the field it changes. Level 2 has a
// row in the ladder table set up by open.
struct Options {
    std::string effect = "PVPStartEffect=1\n";
    bool opponent = true;
    int opponentLevel = 2;
};

class PvpStartTest : public ::testing::Test {
protected:
    // The ini text, the tables, the layout and the window registration are in place before the
    // fixture opens. The player's and the opponent's data go into the managers afterwards.
    void open(const Options& options = {}) {
        battle.ini += options.effect;
        // Levels 1 and 2 have rows with the icons l1.png and l2.png. The player is on level 1 and
        // the opponent by default on level 2, so the two banners can be told apart.
        battle.addTable(
            "LadderCfg",
            test_support::tableText("LadderCfg",
                                    {{{"c0", "1"}, {"c2", "3"}, {"c3", "2"}, {"c4", "l1.png"}},
                                     {{"c0", "2"}, {"c2", "5"}, {"c3", "0"}, {"c4", "l2.png"}}}),
            &utils::ConfigManager::loadLadderCfg);
        battle.art.emplace_back(PVPStart::FILE_NAME,
                                test_support::sampleLayout(PVPStart::FILE_NAME));
        ui::window::registerWindows();
        ASSERT_NO_FATAL_FAILURE(battle.openWithoutMap());

        game::Game::getInstance()->setName("Commander");
        proto::PvpInfo info;
        info.level = 1;
        info.border = 3;
        game::pvp::PvpManager::getInstance()->updateUserPvpInfo(info);
        // Without an opponent the manager is given no opponent data at all, not an empty user.
        if (options.opponent) {
            proto::PvpData opponent;
            auto user = net::protocol::makeRecord<proto::PvpUser>();
            user->userId = "777";
            user->name = "Rival";
            user->pvpLevel = options.opponentLevel;
            user->border = 7;
            opponent.user = user;
            game::pvp::PvpManager::getInstance()->update(opponent);
        }
        // The holder retains the new object and the drain then drops the pool's reference. Without
        // the drain a later frame would release it and upset the retain counts the tests compare.
        hud.reset(HudStandIn::create(&battle.h));
        battle.h.drainPool();  // the test holds it alone
    }

    bool intro() {
        return ui::window::open<PVPStart>(hud.get(),
                                          engine::handler(&HudStandIn::onPVPStartCallback));
    }
    PVPStart* window() { return PVPStart::instance; }
    // Goes through the window manager to the root, so a path is resolved afresh at each call.
    engine::Widget* find(const std::string& path) {
        return battle.h.find(battle.windows->getWindow(WindowId::PVPStart)->getRoot(), path);
    }
    float x(const std::string& path) { return find(path)->getPositionX(); }
    bool shown() { return battle.windows->isOpen(WindowId::PVPStart); }
    std::string texture(const std::string& path) {
        return static_cast<engine::ImageView*>(find(path))->getTextureName();
    }
    std::string text(const std::string& path) {
        return static_cast<engine::Text*>(find(path))->getStringValue();
    }
    // The clash's effect, on the window's root.
    battlefield::bullet::Effect* rootEffect() {
        // Takes the first child that really is an Effect. Null means none is on the root, which
        // the tests use to show that it has not started or has been removed.
        for (engine::EngineObject* o : *window()->getRoot()->getChildren())
            if (auto* effect = dynamic_cast<battlefield::bullet::Effect*>(o)) return effect;
        return nullptr;
    }

    test_support::BattleFixture battle;
    // Declared after battle and therefore destroyed before it, while the harness it points to
    // still exists.
    engine::Retained<HudStandIn> hud;
};

TEST_F(PvpStartTest, TheBannersFlyInClashFlyOffAndTheCallbackRunsOnceAsTheWindowLeaves) {
    ASSERT_NO_FATAL_FAILURE(open());
    // The count before the opening is the yardstick: the window holds its target with one
    // reference while open and must give it back at the end.
    const unsigned held = hud->retainCount();
    const double opened = battle.h.now();
    ASSERT_TRUE(intro());
    EXPECT_EQ(hud->retainCount(), held + 1);

    EXPECT_EQ(find("bg")->getOpacity(), 200);
    EXPECT_FALSE(find("img_VS")->isVisible());
    EXPECT_FLOAT_EQ(find("img_VS")->getScale(), 0.01f);
    // The banners start 500 outside their places of 330 and 950, the player's at -170 and the
    // opponent's at 1450.
    EXPECT_EQ(x("img_my"), 330 - 500);
    EXPECT_EQ(x("img_enemy"), 950 + 500);
    EXPECT_EQ(find("txt1")->getOpacity(), 0);
    EXPECT_EQ(find("txt2")->getOpacity(), 0);
    EXPECT_EQ(text("txt1"), "Commander");
    EXPECT_EQ(text("txt2"), "Rival");
    EXPECT_EQ(texture("img_my/border"), "ui/icon/pvpBorder/img_side3.png");
    EXPECT_EQ(texture("img_enemy/border"), "ui/icon/pvpBorder/img_side7.png");
    EXPECT_EQ(texture("img_my/icon"), "l1.png");
    EXPECT_EQ(texture("img_enemy/icon"), "l2.png");
    EXPECT_TRUE(find("img_enemy/icon")->isVisible());

    battle.h.advance(1.35);  // waiting off stage
    EXPECT_EQ(x("img_my"), -170);
    EXPECT_EQ(x("img_enemy"), 1450);
    battle.h.advance(0.7);  // 2.05 s: flown in past their places
    // Both overshoot by 120 towards each other, to 450 and 830, before settling back. The effect
    // and the VS image are not there yet.
    EXPECT_EQ(x("img_my"), 330 + 120);
    EXPECT_EQ(x("img_enemy"), 950 - 120);
    EXPECT_EQ(rootEffect(), nullptr);
    EXPECT_FALSE(find("img_VS")->isVisible());

    battle.h.advance(0.2);  // 2.25 s: the clash
    battlefield::bullet::Effect* effect = rootEffect();
    ASSERT_NE(effect, nullptr);
    // The child found on the root and the one the window remembers must be the same object, as the
    // window later clears both.
    EXPECT_EQ(effect, window()->getEffect());
    EXPECT_EQ(effect->getZOrder(), PVPStart::kEffectZ);
    EXPECT_EQ(effect->getPosition(), find("img_VS")->getPosition());
    EXPECT_EQ(effect->getAnchorPoint(), (engine::Point{0.5f, 0.5f}));
    EXPECT_TRUE(find("img_VS")->isVisible());
    EXPECT_GT(find("txt1")->getOpacity(), 0);

    battle.h.advance(1.0);  // 3.25 s: back in place, the effect played out
    EXPECT_EQ(x("img_my"), 330);
    EXPECT_EQ(x("img_enemy"), 950);
    EXPECT_FLOAT_EQ(find("img_VS")->getScale(), 1.0f);
    EXPECT_EQ(find("txt2")->getOpacity(), 255);
    // Once played out, the effect has left the root and the window has let go of its pointer, so
    // nothing refers to a finished effect.
    EXPECT_EQ(rootEffect(), nullptr);
    EXPECT_EQ(window()->getEffect(), nullptr);

    // The advances so far add up to 1.35 + 0.7 + 0.2 + 1.0 + 1.85 = 5.1 s. The window is still up
    // and the callback has not run.
    battle.h.advance(1.85);  // 5.1 s: flying off to the corners
    EXPECT_TRUE(shown());
    EXPECT_EQ(hud->calls, 0);
    EXPECT_LT(x("img_my"), 330);
    EXPECT_GT(x("img_enemy"), 950);
    EXPECT_LT(find("img_my")->getScale(), 1.0f);

    battle.h.advance(0.2);
    EXPECT_FALSE(shown());
    EXPECT_EQ(hud->calls, 1);
    // The time is taken inside the callback, so it gives the moment of the call more closely than
    // the 0.2 s step around it: 5.2 s after the opening, give or take 0.05.
    EXPECT_NEAR(hud->calledAt - opened, 5.2, 0.05);
    EXPECT_EQ(hud->retainCount(), held);
    // Another second shows that no leftover timer calls the target again.
    battle.h.advance(1.0);
    EXPECT_EQ(hud->calls, 1);
}

// An effect id of 0 (or no key), or one whose sheet cannot load, only drops the effect.
class PvpStartEffectTest : public PvpStartTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(PvpStartEffectTest, WithoutItsEffectTheIntroRunsTheSameTime) {
    ASSERT_NO_FATAL_FAILURE(open({.effect = GetParam()}));
    ASSERT_TRUE(intro());
    battle.h.advance(2.3);
    EXPECT_TRUE(find("img_VS")->isVisible());
    EXPECT_EQ(rootEffect(), nullptr);
    EXPECT_EQ(window()->getEffect(), nullptr);
    // 2.3 + 2.8 = 5.1 s and then 5.3 s are the same two marks as in the full intro, so the end
    // does not wait for an effect to finish.
    battle.h.advance(2.8);
    EXPECT_TRUE(shown());
    battle.h.advance(0.2);
    EXPECT_FALSE(shown());
    EXPECT_EQ(hud->calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Effects, PvpStartEffectTest,
                         ::testing::Values("", "PVPStartEffect=0\n", "PVPStartEffect=-1\n",
                                           "PVPStartEffect=2\n"));

TEST_F(PvpStartTest, AnOpponentWithoutAStepRowShowsNoIcon) {
    // The ladder table has levels 1 and 2 only, so 9 finds no row. The name and the player's own
    // icon are unaffected.
    ASSERT_NO_FATAL_FAILURE(open({.opponentLevel = 9}));
    ASSERT_TRUE(intro());
    EXPECT_FALSE(find("img_enemy/icon")->isVisible());
    EXPECT_TRUE(find("img_my/icon")->isVisible());
    EXPECT_EQ(text("txt2"), "Rival");
}

TEST_F(PvpStartTest, ClosedBeforeItsEndTheWindowDropsTheEffectAndStillCallsBackOnce) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(intro());
    // At 2.25 s the effect is in mid-play, the moment at which a close has something to clean up.
    battle.h.advance(2.25);
    ASSERT_NE(window()->getEffect(), nullptr);
    // The test's own reference keeps the effect alive after the window drops it. Without it the
    // checks on the parent, the running state and the count would read a freed object.
    engine::Retained<battlefield::bullet::Effect> effect(window()->getEffect());
    battle.windows->close(WindowId::PVPStart);
    // The callback belongs to the window's leaving, not to the end of the flight, so an early
    // close runs it straight away.
    EXPECT_EQ(hud->calls, 1);
    EXPECT_EQ(window()->getEffect(), nullptr);
    EXPECT_EQ(effect->getParent(), nullptr);
    EXPECT_FALSE(effect->isRunning());
    EXPECT_EQ(effect->retainCount(), 1u);  // ours alone
    // This goes to 6.25 s, past the usual end at 5.2 s, so an action surviving the close would
    // show as a second call.
    battle.h.advance(4.0);
    EXPECT_EQ(hud->calls, 1);
}

TEST_F(PvpStartTest, AReopenCallsThePreviousTargetAtOnceAndTheNewOneAtItsOwnEnd) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(intro());
    battle.h.advance(1.0);
    // Made without a harness, since only the number of calls matters for it.
    engine::Retained<HudStandIn> second(HudStandIn::create());
    ASSERT_TRUE(
        ui::window::open<PVPStart>(second.get(), engine::handler(&HudStandIn::onPVPStartCallback)));
    // The first target is not lost when it is replaced: it gets its one call during the reopen,
    // while the new one still waits.
    EXPECT_EQ(hud->calls, 1);
    EXPECT_EQ(second->calls, 0);
    EXPECT_EQ(x("img_my"), -170);  // the flight starts over
    // The time counts from the reopen: 5.1 s later is 6.1 s after the first opening. The first run
    // would have ended by then, so no call on the second target shows that its schedule is gone.
    battle.h.advance(5.1);
    EXPECT_EQ(second->calls, 0);
    battle.h.advance(0.2);
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(hud->calls, 1);
}

TEST_F(PvpStartTest, WithoutATargetOrACallbackNothingIsCalledAndWithoutAnOpponentTheBannerIsEmpty) {
    ASSERT_NO_FATAL_FAILURE(open({.opponent = false}));
    // A target without a callback: the intro has to play through and close by itself.
    ASSERT_TRUE((ui::window::open<PVPStart>(hud.get(), nullptr)));
    // No opponent: an empty name, side 0, no icon.
    EXPECT_EQ(text("txt2"), "");
    EXPECT_EQ(texture("img_enemy/border"), "ui/icon/pvpBorder/img_side0.png");
    EXPECT_FALSE(find("img_enemy/icon")->isVisible());
    battle.h.advance(5.3);
    EXPECT_FALSE(shown());
    // The reverse case, a callback without a target, where a call would have no object to run on.
    ASSERT_TRUE(
        (ui::window::open<PVPStart>(nullptr, engine::handler(&HudStandIn::onPVPStartCallback))));
    battle.h.advance(5.3);
    EXPECT_FALSE(shown());
    EXPECT_EQ(hud->calls, 0);
}

}  // namespace
