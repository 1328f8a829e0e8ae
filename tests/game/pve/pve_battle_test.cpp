// A campaign battle fought on screen against the scripted game server, from
// the preparation window's start button through the curtain, the HUD and the
// campaign result to the chapter map; the answers that credit a battle, a
// raid and the chapter chests.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <utility>
#include <vector>

#include "battle/hud_cards.h"
#include "campaign_fixture.h"
#include "engine/base/values.h"
#include "game/bag/bag_manager.h"
#include "game/battles/battle_run.h"
#include "game/general/general_manager.h"
#include "game/mission/mission_manager.h"
#include "game/plan/plan.h"
#include "game/record/game_record.h"
#include "game/role/role_manager.h"
#include "game/tank/tank_manager.h"
#include "ui/controls/general_card.h"
#include "ui/controls/general_mini_card.h"
#include "ui/window/alert.h"
#include "ui/window/prewar/jiang_jun_bu_shu.h"
#include "ui/window/prewar/pre_tank_set.h"
#include "ui/window/prewar/zhan_qian.h"
#include "ui/window/prewar/zhen_xing_buff.h"
#include "ui/window/zhan_dou.h"
#include "utils/config/stage_tables.h"

namespace {

using namespace campaign_test;
using battlefield::BaseMap;
using battlefield::tank::_BaseTank;

// The progress values of a held mission.
std::vector<int> progress(int id) {
    std::vector<int> v;
    if (const auto* m = game::mission::MissionManager::getInstance()->getMission(id))
        for (const auto& comp : m->comps) v.push_back(comp.value);
    return v;
}

struct Opened {
    battlefield::_BattleMap* map = nullptr;
    PveOverData data;
    int chapter = 0;
    bool next = false;
};

class CampaignBattleTest : public CampaignFixture {
protected:
    CampaignBattleTest() { onScreen = true; }
    void SetUp() override {
        // Strong enough to win inside the stage's 180 s, which the HUD's clock
        // keeps; the enemy's tanks fight at a fifth of it.
        for (TableRow& row : tanks)
            for (auto& [name, value] : row)
                if (name == "atk") value = "400";
        ASSERT_NO_FATAL_FAILURE(CampaignFixture::SetUp());
        beforeLogIn();
        ASSERT_NO_FATAL_FAILURE(logIn());
        ShownResult::onPostArgs = [this](battlefield::_BattleMap* const& map,
                                         const PveOverData& data, const int& chapter,
                                         const bool& next) {
            opened.push_back({map, data, chapter, next});
        };
        ChapterMap::onPostArgs = [this](const int& chapter, const bool& focus, const int& next) {
            chapterMaps.push_back({chapter, focus ? 1 : 0, next});
        };
    }

    virtual void beforeLogIn() {}
    game::plan::Plan* plan() { return game::plan::PlanManager::getInstance()->getPlan(1, true); }

    // The battle on screen: the chapter map's record opens the preparation,
    // whose start button takes the energy, sends the start and starts the
    // battle; the curtain, the HUD, and at the stop the HUD's spinner and
    // finish. The player touches the own general's card once it would fire
    // (its launch is what the battle's report names), or gives up through
    // the HUD's panel when asked to. The map's outcome (1 won, 2 lost), 0
    // when it never stopped.
    int fight(int stageId, bool giveUp = false) {
        const ui::PrewarData record = ui::PrewarData::campaignStage(1, stageId, 0, false);
        if (test_support::startFromPreparation(battle, &record) == nullptr) return 0;
        listen({BaseMap::BATTLE_STOP, BaseMap::BATTLE_LAUNCH_BLUE_GENERAL});
        ui::window::ZhanDou* hud = ui::window::ZhanDou::instance;
        if (!giveUp &&
            !battle.h.advanceUntil(
                [this, hud] { return test_support::tapFirstCardThatFires(battle, hud) >= 0; },
                60.0))
            return 0;
        if (giveUp) {
            battle.h.touch().tap(battle.h.find(hud->getRoot(), "panel_buttons/button0"));
            battle.h.advance(0.3);
            battle.h.touch().tap(battle.h.find(hud->getRoot(), "panel_buttons/button2"));
            if (ui::window::Alert::instance != nullptr)
                battle.h.touch().tap(
                    battle.h.find(ui::window::Alert::instance->getRoot(), "btn_ok"));
        }
        if (!battle.h.advanceUntil([hud] { return hud->getOutcome() != 0; }, 600.0)) return 0;
        return stops().empty() ? 0 : stops().front();
    }
    std::vector<int> stops() const { return posted(BaseMap::BATTLE_STOP); }
    std::vector<int> posted(const std::string& name) const {
        std::vector<int> v;
        for (const Post& p : posts)
            if (p.name == name) v.push_back(p.value);
        return v;
    }

    // The HUD's finish at the stop, and the answer as the scripted server
    // sends it after message 18, which opens the result.
    void answered() {
        ASSERT_TRUE(waitFor<proto::SendPveOver>(1));
        ASSERT_TRUE(pumpUntil([this] { return !opened.empty(); }));
    }
    // The result played to its end and closed through its button.
    void closeResult() {
        ASSERT_NE(ShownResult::instance, nullptr);
        ASSERT_TRUE(
            battle.h.advanceUntil([] { return ShownResult::instance->isAllShown(); }, 10.0));
        battle.h.touch().tap(battle.h.find(ShownResult::instance->getRoot(), "img_bg/btn_close"));
        battle.map = nullptr;  // freed by the finish
    }

    std::vector<Opened> opened;
    std::vector<std::vector<int>> chapterMaps;  // chapter, focus, next
};

TEST_F(CampaignBattleTest, AStageFoughtWithThePlayersPlanIsGradedSentAndTheAnswerCredited) {
    game::mission::MissionManager::getInstance()->acceptMission(kMission);
    ASSERT_EQ(plan()->buffId, 3);
    ASSERT_EQ(fight(kStage), 1);
    EXPECT_EQ(game().getEnergy(), static_cast<unsigned>(kEnergy - kStageEnergy));
    // The one touch on the general's card cast its skill.
    EXPECT_EQ(posted(BaseMap::BATTLE_LAUNCH_BLUE_GENERAL), std::vector<int>{kOwnGeneral});

    // The grade the client claims, from the map's own units.
    int units = 0, dead = 0;
    for (engine::EngineObject* o : *battle.map->getTanks(1)) {
        ++units;
        dead += static_cast<_BaseTank*>(o)->isDead();
    }
    ASSERT_EQ(units, 3);
    const int percent = (units - dead) * 100 / units;
    const int grade = percent >= 80 ? 5 : percent >= 50 ? 4 : percent >= 30 ? 3 : 2;
    ASSERT_NE(grade, reward.reward->stars) << "the server's grade should differ";

    auto heard = battle.h.record(client(), {game::Game::COIN_UPDATE});
    ASSERT_NO_FATAL_FAILURE(answered());

    const auto starts = received<proto::SendPveStart>();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]->stageId, "101");
    const auto overs = received<proto::SendPveOver>();
    ASSERT_EQ(overs.size(), 1u);
    const proto::PveResult& sent = *overs[0]->pveResult;
    EXPECT_EQ(sent.stageId, kStage);
    EXPECT_EQ(sent.planId, 1);
    EXPECT_EQ(sent.stars, grade);
    EXPECT_EQ(sent.destroyedTanks, (std::vector<int>{1, 1}));
    EXPECT_EQ(sent.generals, std::vector<int>{kOwnGeneral});
    const GameConfig* row = utils::ConfigManager::getInstance()->getGameCfg(kStage);
    EXPECT_EQ(sent.configDigest, row->rowDigest.text());
    EXPECT_EQ(sent.configDigest.size(), 32u);

    // The battle buff lasted this battle.
    EXPECT_EQ(plan()->buffId, 0);

    // The answer, credited once.
    EXPECT_EQ(game().getCoin(), 1300u);
    EXPECT_EQ(heard.count(game::Game::COIN_UPDATE), 1u);
    EXPECT_EQ(game().getExperience(), 50);
    EXPECT_EQ(game::bag::BagManager::getInstance()->getNum(10, kRewardTool), 2);
    EXPECT_EQ(pve()->getPveDataById(kStage)->stars, 4);
    EXPECT_EQ(game().getMissionId(), static_cast<unsigned>(kNextStage));
    const auto* book = game::record::GameRecord::getInstance();
    EXPECT_EQ(book->getPveNum(), 1);
    EXPECT_EQ(book->getPveWinNum(), 1);
    EXPECT_EQ(progress(kMission), std::vector<int>{1});
    EXPECT_FALSE(ui::WindowManager::getInstance()->isOpen(Spinner::WINDOW_ID));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].map, battle.map);
    EXPECT_EQ(opened[0].data.stageId, kStage);
    EXPECT_EQ(opened[0].data.stars, 4);
    EXPECT_EQ(opened[0].data.experience, 50);
    EXPECT_EQ(opened[0].data.coin, 300);
    ASSERT_EQ(opened[0].data.items.size(), 1u);
    EXPECT_EQ(opened[0].data.items[0].id, kRewardTool);
    EXPECT_EQ(opened[0].data.items[0].value, 2);
    EXPECT_EQ(opened[0].chapter, 2);
    EXPECT_TRUE(opened[0].next);
    EXPECT_EQ(ShownResult::created, 1);
    EXPECT_EQ(pve()->getUnlockTankId(), 2);
    EXPECT_EQ(pve()->getUnlockTankId(), 0);

    // A death after the end is not recorded.
    for (engine::EngineObject* o : *battle.map->getTanks(2))
        battle.map->postNotification(BaseMap::BATTLE_DESTROY_TANK, o);
    EXPECT_EQ(pve()->getResult().destroyedTanks, (std::vector<int>{1, 1}));
    // Nor is a second end sent.
    pve()->finish(true);
    EXPECT_TRUE(pumpUntil([&] { return true; }));
    EXPECT_EQ(received<proto::SendPveOver>().size(), 1u);

    // The result's close leaves the battle for the next chapter's map.
    ASSERT_NO_FATAL_FAILURE(closeResult());
    EXPECT_FALSE(ui::WindowManager::getInstance()->inBattle());
    EXPECT_EQ(chapterMaps, (std::vector<std::vector<int>>{{2, 1, -1}}));
}

TEST_F(CampaignBattleTest, AnAnswerAfterTheMapIsGoneOpensTheResultWithoutIt) {
    ASSERT_EQ(fight(kStage), 1);
    ui::WindowManager* windows = ui::WindowManager::getInstance();
    ASSERT_TRUE(waitFor<proto::SendPveOver>(1));
    // The player leaves the battle before the server answers: the map is freed.
    windows->finishBattle(battle.map, 0, 1, false, -1);
    battle.map = nullptr;
    battle.h.drainPool();
    ASSERT_FALSE(windows->inBattle());
    ASSERT_TRUE(pumpUntil([this] { return !opened.empty(); }));
    EXPECT_EQ(opened[0].map, nullptr);
    EXPECT_EQ(opened[0].data.stageId, kStage);
    EXPECT_EQ(opened[0].data.stars, 4);
}

// The answers of later battles on a stage already won, told straight to
// the manager after a battle of the test's own.
class CampaignAnswerTest : public CampaignBattleTest {
protected:
    void answer(int stageId, int stars) {
        opened.clear();
        proto::OnPveOver m;
        m.reward->stageId = stageId;
        m.reward->stars = stars;
        m.reward->coin = 10;
        ui::WindowManager::getInstance()->open(Spinner::WINDOW_ID, true);
        pve()->onServerPveOver(m.reward);
    }
};

TEST_F(CampaignAnswerTest, ABetterWinReportsOnlyTheGainAndAWorseOneChangesNoStars) {
    game::mission::MissionManager::getInstance()->acceptMission(kMission);
    ASSERT_EQ(fight(kStage), 1);
    ASSERT_NO_FATAL_FAILURE(answered());
    ASSERT_EQ(pve()->getUnlockTankId(), 2);
    ASSERT_EQ(pve()->getPveDataById(kStage)->stars, 4);
    const int starsBefore = pve()->getPveStars();
    game::mission::MissionManager::getInstance()->acceptMission(kStarMission);
    ASSERT_EQ(progress(kStarMission), std::vector<int>{0});

    answer(kStage, 5);
    // Only the gain is reported.
    EXPECT_EQ(progress(kStarMission), std::vector<int>{1});
    EXPECT_EQ(pve()->getPveDataById(kStage)->stars, 5);
    EXPECT_EQ(pve()->getPveStars(), starsBefore + 1);
    EXPECT_EQ(pve()->getUnlockTankId(), 0) << "the first-win tank is given once";
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].data.stars, 5);

    answer(kStage, 2);
    EXPECT_EQ(pve()->getPveDataById(kStage)->stars, 5);
    EXPECT_EQ(progress(kStarMission), std::vector<int>{1});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].data.stars, 2);
    // Each answer reaches the battle missions.
    EXPECT_EQ(progress(kMission), std::vector<int>{3});
    EXPECT_EQ(game::record::GameRecord::getInstance()->getPveNum(), 3);
}

TEST_F(CampaignAnswerTest, ANextChapterAboveThePlayersLevelReturnsToTheOwnChapter) {
    game().setLevel(kChapter2Level - 2);
    // The answer alone decides the chapter and the frontier.
    answer(kStage, 2);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].chapter, 1);
    EXPECT_FALSE(opened[0].next);
    // The frontier moves all the same.
    EXPECT_EQ(game().getMissionId(), static_cast<unsigned>(kNextStage));
}

TEST_F(CampaignAnswerTest, TheEndOfTheLineAndABossStageMoveTheirFrontierAndStayInTheChapter) {
    // A boss stage moves the hard frontier; its next stage's chapter has no row.
    answer(kBossStage, 3);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].chapter, 1);
    EXPECT_FALSE(opened[0].next);
    EXPECT_EQ(game().getHardMissionId(), static_cast<unsigned>(kEndStage));
    EXPECT_EQ(game().getMissionId(), static_cast<unsigned>(kStage));
    // No battle ran: the result window gets no map.
    EXPECT_EQ(opened[0].map, nullptr);
}

TEST_F(CampaignAnswerTest, AnUnknownStageOnlyClosesTheSpinner) {
    const unsigned coins = game().getCoin();
    test_support::windowEvents().clear();
    answer(kNextStage, 5);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(test_support::windowEvents(),
              (std::vector<std::string>{"53:post(true)", "53:enter", "53:exit"}));
    EXPECT_EQ(game().getCoin(), coins);
    EXPECT_EQ(game::record::GameRecord::getInstance()->getPveNum(), 0);
}

class LostBattleTest : public CampaignBattleTest {
    void beforeLogIn() override { reward.reward->stars = 0; }
};

TEST_F(LostBattleTest, ALossCreditsNothingAndStillOpensTheResultWithTheAnswersValues) {
    ASSERT_EQ(fight(kStage, true), 2);
    ASSERT_NO_FATAL_FAILURE(answered());
    EXPECT_EQ(received<proto::SendPveOver>()[0]->pveResult->stars, 0);
    EXPECT_EQ(game().getCoin(), 1000u);
    EXPECT_EQ(game().getExperience(), 0);
    EXPECT_EQ(pve()->getPveDataById(kStage)->stars, 0);
    EXPECT_EQ(game().getMissionId(), static_cast<unsigned>(kStage));
    EXPECT_EQ(game::record::GameRecord::getInstance()->getPveWinNum(), 0);
    EXPECT_EQ(game::record::GameRecord::getInstance()->getPveNum(), 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].data.stars, 0);
    EXPECT_EQ(opened[0].data.coin, 300);
    EXPECT_TRUE(opened[0].data.items.empty());
    EXPECT_EQ(opened[0].chapter, 1);
    EXPECT_FALSE(opened[0].next);
    // The lost stage's close shows the improvements, whose own close goes
    // back to the stage's chapter.
    ASSERT_NO_FATAL_FAILURE(closeResult());
    EXPECT_TRUE(chapterMaps.empty());
    battle.h.touch().tap(
        battle.h.find(ShownResult::instance->getRoot(), "panel_improve/btn_close"));
    EXPECT_EQ(chapterMaps, (std::vector<std::vector<int>>{{1, 0, -1}}));
}

TEST_F(CampaignAnswerTest, AmountsOfZeroOrBelowCreditNothing) {
    proto::OnPveOver m;
    m.reward->stageId = kStage;
    m.reward->stars = 3;
    m.reward->coin = -500;
    m.reward->experience = -7;
    for (auto [id, num] : {std::pair{kRewardTool, -4}, {kRewardTool, 0}, {999, 3}, {kCoupon, 1}}) {
        auto item = net::protocol::makeRecord<proto::StuffData>();
        item->id = id;
        item->num = num;
        m.reward->items.push_back(item);
    }
    pve()->onServerPveOver(m.reward);
    EXPECT_EQ(game().getCoin(), 1000u);
    EXPECT_EQ(game().getExperience(), 0);
    EXPECT_EQ(game::bag::BagManager::getInstance()->getNum(10, kRewardTool), 0);
    EXPECT_EQ(game::bag::BagManager::getInstance()->getNum(10, kCoupon), 1);
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_EQ(opened[0].data.items.size(), 1u);
    EXPECT_EQ(opened[0].data.items[0].id, kCoupon);
}

// ---- the plan the grid saved ----

TEST_F(CampaignBattleTest, ATankDraggedOnTheGridStandsInBattleOnTheCellTheGridSaved) {
    using ui::window::prewar::PreTankSet;
    using ui::window::prewar::ZhanQian;
    // The plan's only tank of TankConfig id 2 stands on cell 2; cell 13 is free.
    constexpr int kMoved = 2, kFrom = 2, kTo = 13;
    ui::PrewarData record = ui::PrewarData::campaignStage(1, kStage, 0, false);
    battle.windows->open<void*>(ui::WindowId::ZhanQian, &record);
    ASSERT_NE(ZhanQian::instance, nullptr);
    PreTankSet* grid = ZhanQian::instance->getPreTankSetView();
    ASSERT_TRUE(battle.h.advanceUntil([grid] { return !grid->isActing(); }, 5.0));
    auto at = [grid](int cell) {
        return grid->convertGridPosToWorld(grid->getGridPosition(cell, true), true);
    };
    auto planFrames = [this] {
        std::vector<game::plan::Plan> out;
        for (const auto& frame : received<proto::SendPlayerPlan>()) {
            game::plan::Plan p;
            EXPECT_TRUE(game::plan::readPlanText(frame->plan, p)) << frame->plan;
            if (frame->planId == 1) out.push_back(p);
        }
        return out;
    };
    ASSERT_TRUE(planFrames().empty()) << "nothing to repair at entry";
    battle.h.touch().drag(at(kFrom), at(kTo));
    ASSERT_TRUE(waitFor<proto::SendPlayerPlan>(1));

    // The frame the server decoded and the manager's plan hold the new cell.
    const std::vector<game::plan::Plan> saved = planFrames();
    ASSERT_EQ(saved.size(), 1u);
    const std::vector<game::plan::PlanTankSet> expected = {{1, 0, 0}, {kMoved, kTo, 0}, {1, 4, 0}};
    EXPECT_EQ(saved[0].tankSets, expected);
    EXPECT_EQ(plan()->tankSets, expected);

    ASSERT_NE(test_support::startFromPreparation(battle), nullptr);
    // Each own unit on its saved cell's front place, the moved one on 13.
    std::map<int, std::vector<int>> cellsOf;  // TankConfig id -> cells
    for (engine::EngineObject* o : *battle.map->getTanks(1)) {
        const auto* unit = static_cast<_BaseTank*>(o);
        const int cell = unit->getGridIndex();
        cellsOf[unit->getTankData()->tankId].push_back(cell);
        int i = cell, j = 0;
        battle.map->getTankCreateNode(0, 1, i, j);
        ASSERT_NE(unit->getNode(), nullptr);
        EXPECT_EQ(std::make_pair(unit->getNode()->i, unit->getNode()->j), std::make_pair(i, j))
            << "the unit on cell " << cell;
    }
    for (auto& [id, cells] : cellsOf) std::sort(cells.begin(), cells.end());
    EXPECT_EQ(cellsOf, (std::map<int, std::vector<int>>{{1, {0, 4}}, {kMoved, {kTo}}}));
    // The battle started with the plan as saved: no second save.
    EXPECT_EQ(planFrames().size(), 1u);
}

// ---- the battle's side sums ----

TEST_F(CampaignBattleTest, TheSideSumsComeFromThePlansAndTheStagesGenerals) {
    ASSERT_EQ(pve()->start(kStage, plan(), battle.map), 1);
    // Own general 71 (hp 100, attack 20, defence 10) and enemy 72 (40, 8,
    // 4), at "GeneralToTankRatios" 0.5; codes outside 0-2 have no sum.
    EXPECT_FLOAT_EQ(pve()->getGeneralProperty(1, 2), 50);
    EXPECT_FLOAT_EQ(pve()->getGeneralProperty(0, 0), 10);
    EXPECT_FLOAT_EQ(pve()->getGeneralProperty(3, 1), 5);
    EXPECT_FLOAT_EQ(pve()->getGeneralProperty(2, 2), 20);
    EXPECT_FLOAT_EQ(pve()->getGeneralProperty(2, 0), 4);
    EXPECT_FLOAT_EQ(pve()->getGeneralProperty(2, 1), 2);
    EXPECT_FLOAT_EQ(pve()->getGeneralProperty(2, 3), 0);

    // A plan without generals sums nothing on its side.
    game::plan::Plan bare = *plan();
    bare.generals.clear();
    ASSERT_EQ(pve()->start(kStage, &bare, battle.map), 1);
    for (int code : {0, 1, 2}) EXPECT_FLOAT_EQ(pve()->getGeneralProperty(1, code), 0);
    EXPECT_FLOAT_EQ(pve()->getGeneralProperty(2, 2), 20);
    pve()->finish(false);
}

TEST_F(CampaignBattleTest, APlanWithoutTanksLosesAtOnce) {
    game::plan::Plan empty = *plan();
    empty.tankSets.clear();
    client()->sendPveStart(std::to_string(kStage));
    ASSERT_EQ(pve()->start(kStage, &empty, battle.map), 1);
    listen({BaseMap::BATTLE_STOP});
    battle.map->runWithMap(1, kStage, &empty);
    battle.h.frame();
    EXPECT_EQ(stops(), std::vector<int>{2});
}

TEST_F(CampaignBattleTest, AStageWithoutRecordOrRowDoesNotStartAndABossStageSpendsAnAttempt) {
    EXPECT_EQ(pve()->start(999, plan(), battle.map), 0);
    pve()->finish(true);
    EXPECT_TRUE(received<proto::SendPveOver>().empty());
    ASSERT_EQ(pve()->getPveBossLeftNum(kBossStage), 1);
    ASSERT_EQ(pve()->start(kBossStage, plan(), battle.map), 1);
    EXPECT_EQ(pve()->getPveBossLeftNum(kBossStage), 0);
    EXPECT_EQ(pve()->getCurrent(), pve()->getPveDataById(kBossStage));
    pve()->finish(false);
    EXPECT_EQ(pve()->getCurrent(), nullptr);
}

// ---- grading ----

TEST(BattleGrade, TheShareOfOwnUnitsAliveGivesTheStars) {
    struct Case {
        int units, dead, grade;
    };
    // clang-format off
    const Case cases[] = {
        {10, 2, 5}, {5, 1, 5},          // 80 %
        {100, 21, 4}, {10, 5, 4},       // 79 %, 50 %
        {100, 51, 3}, {10, 7, 3},       // 49 %, 30 %
        {7, 4, 3},                       // 42 %, truncated
        {100, 71, 2}, {10, 9, 2},       // 29 %, 10 %
        {100, 91, 1}, {10, 10, 1},      // 9 %, no survivors
        {3, 0, 5}, {1, 0, 5},
        {0, 0, 0},                       // no own units: nothing to share
        {2, 3, 0}, {-1, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(game::battles::BattleRun::gradeOf(c.units, c.dead), c.grade)
            << c.units << " units, " << c.dead << " dead";
    EXPECT_EQ(game::battles::BattleRun::gradeSurvivors(nullptr), 0);
}

// ---- raids ----

class RaidTest : public CampaignBattleTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CampaignBattleTest::SetUp());
        pve()->getPveDataById(kStage)->stars = 3;
    }
    void coupons(int n) {
        proto::BagData bag;
        auto s = net::protocol::makeRecord<proto::StuffData>();
        s->id = kCoupon;
        s->num = n;
        bag.expend.push_back(s);
        game::bag::BagManager::getInstance()->update(bag);
    }
    void vip(int level) {
        proto::VipData v;
        v.vipLevel = level;
        game::role::RoleManager::getInstance()->update(v);
    }
    int raids() { return static_cast<int>(received<proto::SendRaid>().size()); }
};

TEST_F(RaidTest, TheChecksComeInOrderAndNothingIsSentOnAFailedOne) {
    vip(1);
    coupons(1);
    EXPECT_EQ(pve()->raid(999, 1, false), game::pve::PveManager::RAID_NO_STAGE);
    EXPECT_EQ(pve()->raid(kStage, 0, false), game::pve::PveManager::RAID_NO_STAGE);
    EXPECT_EQ(pve()->raid(kStage, 7, false), game::pve::PveManager::RAID_SHORT);  // 42 > 40 energy
    EXPECT_EQ(pve()->raid(kNextStage, 1, false), game::pve::PveManager::RAID_NOT_WON);
    // The energy test comes before the boss attempts.
    EXPECT_EQ(pve()->raid(kBossStage, 2, false), game::pve::PveManager::RAID_NO_ATTEMPTS);
    EXPECT_EQ(pve()->raid(kBossStage, 7, false), game::pve::PveManager::RAID_SHORT);
    // 3 sweeps, 1 coupon, 10 cash a coupon.
    EXPECT_EQ(pve()->raid(kStage, 3, false), 20);
    EXPECT_EQ(game().getCash(), 30u);
    game().subCash(11);
    EXPECT_EQ(pve()->raid(kStage, 3, true), game::pve::PveManager::RAID_SHORT);
    EXPECT_TRUE(pumpUntil([] { return true; }));
    EXPECT_EQ(raids(), 0);
    game().addCash(1);
    EXPECT_EQ(pve()->raid(kStage, 3, true), game::pve::PveManager::RAID_SENT);
    EXPECT_EQ(pve()->raid(kStage, 1, false), game::pve::PveManager::RAID_SENT);
    ASSERT_TRUE(waitFor<proto::SendRaid>(2));
    const auto sent = received<proto::SendRaid>();
    EXPECT_EQ(sent[0]->count, 3);
    EXPECT_EQ(sent[0]->stageId, kStage);
    // Nothing is taken before the answer.
    EXPECT_EQ(game().getCash(), 20u);
    EXPECT_EQ(game().getEnergy(), static_cast<unsigned>(kEnergy));
}

TEST_F(RaidTest, SeveralSweepsNeedTheVipRightAndMissingCouponsAPrice) {
    coupons(0);
    EXPECT_EQ(pve()->raid(kStage, 2, false), game::pve::PveManager::RAID_NO_VIP);
    vip(0);
    EXPECT_EQ(pve()->raid(kStage, 2, false), game::pve::PveManager::RAID_NO_VIP);
    vip(1);
    EXPECT_EQ(pve()->raid(kStage, 2, false), 20);
}

class FreeCouponTest : public RaidTest {
    void SetUp() override {
        couponCost = "0";
        RaidTest::SetUp();
    }
};

TEST_F(FreeCouponTest, MissingCouponsThatCostNothingSendNothing) {
    vip(1);
    coupons(0);
    EXPECT_EQ(pve()->raid(kStage, 2, false), game::pve::PveManager::RAID_NO_PRICE);
    EXPECT_EQ(pve()->raid(kStage, 2, true), game::pve::PveManager::RAID_NO_PRICE);
    EXPECT_TRUE(pumpUntil([] { return true; }));
    EXPECT_EQ(raids(), 0);
}

class RaidAnswerTest : public RaidTest {
protected:
    // The server's answer to a raid of `sweeps` on the fixture's stage.
    std::string answer(int sweeps, int couponsUsed, int cash, int result = 0) {
        proto::OnRaid m;
        m.result = result;
        m.coupons = couponsUsed;
        m.cash = cash;
        for (int k = 0; k < sweeps; ++k) {
            auto r = net::protocol::makeRecord<proto::RaidData>();
            r->stageId = kStage;
            r->stars = 3;
            r->coin = 100 + k;
            r->experience = 5;
            auto item = net::protocol::makeRecord<proto::StuffData>();
            item->id = kRewardTool;
            item->num = k + 1;
            r->items.push_back(item);
            m.raids.push_back(r);
        }
        std::string bytes(static_cast<size_t>(m.size()), '\0');
        m.toBuffer(bytes.data(), m.size());
        return bytes;
    }
    void receive(const std::string& bytes) {
        const char* name = proto::_EMSG_ServerEvent::getName(proto::OnRaid::kId);
        auto heard = battle.h.record(client(), {name});
        server.send(server.connectionCount() - 1, bytes);
        ASSERT_TRUE(pumpUntil([&] { return heard.count(name) > 0; }));
    }
};

TEST_F(RaidAnswerTest, AnAcceptedAnswerCreditsEverySweepAndTakesTheCharges) {
    coupons(2);
    auto coins = battle.h.record(client(), {game::Game::COIN_UPDATE});
    test_support::windowEvents().clear();
    ASSERT_NO_FATAL_FAILURE(receive(answer(3, 2, 10)));
    EXPECT_EQ(game().getCash(), 20u);
    EXPECT_EQ(game::bag::BagManager::getInstance()->getNum(10, kCoupon), 0);
    EXPECT_EQ(game::bag::BagManager::getInstance()->getNum(10, kRewardTool), 6);
    EXPECT_EQ(game().getCoin(), 1000u + 303u);
    EXPECT_EQ(coins.count(game::Game::COIN_UPDATE), 1u);
    EXPECT_EQ(game().getExperience(), 15);
    EXPECT_EQ(pve()->getPveBossLeftNum(kStage), -3);
    EXPECT_EQ(game().getEnergy(), static_cast<unsigned>(kEnergy - 3 * kStageEnergy));
    EXPECT_EQ(game::record::GameRecord::getInstance()->getPveWinNum(), 3);
    ASSERT_EQ(pve()->getRaidDataListSize(), 3);
    EXPECT_EQ(pve()->getRaidDataList()[2]->coin, 102);
    EXPECT_EQ(pve()->getRaidDataList()[2]->items.at(0).value, 3);
    const auto events = test_support::windowEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "65:enter"), 1) << events.size();
}

TEST_F(RaidAnswerTest, ARefusedAnswerTakesNeitherChargeAndToastsTheError) {
    coupons(1);
    struct Case {
        int coupons, cash, result;
    };
    // Coupons short after the cash would pass; cash short; a result code.
    for (const Case& c : {Case{2, 10, 0}, Case{1, 31, 0}, Case{0, 0, 1}}) {
        SCOPED_TRACE(c.coupons * 100 + c.cash);
        test_support::windowEvents().clear();
        ui::WindowManager::getInstance()->open(Spinner::WINDOW_ID, true);
        ASSERT_NO_FATAL_FAILURE(receive(answer(2, c.coupons, c.cash, c.result)));
        EXPECT_EQ(game().getCash(), 30u);
        EXPECT_EQ(game::bag::BagManager::getInstance()->getNum(10, kCoupon), 1);
        EXPECT_EQ(game().getCoin(), 1000u);
        EXPECT_EQ(pve()->getRaidDataListSize(), 0);
        const auto events = test_support::windowEvents();
        EXPECT_NE(std::find(events.begin(), events.end(), "0:post(\"The raid failed\", true)"),
                  events.end())
            << ::testing::PrintToString(events);
        EXPECT_EQ(events.back(), "53:exit");
    }
}

TEST_F(RaidAnswerTest, AnAnswerWithoutChargesIsAcceptedAndOneWithoutSweepsOnlyEmptiesTheList) {
    ASSERT_NO_FATAL_FAILURE(receive(answer(1, 0, 0)));
    EXPECT_EQ(pve()->getRaidDataListSize(), 1);
    test_support::windowEvents().clear();
    ASSERT_NO_FATAL_FAILURE(receive(answer(0, 0, 0)));
    EXPECT_EQ(pve()->getRaidDataListSize(), 0);
    EXPECT_TRUE(test_support::windowEvents().empty());
    EXPECT_EQ(game().getEnergy(), static_cast<unsigned>(kEnergy - kStageEnergy));
}

// ---- chapters ----

TEST_F(CampaignBattleTest, ChapterChestsOpenWithTheirStarsAndAreClaimedOnce) {
    // Chapter 1 holds the boss stage's 2 stars; its chests need 4 and 6.
    EXPECT_EQ(pve()->getChapterStarById(1), 2);
    EXPECT_EQ(pve()->getChapterMoneyStatus(1), 0);
    EXPECT_FALSE(pve()->getChapterRewardMoney(1));
    pve()->getPveDataById(kStage)->stars = 4;
    EXPECT_EQ(pve()->getChapterMoneyStatus(1), 1);
    EXPECT_EQ(pve()->getChapterKeyStatus(1), 1);
    EXPECT_TRUE(pve()->getChapterRewardMoney(1));
    EXPECT_FALSE(pve()->getChapterRewardMoney(1));
    EXPECT_EQ(pve()->getChapterMoneyStatus(1), 2);
    EXPECT_TRUE(pve()->getChapterRewardKey(1));
    EXPECT_FALSE(pve()->getChapterRewardKey(1));
    EXPECT_EQ(pve()->getChapterKeyStatus(1), 2);
    EXPECT_EQ(game::tank::TankManager::getInstance()->getCountryKeyNum(), 1);
    // Chapter 3 has no key chest, however many stars; 9 has no row at all.
    pve()->createPveData(kChapter3Stage)->stars = 5;
    EXPECT_EQ(pve()->getChapterKeyStatus(3), 3);
    EXPECT_FALSE(pve()->getChapterRewardKey(3));
    EXPECT_EQ(pve()->getChapterMoneyStatus(3), 1);
    pve()->createPveData(kEndStage)->stars = 5;
    EXPECT_EQ(pve()->getChapterMoneyStatus(9), 0);
    EXPECT_EQ(pve()->getChapterKeyStatus(9), 0);
    EXPECT_FALSE(pve()->getChapterRewardMoney(9));
    // The server's list dropped chapter 77, which has no row.
    EXPECT_EQ(pve()->getChapterDataById(77)->config, nullptr);

    ASSERT_TRUE(waitFor<proto::SendGetPveReward>(2));
    const auto claims = received<proto::SendGetPveReward>();
    ASSERT_EQ(claims.size(), 2u);
    EXPECT_EQ(std::make_pair(claims[0]->chapterId, claims[0]->chest), std::make_pair(1, 1));
    EXPECT_EQ(std::make_pair(claims[1]->chapterId, claims[1]->chest), std::make_pair(1, 2));
}

TEST_F(CampaignBattleTest, DialoguesAndChapterStatusAreToldToTheServer) {
    pve()->updateChatStaus(kNextStage, 2);
    pve()->updateChatStaus(kNextStage, 7);
    pve()->updateChatStaus(999, 1);
    const auto* record = pve()->getPveDataById(kNextStage);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->dialogue1Shown);
    EXPECT_TRUE(record->dialogue2Shown);
    EXPECT_FALSE(record->dialogue3Shown);
    pve()->updateChapterStatus(2, true);
    EXPECT_TRUE(pve()->getChapterStatus(2));
    ASSERT_TRUE(waitFor<proto::SendChapterState>(1));
    const auto chats = received<proto::SendPveChat>();
    ASSERT_EQ(chats.size(), 2u);
    EXPECT_EQ(chats[1]->kind, 7);
    EXPECT_EQ(received<proto::SendChapterState>()[0]->status, 1);
}

TEST_F(CampaignBattleTest, TheStageRewardAddsThePositionsNotYetReached) {
    // 10;1;2;3;4;5, no stars held yet.
    EXPECT_EQ(pve()->getPveReward(kStage, 0), 0);
    EXPECT_EQ(pve()->getPveReward(kStage, 3), 10 + 1 + 2 + 3);
    EXPECT_EQ(pve()->getPveReward(kStage, 9), 10 + 1 + 2 + 3 + 4 + 5);
    pve()->getPveDataById(kStage)->stars = 2;
    EXPECT_EQ(pve()->getPveReward(kStage, 4), 10 + 3 + 4);
    EXPECT_EQ(pve()->getPveReward(kStage, 2), 10);
    // Counts outside 0 to 5 read as the nearer end: held stars below 0 as
    // none (the first value is not added twice), and a count of INT_MIN
    // costs no more than the list's length.
    pve()->getPveDataById(kStage)->stars = -4;
    EXPECT_EQ(pve()->getPveReward(kStage, 1), 10 + 1);
    pve()->getPveDataById(kStage)->stars = INT_MIN;
    EXPECT_EQ(pve()->getPveReward(kStage, INT_MAX), 10 + 1 + 2 + 3 + 4 + 5);
    EXPECT_EQ(pve()->getPveReward(kStage, 5), 10 + 1 + 2 + 3 + 4 + 5);
    EXPECT_EQ(pve()->getPveReward(kStage, INT_MIN), 0);
    pve()->getPveDataById(kStage)->stars = INT_MAX;
    EXPECT_EQ(pve()->getPveReward(kStage, 5), 10);
    pve()->getPveDataById(kStage)->stars = 5;
    EXPECT_EQ(pve()->getPveReward(kStage, 6), 10);
    // No list, no row, no record.
    EXPECT_EQ(pve()->getPveReward(kNextStage, 3), 0);
    EXPECT_EQ(pve()->getPveReward(999, 3), 0);
}

// The plan made on the preparation's own windows before the start: two
// generals chosen in the deployment window (17), a battle buff bought in the
// buff choice (85) behind the real confirmation.
class CampaignChoicesTest : public CampaignBattleTest {
protected:
    static constexpr int kBoughtBuff = 21;  // 100 coins
    static constexpr game::RecordId kOwn = 7, kSecond = 8;

    void SetUp() override {
        battle.addTable("BattleBuffCfg",
                        "id\tneedLevel\tmoneyType\tprice\ttext4\tprops\n-\t-\t-\t-\t-\t-\n" +
                            std::to_string(kBoughtBuff) + "\t1\t2\t100\t-\t0_5_0\n",
                        &utils::ConfigManager::loadBattleBuffCfg);
        for (const char* file : {JiangJunBuShu::FILE_NAME, ZhenXingBuff::FILE_NAME,
                                 ui::controls::GeneralCard::FILE_NAME})
            battle.art.emplace_back(file, test_support::sampleLayout(file));
        ui::WindowManager::registerWindow<JiangJunBuShu>();
        ui::WindowManager::registerWindow<ZhenXingBuff>();
        ASSERT_NO_FATAL_FAILURE(CampaignBattleTest::SetUp());
        game().setGeneralUnlock(2);
        // A second general of the player's, of the stage's enemy kind.
        proto::GeneralData g;
        g.id = std::to_string(kSecond);
        g.generalId = kEnemyGeneral;
        g.level = 1;
        game::general::GeneralManager::getInstance()->update(g, false);
    }
    using JiangJunBuShu = ui::window::prewar::JiangJunBuShu;
    using ZhenXingBuff = ui::window::prewar::ZhenXingBuff;

    engine::Widget* preparation(const std::string& path) {
        return battle.h.find(ui::window::prewar::ZhanQian::instance->getRoot(), path);
    }
    void tapCard(game::RecordId general) {
        for (auto* card : JiangJunBuShu::instance->getCards())
            if (card->getId() == general) return battle.h.touch().tap(card);
        ADD_FAILURE() << "no card of " << general;
    }
    // The plan of every frame the server received.
    std::vector<game::plan::Plan> sentPlans() {
        std::vector<game::plan::Plan> out;
        for (const auto& m : received<proto::SendPlayerPlan>()) {
            out.emplace_back();
            EXPECT_TRUE(game::plan::readPlanText(m->plan, out.back())) << m->plan;
        }
        return out;
    }
};

TEST_F(CampaignChoicesTest,
       GeneralsChosenAndABuffBoughtBeforeTheStartCommandAndStrengthenTheBattle) {
    using ui::WindowId;
    ui::PrewarData record = ui::PrewarData::campaignStage(1, kStage, 0, false);
    ASSERT_TRUE(battle.windows->open<void*>(WindowId::ZhanQian, &record));
    auto* zhanQian = ui::window::prewar::ZhanQian::instance;
    ASSERT_TRUE(battle.h.advanceUntil(
        [zhanQian] { return !zhanQian->getPreTankSetView()->isActing(); }, 5.0));

    // The deployment: the plan's general out, the second in, then the first
    // again, so the order is the player's.
    battle.h.touch().tap(zhanQian->getGeneralList()[0]);
    ASSERT_TRUE(battle.windows->isOpen(WindowId::JiangJunBuShu));
    ASSERT_TRUE(battle.h.advanceUntil([] { return !JiangJunBuShu::instance->isLoading(); }, 5.0));
    tapCard(kOwn);
    tapCard(kSecond);
    tapCard(kOwn);
    battle.h.touch().tap(battle.h.find(JiangJunBuShu::instance->getRoot(), "btn_ok"));
    EXPECT_FALSE(battle.windows->isOpen(WindowId::JiangJunBuShu));
    EXPECT_EQ(plan()->generals, (std::vector<game::RecordId>{kSecond, kOwn}));

    // The buff: its panel opens the choice, the row asks, OK pays.
    const unsigned coins = game().getCoin();
    battle.h.touch().tap(preparation("img_bg/msg_buff/img_btnBg"));
    ASSERT_TRUE(battle.windows->isOpen(WindowId::ZhenXingBuff));
    battle.h.advance(0.1);
    ASSERT_EQ(ZhenXingBuff::instance->getRows().size(), 1u);
    battle.h.touch().tap(battle.h.find(ZhenXingBuff::instance->getRows()[0], "img_btn"));
    ASSERT_TRUE(battle.windows->isOpen(WindowId::Alert));
    battle.h.touch().tap(battle.h.find(ui::window::Alert::instance->getRoot(), "btn_ok"));
    // The answer comes once the dialog has closed.
    ui::WindowManager* windows = battle.windows;
    ASSERT_TRUE(
        battle.h.advanceUntil([windows] { return !windows->isOpen(WindowId::Alert); }, 2.0));
    EXPECT_FALSE(battle.windows->isOpen(WindowId::ZhenXingBuff));
    EXPECT_EQ(game().getCoin(), coins - 100);
    EXPECT_EQ(plan()->buffId, kBoughtBuff);

    ASSERT_NE(test_support::startFromPreparation(battle), nullptr);
    // The battle's own side is commanded by the chosen generals, in order.
    battlefield::BattleGeneral* generals = battlefield::BattleGeneral::existingInstance();
    ASSERT_NE(generals, nullptr);
    std::vector<int> commanders;
    for (GeneralSet* g : generals->getGeneralList(1)) commanders.push_back(g->id);
    EXPECT_EQ(commanders, (std::vector<int>{kEnemyGeneral, kOwnGeneral}));
    // The plan the server holds carries both: each change was sent, the
    // purchase's last.
    ASSERT_TRUE(pumpUntil([this] {
        const auto plans = sentPlans();
        return !plans.empty() && plans.back().buffId == kBoughtBuff;
    }));
    const game::plan::Plan last = sentPlans().back();
    EXPECT_EQ(last.generals, (std::vector<game::RecordId>{kSecond, kOwn}));
    EXPECT_EQ(last.buffId, kBoughtBuff);
    ASSERT_TRUE(waitFor<proto::SendBuyBattleBuff>(1));
    EXPECT_EQ(received<proto::SendBuyBattleBuff>()[0]->buffId, kBoughtBuff);
}

}  // namespace
