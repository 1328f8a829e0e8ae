// A ladder battle on screen, from the loading curtain (2) and the HUD (16)
// through the VS intro (36) to the result (26) and finishBattle, on the
// battle fixture against an opponent the scripted game server sends. The
// HUD pauses the map behind the intro, starts its clock from
// "PVPBattleTime" once the intro hands the battle back, and opens 26 with
// the map and the outcome at the stop. The stars the result shows are the
// ones booked, the server hears the outcome, and the ladder hub (25) opens.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "../../game/battles/mode_battle_fixture.h"
#include "battlefield/base_map.h"
#include "battlefield/battle_map.h"
#include "engine/base/values.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/plan/plan_manager.h"
#include "game/pvp/pvp_manager.h"
#include "game/root/game.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "screens/screen_fixture.h"
#include "ui/typed_open.h"
#include "ui/window/battle_loading.h"
#include "ui/window/pvp/pvp.h"
#include "ui/window/pvp/pvp_jie_suan.h"
#include "ui/window/pvp/pvp_start.h"
#include "ui/window/window_registry.h"
#include "ui/window/zhan_dou.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace {

namespace proto = net::protocol::game;
using mode_battle_test::kHeavyTankId;
using mode_battle_test::kPvpMap;
using test_support::kTankId;
using ui::WindowId;
using ui::window::BattleLoading;
using ui::window::ZhanDou;
using ui::window::pvp::PVP;
using ui::window::pvp::PVPJieSuan;
using ui::window::pvp::PVPStart;

const engine::Color3 kWhite{255, 255, 255};

struct Case {
    const char* name;
    int opponentTank;  // the weak tank is beaten, the heavy one wins
    int level, stars;  // the standing before
    bool won;
    int levelAfter, starsAfter;
};

class PvpBattleTest : public mode_battle_test::ModeBattleTest,
                      public ::testing::WithParamInterface<Case> {
protected:
    PvpBattleTest() {
        battle.ini +=
            "PVPWinMoney=100\nPVPLoseMoney=20\nPvpOverStarAdd=1\nPvpOverStarLose=1\n"
            "PVPStartEffect=1\nPVPBattleTime=150\n";
        for (const char* file : {PVPStart::FILE_NAME, PVPJieSuan::FILE_NAME, PVP::FILE_NAME,
                                 BattleLoading::FILE_NAME, ZhanDou::FILE_NAME})
            battle.art.emplace_back(file, test_support::sampleLayout(file));
        // The stand-ins the fixture registers take their ids over.
        ui::window::registerWindows();
    }

    // The standing, then the opponent the server sends for the search; the
    // outcome gets no answer, so the local booking stands.
    void logInAndFindOpponent(const Case& c) {
        proto::OnPlayerPvpInfo standing;
        standing.info->level = c.level;
        standing.info->star = c.stars;
        standing.info->border = 4;
        loginMore = {mode_battle_test::send(standing)};
        proto::OnPvpData opponent;
        mode_battle_test::ladderOpponent(opponent, c.opponentTank);
        answers[proto::SendSearchPvpDataByUserId::kId] = {mode_battle_test::send(opponent)};
        loginDone = [&] { return pvp()->getLevel() == c.level; };
        ASSERT_NO_FATAL_FAILURE(logIn());
        client()->sendSearchPvpDataByUserId("88");
        ASSERT_TRUE(pumpUntil([&] { return pvp()->getPvpData() != nullptr; }));
    }

    static game::pvp::PvpManager* pvp() { return game::pvp::PvpManager::getInstance(); }
    bool shown(WindowId id) { return battle.windows->isOpen(id); }
    engine::Widget* result(const std::string& path) {
        return battle.h.find(PVPJieSuan::instance->getRoot(), path);
    }
    static ZhanDou* hud() { return ZhanDou::instance; }
};

TEST_P(PvpBattleTest, TheIntroHoldsTheBattleAndTheResultShowsWhatIsBooked) {
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(logInAndFindOpponent(c));
    const unsigned money = game::Game::getInstance()->getPvpMoney();

    game::plan::Plan* plan = game::plan::PlanManager::getInstance()->getPlan(1, true);
    ASSERT_NE(plan, nullptr);
    battle.startBattle(2, kPvpMap, plan);
    ASSERT_NE(battle.map, nullptr);
    battle.h.seedRandom(test_support::kBattleSeed);
    // The curtain's second, then the HUD starts the map behind the intro.
    ASSERT_TRUE(battle.h.advanceUntil([&] { return shown(WindowId::PVPStart); }, 1.2));
    ASSERT_TRUE(shown(WindowId::ZhanDou));
    EXPECT_EQ(static_cast<engine::Text*>(battle.h.find(PVPStart::instance->getRoot(), "txt2"))
                  ->getStringValue(),
              "Rival");
    EXPECT_EQ(static_cast<engine::Text*>(battle.h.find(hud()->getRoot(), "img_top_bar/txt_name2"))
                  ->getStringValue(),
              "Rival");
    EXPECT_EQ(static_cast<engine::ImageView*>(
                  battle.h.find(hud()->getRoot(), "img_top_bar/img_avatar_icon2/icon_side"))
                  ->getTextureName(),
              "ui/icon/pvpBorder/img_z_side6.png");
    EXPECT_EQ(hud()->getFadeLayer(), nullptr) << "no fade in a ladder battle";

    // The intro holds the battle and its clock for its 5.2 s, then hands it back once.
    battle.h.advance(5.1);
    EXPECT_TRUE(shown(WindowId::PVPStart));
    EXPECT_TRUE(battle.map->isPause());
    EXPECT_EQ(hud()->getSecondsLeft(), 180) << "the stage's time, standing still";
    battle.h.advance(0.2);
    EXPECT_FALSE(shown(WindowId::PVPStart));
    EXPECT_FALSE(battle.map->isPause());
    EXPECT_EQ(hud()->getSecondsLeft(), 150) << "the ladder's time from the intro's end";

    ASSERT_TRUE(battle.h.advanceUntil([&] { return hud()->getOutcome() != 0; }, 600.0));
    EXPECT_EQ(hud()->getOutcome(), c.won ? 1 : 2);
    ASSERT_TRUE(shown(WindowId::PVPJieSuan));
    EXPECT_EQ(game::Game::getInstance()->getPvpMoney(), money + (c.won ? 100 : 20));

    // The ladder panel played to its end: the step and stars shown.
    battle.h.advance(0.7);
    battle.h.touch().tap(PVPJieSuan::instance->getRoot());
    ASSERT_TRUE(battle.h.advanceUntil([] { return PVPJieSuan::instance->isDone(); }, 20.0));
    battle.h.advance(1.0);
    const std::string icon =
        static_cast<engine::ImageView*>(result("panel_starShow/img_title"))->getTextureName();
    int white = 0, visible = 0;
    for (int i = 1; i <= PVPJieSuan::kMaxStars; ++i) {
        engine::Widget* star = result("panel_starShow/img_star_" + std::to_string(i));
        if (!star->isVisible()) continue;
        ++visible;
        white += star->getColor() == kWhite;
    }
    EXPECT_EQ(pvp()->getLevel(), c.level);  // nothing booked before the last tap
    EXPECT_EQ(pvp()->getStar(), c.stars);

    battle.h.touch().tap(PVPJieSuan::instance->getRoot());
    EXPECT_FALSE(shown(WindowId::PVPJieSuan));
    EXPECT_TRUE(shown(WindowId::PVP));
    // The hub asks for fresh candidates as it opens.
    ASSERT_TRUE(waitFor<proto::SendSearchPvpDatas>(1));
    EXPECT_EQ(received<proto::SendSearchPvpDatas>().back()->refresh, 0);
    EXPECT_EQ(pvp()->getLevel(), c.levelAfter);
    EXPECT_EQ(pvp()->getStar(), c.starsAfter);
    const LadderConfig* step = utils::ConfigManager::getInstance()->getLadderConfig(c.levelAfter);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(icon, step->titleIcon);
    EXPECT_EQ(visible, step->needStars);
    EXPECT_EQ(white, pvp()->getStar());
    battle.map = nullptr;  // freed by the finish

    ASSERT_TRUE(waitFor<proto::SendPvpOver>(1));
    const auto overs = received<proto::SendPvpOver>();
    ASSERT_EQ(overs.size(), 1u);
    EXPECT_EQ(overs[0]->opponentId, "88");
    EXPECT_EQ(overs[0]->pvpResult->score, c.won ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, PvpBattleTest,
    ::testing::Values(Case{"WonIntoTheNextStep", kTankId, 1, 2, true, 2, 1},
                      Case{"LostOutOfTheStep", kHeavyTankId, 2, 0, false, 1, 1}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
