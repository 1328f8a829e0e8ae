// Each battle mode fought on the battle fixture against the scripted game
// server, on screen: the preparation window opened with its writer's record,
// its start button, the start request and reply, the curtain, the HUD, and
// the HUD's spinner and manager's finish at the stop; the script answers as
// the server would. The own side wins with strong tanks against a weak army
// or loses against an army of one heavy tank. A battle with no tanks at all,
// which the preparation window refuses to start, is started through the
// window manager and finished as the HUD would.
#include "mode_battle_fixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ui/window/pvp/pvp.h"
#include "ui/window/pvp/pvp_jie_suan.h"
#include "ui/window/pvp/pvp_start.h"

namespace {

using namespace mode_battle_test;

// A mode's battle fought to each outcome of its table.
template <class Case>
class ModeOutcomeTest : public ModeBattleTest, public ::testing::WithParamInterface<Case> {
protected:
    ModeOutcomeTest() { onScreen = true; }
};
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// Conquest: stage 3 of a run whose chest 1 is taken; plan 2 names tank 1
// twice and tank 2 once, and tank 1 fought once before.
struct ConquestCase {
    const char* name;
    Fight fight;
    int progress;                // after the battle
    int chest0;                  // the chest of stage 3
    int tankUses, fastUses;      // tank 1's and tank 2's uses after
    std::vector<int> planAfter;  // plan 2's tanks after
    int items;                   // the reward tool credited by the answer
};
void PrintTo(const ConquestCase& c, std::ostream* os) { *os << c.name; }
using ConquestBattleTest = ModeOutcomeTest<ConquestCase>;

TEST_P(ConquestBattleTest, AStageFoughtCountsItsTanksOnceCleansThePlanAndMovesOnlyWhenWon) {
    const ConquestCase& c = GetParam();
    const bool won = c.fight == Fight::Won;
    proto::OnLoadConquestData run;
    run.conquest->progress = 3;
    run.conquest->refreshNum = 1;
    run.conquest->rewardStatus = {0, 2};
    run.conquest->enemies = {army("61"), army("62"), army("63", c.fight)};
    auto used = net::protocol::makeRecord<proto::IdNumData>();
    used->id = kTankId;
    used->num = 1;
    run.conquest->tankUsed.push_back(used);
    loginMore = {send(run)};
    proto::OnStartConquest started;
    proto::OnConquestOver over;
    over.reward = stageReward(kConquestMap, won);
    answers[proto::SendStartConquest::kId] = {send(started)};
    answers[proto::SendConquestOver::kId] = {send(over)};
    auto* conquest = game::battles::ConquestManager::getInstance();
    loginDone = [conquest] { return conquest->isLoaded(); };
    ASSERT_NO_FATAL_FAILURE(logIn());
    if (c.fight == Fight::NoOwnUnits) plan(2)->tankSets.clear();
    plan(2)->buffId = 3;  // a battle buff bought for the battle

    // The wheel: the stage's enemy, then the preparation on its map.
    conquest->setEnemy();
    ASSERT_EQ(conquest->getEnemyData(), conquest->getEnemyDataList()[2]);
    const size_t planFrames = received<proto::SendPlayerPlan>().size();
    if (c.fight == Fight::NoOwnUnits) {
        // The preparation refuses a plan without tanks.
        spin();
        client()->sendStartConquest(
            game::plan::PlanManager::getInstance()->getPlanTanks(plan(2), true, 0));
        ASSERT_TRUE(pumpUntil([] { return !spinning(); }));
        ASSERT_EQ(fight(4, kConquestMap, plan(2)), stopOf(c.fight));
    } else {
        const ui::PrewarData record = ui::PrewarData::conquestStage(kConquestMap);
        ASSERT_EQ(fightOnScreen(&record), stopOf(c.fight));
        ASSERT_EQ(received<proto::SendStartConquest>().size(), 1u);
    }
    ASSERT_NO_FATAL_FAILURE(expectEnemy(2));
    EXPECT_EQ(dead(2), won ? 1 : 0);
    EXPECT_EQ(dead(1), won ? 0 : units(1)) << "lost when every own unit is dead";
    if (c.fight == Fight::NoOwnUnits) {
        spin();
        conquest->finish(won);
    }
    ASSERT_TRUE(waitFor<proto::SendConquestOver>(1));
    ASSERT_TRUE(pumpUntil([] { return StageResult::posted.size() == 1; }));

    EXPECT_EQ(conquest->getProgress(), c.progress);
    EXPECT_EQ(conquest->getRewardStatus(),
              (game::battles::ConquestManager::Chests{c.chest0, 2, 0, 0, 0}));
    EXPECT_EQ(conquest->getTankUsedNum(kTankId), c.tankUses);
    EXPECT_EQ(conquest->getTankUsedNum(kFastTankId), c.fastUses);
    EXPECT_EQ(planTanks(2), c.planAfter);
    // The preparation saves its plan as it closes; the finish saves the cleaned one.
    EXPECT_EQ(received<proto::SendPlayerPlan>().size(),
              planFrames + (c.fight == Fight::NoOwnUnits ? 1 : 2));
    EXPECT_EQ(plan(2)->buffId, 0) << "won or lost, the battle buff is used up";
    const auto overs = received<proto::SendConquestOver>();
    ASSERT_EQ(overs.size(), 1u);
    EXPECT_EQ(overs[0]->result->score, won ? 1 : 0);
    EXPECT_EQ(overs[0]->result->destroyedTanks,
              won ? std::vector<int>{kTankId} : std::vector<int>{});
    EXPECT_EQ(missionValues(kConquestMission), (std::vector<int>{1, won ? 1 : 0}));
    EXPECT_EQ(game::bag::BagManager::getInstance()->getNum(10, kRewardTool), c.items);
    EXPECT_EQ(game().getCoin(), static_cast<unsigned>(kStartCoins));
    EXPECT_FALSE(spinning());
    const PveOverData& shown = StageResult::posted[0];
    EXPECT_EQ(shown.coin, won ? 400 : 0);
    EXPECT_EQ(shown.items.size(), won ? 1u : 0u);
    EXPECT_EQ(StageResult::maps[0], battle.map);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Outcomes, ConquestBattleTest, ::testing::Values(
    //           name          fight           progress chest0 uses  plan 2 after  items
    ConquestCase{"Won",        Fight::Won,        4, 1,     2, 1, {kFastTankId}, 2},
    ConquestCase{"Lost",       Fight::Lost,       3, 0,     2, 1, {kFastTankId}, 0},
    ConquestCase{"NoOwnUnits", Fight::NoOwnUnits, 3, 0,     1, 0, {},            0}),
    caseName<ConquestCase>);
// clang-format on

// Hard stages: stage 4 of a run with 1 star and chest 0 taken, fought with
// plan 3; the next stage allows none of its tanks. The screen finishes with
// the map's result, or claims a win the map did not give.
struct HardCase {
    const char* name;
    Fight fight;
    int stage;       // the fourth stage's row
    bool finishWon;  // what finish is told
};
void PrintTo(const HardCase& c, std::ostream* os) { *os << c.name; }
using HardBattleTest = ModeOutcomeTest<HardCase>;

TEST_P(HardBattleTest, AStageWonIsGradedAddsItsStarsAndCleansThePlanALossChangesNothing) {
    const HardCase& c = GetParam();
    const bool won = c.finishWon;
    proto::OnHardData run;
    run.hard->progress = 4;
    run.hard->star = 1;
    run.hard->rewardStatus = {2, 0, 0};
    for (int stage : {401, 402, 403, c.stage, 405}) {
        auto s = net::protocol::makeRecord<proto::StuffData>();
        s->id = stage;
        run.hard->missionInfo.push_back(s);
    }
    loginMore = {send(run)};
    proto::OnStartHard started;
    proto::OnHardOver over;
    over.reward = stageReward(c.stage, won);
    answers[proto::SendStartHard::kId] = {send(started)};
    answers[proto::SendHardOver::kId] = {send(over)};
    auto* hard = game::battles::HardManager::getInstance();
    loginDone = [hard] { return !hard->isEnemyEmpty(); };
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_NE(hard->getEnemyData(), nullptr);
    if (c.fight == Fight::NoOwnUnits) plan(3)->tankSets.clear();
    plan(3)->buffId = 3;
    const std::vector<int> planBefore = planTanks(3);
    const size_t planFrames = received<proto::SendPlayerPlan>().size();

    if (c.fight == Fight::NoOwnUnits) {
        // The preparation refuses a plan without tanks.
        spin();
        client()->sendStartHard(
            utils::ConfigManager::getInstance()->getGameCfg(c.stage)->rowDigest.text());
        ASSERT_TRUE(pumpUntil([] { return !spinning(); }));
        ASSERT_EQ(fight(6, c.stage, plan(3)), stopOf(c.fight));
    } else {
        const ui::PrewarData record = ui::PrewarData::hardStage(c.stage);
        ASSERT_EQ(fightOnScreen(&record), stopOf(c.fight));
        const auto starts = received<proto::SendStartHard>();
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0]->stageDigest,
                  utils::ConfigManager::getInstance()->getGameCfg(c.stage)->rowDigest.text());
    }
    ASSERT_NO_FATAL_FAILURE(expectEnemy(2));
    ASSERT_EQ(units(1), static_cast<int>(planBefore.size()));
    // The share of own units alive grades a win; none alive, none at all, 0.
    const int percent = units(1) > 0 ? (units(1) - dead(1)) * 100 / units(1) : 0;
    EXPECT_EQ(percent, c.fight == Fight::Won ? 100 : 0);
    const int grade = !won || percent == 0 ? 0
                      : percent >= 80      ? 5
                      : percent >= 50      ? 4
                      : percent >= 30      ? 3
                                           : 2;
    if (c.fight == Fight::NoOwnUnits) {
        spin();
        hard->finish(won);
    }
    ASSERT_TRUE(waitFor<proto::SendHardOver>(1));
    ASSERT_TRUE(pumpUntil([] { return StageResult::posted.size() == 1; }));

    const auto overs = received<proto::SendHardOver>();
    ASSERT_EQ(overs.size(), 1u);
    EXPECT_EQ(overs[0]->result->score, grade);
    EXPECT_EQ(hard->getProgress(), won ? 5 : 4);
    EXPECT_EQ(hard->getStar(), 1 + grade);
    EXPECT_EQ(hard->getMissionInfo(3)->value, grade);
    EXPECT_EQ(hard->getRewardStatus()[0], 2) << "taken stays taken";
    EXPECT_EQ(hard->getRewardStatus()[1], 1 + grade >= 6 ? 1 : 0) << "reached: claimable";
    EXPECT_EQ(hard->getRewardStatus()[2], 0);
    // The next stage takes none of these tanks: a win cleans the plan.
    EXPECT_EQ(planTanks(3), won ? std::vector<int>{} : planBefore);
    EXPECT_EQ(plan(3)->buffId, won ? 0 : 3);
    // The preparation saves its plan as it closes.
    EXPECT_EQ(received<proto::SendPlayerPlan>().size(),
              planFrames + (c.fight == Fight::NoOwnUnits ? 0 : 1) + (won ? 1 : 0));
    EXPECT_EQ(missionValues(kHardMission), (std::vector<int>{1, grade > 0 ? 1 : 0, grade}));
    EXPECT_EQ(game::bag::BagManager::getInstance()->getNum(10, kRewardTool), won ? 2 : 0);
    EXPECT_EQ(game().getCoin(), static_cast<unsigned>(kStartCoins));
    EXPECT_FALSE(spinning());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, HardBattleTest,
                         ::testing::Values(HardCase{"Won", Fight::Won, kHardStage, true},
                                           HardCase{"Lost", Fight::Lost, kHeavyHardStage, false},
                                           HardCase{"WonWithoutOwnUnits", Fight::NoOwnUnits,
                                                    kHardStage, true}),
                         caseName<HardCase>);

// Robbery: the search finds company 71 of owner 42, whose army is fought;
// the answer's loot (none when lost) in coins.
struct RobberyCase {
    const char* name;
    Fight fight;
    int money, stars;  // the answer's loot and grade
};
void PrintTo(const RobberyCase& c, std::ostream* os) { *os << c.name; }
using RobberyBattleTest = ModeOutcomeTest<RobberyCase>;

TEST_P(RobberyBattleTest, ARobberyFoughtSendsItsResultOnceAndCreditsTheLootOnce) {
    const RobberyCase& c = GetParam();
    const bool won = c.fight == Fight::Won;
    proto::OnSearchRobbery found;
    found.company = net::protocol::makeRecord<proto::CompanyData>();
    found.company->id = "71";
    found.company->userId = "42";
    found.company->companyId = 1;
    found.company->time = "0";
    proto::OnSearchEnemyData enemy;
    enemy.enemy = army("42", c.fight);
    enemy.found = 1;
    proto::OnRobberyStart started;
    proto::OnRobberyOver over;
    over.moneyType = 2;
    over.money = c.money;
    over.stars = c.stars;
    answers[proto::SendSearchRobbery::kId] = {send(found)};
    answers[proto::SendSearchEnemyData::kId] = {send(enemy)};
    answers[proto::SendRobberyStart::kId] = {send(started)};
    answers[proto::SendRobberyOver::kId] = {send(over)};
    ASSERT_NO_FATAL_FAILURE(logIn());
    auto* rob = game::battles::RobManager::getInstance();

    ASSERT_TRUE(rob->searchCompany());
    ASSERT_TRUE(pumpUntil([rob] { return rob->getSearchData()->ownerId == 42; }));
    spin();
    client()->sendSearchEnemyData(game::recordIdText(rob->getSearchData()->ownerId), 1);
    using ui::window::prewar::ZhanQian;
    ASSERT_TRUE(pumpUntil([] { return ZhanQian::instance != nullptr; }));
    EXPECT_EQ(ZhanQian::instance->getBattleType(), 5);
    EXPECT_EQ(ZhanQian::instance->getGameId(), kRobberyMap);
    ASSERT_NE(rob->getEnemyData(), nullptr);

    plan(1)->buffId = 3;
    const size_t planFrames = received<proto::SendPlayerPlan>().size();
    ASSERT_EQ(fightOnScreen(), stopOf(c.fight));
    const auto starts = received<proto::SendRobberyStart>();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]->targetUserId, "42");
    ASSERT_NO_FATAL_FAILURE(expectEnemy(2));
    ASSERT_TRUE(waitFor<proto::SendRobberyOver>(1));
    // Won or lost, plan 1's battle buff is used up and the plan saved, after
    // the preparation's save as it closed.
    ASSERT_TRUE(waitFor<proto::SendPlayerPlan>(planFrames + 2));
    EXPECT_EQ(plan(1)->buffId, 0);
    ASSERT_TRUE(pumpUntil([] { return RobberyResult::posted.size() == 1; }));

    const auto overs = received<proto::SendRobberyOver>();
    ASSERT_EQ(overs.size(), 1u);
    EXPECT_EQ(overs[0]->targetUserId, "42");
    EXPECT_EQ(overs[0]->result->score, won ? 1 : 0);
    EXPECT_EQ(game().getCoin(), static_cast<unsigned>(kStartCoins + c.money));
    EXPECT_EQ(missionValues(kRobberyMission), (std::vector<int>{1, won ? 1 : 0, c.money}));
    // The target can be robbed once.
    EXPECT_EQ(rob->getSearchData()->id, static_cast<game::RecordId>(-1));
    EXPECT_EQ(rob->getSearchData()->config, nullptr);
    EXPECT_FALSE(spinning());
    const PveOverData& shown = RobberyResult::posted[0];
    EXPECT_EQ(shown.stageId, 0);
    EXPECT_EQ(shown.stars, c.stars);
    EXPECT_EQ(shown.experience, 2);
    EXPECT_EQ(shown.coin, c.money);
    EXPECT_TRUE(shown.items.empty());
    EXPECT_EQ(RobberyResult::maps[0], battle.map);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RobberyBattleTest,
                         ::testing::Values(RobberyCase{"Won", Fight::Won, 250, 1},
                                           RobberyCase{"Lost", Fight::Lost, 0, 0}),
                         caseName<RobberyCase>);

// The ladder battle on screen: the HUD opens the VS intro and, at the stop,
// the ladder result, whose taps book the outcome and lead to the ladder hub.
class LadderBattleTest : public ModeBattleTest {
protected:
    LadderBattleTest() {
        onScreen = true;
        battle.ini += "PVPStartEffect=1\nPVPBattleTime=150\n";
        for (const char* file :
             {ui::window::pvp::PVPStart::FILE_NAME, ui::window::pvp::PVPJieSuan::FILE_NAME,
              ui::window::pvp::PVP::FILE_NAME})
            battle.art.emplace_back(file, test_support::sampleLayout(file));
        ui::WindowManager::registerWindow<ui::window::pvp::PVPStart>();
        ui::WindowManager::registerWindow<ui::window::pvp::PVPJieSuan>();
        ui::WindowManager::registerWindow<ui::window::pvp::PVP>();
    }
};

TEST_F(LadderBattleTest, ALadderBattleMovesTheStarsLocallyThenTakesTheServersStanding) {
    proto::OnPlayerPvpInfo standing;
    standing.info->level = 1;
    standing.info->star = 2;
    standing.info->contineWin = 0;
    loginMore = {send(standing)};
    proto::OnPvpData opponent;
    ladderOpponent(opponent);
    for (int generalId : {kEnemyGeneral, 0}) {  // a general of id 0 is none
        auto g = net::protocol::makeRecord<proto::PvpGeneralData>();
        g->generalId = generalId;
        g->level = 3;
        g->skillLevel = 2;
        opponent.pvp->generals.push_back(g);
    }
    proto::OnPlayerPvpInfo after;
    after.info->level = 2;
    after.info->star = 1;
    after.info->score = 1200;
    answers[proto::SendSearchPvpDataByUserId::kId] = {send(opponent)};
    answers[proto::SendPvpOver::kId] = {send(after)};
    auto* pvp = game::pvp::PvpManager::getInstance();
    loginDone = [pvp] { return pvp->getStar() == 2; };
    ASSERT_NO_FATAL_FAILURE(logIn());

    net::protocol::RecordList<proto::PvpUser> candidates;
    candidates.push_back(net::protocol::makeRecord<proto::PvpUser>());
    candidates[0]->userId = "88";
    pvp->updateUserList(candidates);
    client()->sendSearchPvpDataByUserId("88");
    using ui::window::prewar::ZhanQian;
    ASSERT_TRUE(pumpUntil([] { return ZhanQian::instance != nullptr; }));
    EXPECT_EQ(ZhanQian::instance->getBattleType(), 2);
    EXPECT_EQ(ZhanQian::instance->getGameId(), kPvpMap);

    const int attempts = game::role::RoleManager::getInstance()->getVipDataPtr()->pvpTimes;
    const size_t planFrames = received<proto::SendPlayerPlan>().size();
    ASSERT_EQ(fightOnScreen(), 1);
    ASSERT_NO_FATAL_FAILURE(expectEnemy(3));
    EXPECT_EQ(game::role::RoleManager::getInstance()->getVipDataPtr()->pvpTimes, attempts - 1);

    const char* update = game::Game::PVP_UPDATE;
    auto heard = battle.h.record(client(), {update});
    plan(1)->buffId = 3;
    // The ladder result plays, then its last tap books the outcome.
    using ui::window::pvp::PVPJieSuan;
    ASSERT_TRUE(shown(ui::WindowId::PVPJieSuan));
    battle.h.advance(0.7);
    battle.h.touch().tap(PVPJieSuan::instance->getRoot());
    ASSERT_TRUE(battle.h.advanceUntil([] { return PVPJieSuan::instance->isDone(); }, 20.0));
    battle.h.advance(1.0);
    battle.h.touch().tap(PVPJieSuan::instance->getRoot());
    EXPECT_TRUE(shown(ui::WindowId::PVP));
    battle.map = nullptr;  // freed by the finish
    // The preparation's save as it closed, then the finish's.
    ASSERT_TRUE(waitFor<proto::SendPlayerPlan>(planFrames + 2));
    EXPECT_EQ(plan(1)->buffId, 0);
    // The star rule, locally: the third star completes level 1.
    EXPECT_EQ(pvp->getLevel(), 2);
    EXPECT_EQ(pvp->getStar(), 1);
    EXPECT_EQ(pvp->getUserList()[0].attacked, 1);
    EXPECT_EQ(game::record::GameRecord::getInstance()->getPvpNum(), 1);
    EXPECT_EQ(game::record::GameRecord::getInstance()->getPvpWinNum(), 1);
    EXPECT_EQ(missionValues(kPvpMission), (std::vector<int>{1, 1}));
    ASSERT_TRUE(waitFor<proto::SendPvpOver>(1));
    ASSERT_TRUE(pumpUntil([&] { return heard.count(update) > 0; }));
    const auto overs = received<proto::SendPvpOver>();
    EXPECT_EQ(overs[0]->opponentId, "88");
    EXPECT_EQ(overs[0]->pvpResult->score, 1);
    EXPECT_EQ(overs[0]->pvpResult->destroyedTanks, std::vector<int>{kTankId});
    EXPECT_EQ(pvp->getScore(), 1200);
    EXPECT_EQ(heard.count(update), 1u);
}

}  // namespace
