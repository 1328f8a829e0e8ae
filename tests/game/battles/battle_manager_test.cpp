// The base of the battle modes the server confirms first, through a manager
// derived here: its enemy (owned or borrowed, built from a server record or a
// stage's configuration), the side sums, and the result each battle type
// sends when the battle ends.
#include <gtest/gtest.h>

#include <memory>

#include "../pve/campaign_fixture.h"
#include "engine/base/values.h"
#include "game/battles/battle_manager.h"
#include "game/battles/conquest_manager.h"
#include "game/mission/mission_manager.h"

namespace {

using namespace campaign_test;
using battlefield::BaseMap;
using battlefield::tank::_BaseTank;
using game::battles::BattleManager;

class TestBattles : public BattleManager {
public:
    using BattleManager::ownEnemyData;
    std::vector<int> stars;

protected:
    void addStar(int grade) override { stars.push_back(grade); }
};

std::vector<int> progress(int id) { return mission_test::missionValues(id); }

class BattleManagerTest : public CampaignFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CampaignFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(logIn());
    }
    void TearDown() override { manager.reset(); }

    game::plan::Plan* plan() { return game::plan::PlanManager::getInstance()->getPlan(1, true); }

    // A stored army: tank 1 on cell 25 (off the grid, kept as sent), a tank
    // without a row, general 72 and one without a row.
    static boost::shared_ptr<proto::EnemyData> storedArmy() {
        auto e = net::protocol::makeRecord<proto::EnemyData>();
        e->id = "6001";
        e->name = "Rival";
        e->power = 900;
        e->lineupId = 3;
        e->lineupLevel = 2;
        for (int tankId : {1, 555}) {
            auto t = net::protocol::makeRecord<proto::TankData>();
            t->userId = "6001";
            t->tankId = tankId;
            t->level = 4;
            t->extra6 = 25;
            e->tanks.push_back(t);
        }
        for (int generalId : {kEnemyGeneral, 99}) {
            auto g = net::protocol::makeRecord<proto::GeneralData>();
            g->id = "12";
            g->generalId = generalId;
            g->level = 1;
            g->prop2 = 7;
            e->generals.push_back(g);
        }
        return e;
    }

    std::unique_ptr<TestBattles> manager = std::make_unique<TestBattles>();
};

TEST_F(BattleManagerTest, AServerEnemyLeavesOutWhatHasNoRowAndKeepsItsCells) {
    manager->setEnemyDataNet(storedArmy());
    const BattleManager::EnemyData* enemy = manager->getEnemyData();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->id, 6001u);
    EXPECT_EQ(enemy->name, "Rival");
    EXPECT_EQ(enemy->power, 900);
    EXPECT_EQ(enemy->lineupId, 3);
    EXPECT_EQ(enemy->lineupLevel, 2);
    ASSERT_EQ(enemy->tanks.size(), 1u);
    EXPECT_EQ(enemy->tanks[0]->tankId, 1);
    EXPECT_EQ(enemy->tanks[0]->level, 4);
    EXPECT_EQ(enemy->tanks[0]->cell, 25);
    EXPECT_EQ(enemy->tanks[0]->userId, 6001u);
    ASSERT_EQ(enemy->generals.size(), 1u);
    EXPECT_EQ(enemy->generals[0]->generalId, kEnemyGeneral);
    EXPECT_EQ(enemy->generals[0]->id, 12u);
    EXPECT_EQ(enemy->generals[0]->stageBonus2, 7);
    EXPECT_EQ(enemy->generals[0]->userId, static_cast<game::RecordId>(-1));

    // A second record overwrites the same enemy.
    auto again = storedArmy();
    again->tanks.clear();
    manager->setEnemyDataNet(again);
    EXPECT_EQ(manager->getEnemyData(), enemy);
    EXPECT_TRUE(enemy->tanks.empty());
}

TEST_F(BattleManagerTest, TheSidesSumsReadTheEnemyForTeamTwoAndTheOwnOtherwise) {
    manager->setEnemyDataNet(storedArmy());
    manager->start(plan(), battle.map);
    // Own general 71 (hp 100, attack 20, defence 10), enemy 72 (40, 8, 4),
    // at ratio 0.5.
    struct Case {
        int team, prop;
        float value;
    };
    for (const Case& c :
         {Case{2, 2, 20}, Case{2, 0, 4}, Case{2, 1, 2}, Case{1, 2, 50}, Case{0, 0, 10},
          Case{3, 1, 5}, Case{-1, 2, 50}, Case{1, 3, 0}, Case{2, -1, 0}, Case{2, 29, 0}})
        EXPECT_FLOAT_EQ(manager->getGeneralProperty(c.team, c.prop), c.value)
            << "team " << c.team << " prop " << c.prop;

    // An enemy whose generals all lack a row sums nothing.
    auto bare = storedArmy();
    bare->generals[0]->generalId = 98;
    manager->setEnemyDataNet(bare);
    manager->start(plan(), battle.map);
    for (int code : {0, 1, 2}) EXPECT_FLOAT_EQ(manager->getGeneralProperty(2, code), 0);
    manager->finish(false, 0);
}

// Each enemy general brings its partner bonuses only when the partner fights
// on its side, filtered by the tank's country and type; team 1 is the plan's
// side, nothing before a battle started.
TEST_F(BattleManagerTest, PartnerBonusesCountOnlyWithThePartnerOnTheSide) {
    // 72's bonds: with 71, attack + 5 and hit points + 10 %; with 99 (no
    // row), defence + 100; with 71 for tanks of country 9 only, attack + 1000.
    utils::ConfigManager::getInstance()->getGeneralCfg(kEnemyGeneral)->helps = {
        {kOwnGeneral, 0, 0, 0, 0, false, 5, 0},
        {kOwnGeneral, 0, 0, 0, 2, true, 1000, 0},
        {99, 0, 0, 0, 1, false, 100, 0},
        {kOwnGeneral, 0, 9, 0, 0, false, 1000, 0}};
    const TankConfig* tank = utils::ConfigManager::getInstance()->getTankCfg(test_support::kTankId);
    ASSERT_NE(tank, nullptr);
    const std::vector<float> base = {40, 30, 200};
    auto bonus = [&](int team) {
        std::vector<float> extra(3, 0);
        manager->addGeneralPropToTank(tank, base, extra, team, 0);
        return extra;
    };
    auto army = storedArmy();  // generals 72 and 99
    manager->setEnemyDataNet(army);
    EXPECT_EQ(bonus(2), (std::vector<float>{0, 0, 0})) << "no partner on the side";
    army->generals[1]->generalId = kOwnGeneral;  // 72 and 71
    manager->setEnemyDataNet(army);
    EXPECT_EQ(bonus(2), (std::vector<float>{5, 0, 20}));
    EXPECT_EQ(bonus(1), (std::vector<float>{0, 0, 0})) << "no plan before the start";
    manager->start(plan(), battle.map);
    EXPECT_EQ(bonus(1), (std::vector<float>{0, 0, 0})) << "71 alone: no partner";
    manager->finish(false, 0);
}

// A stored army's tanks keep their skill and their component slots (id,
// level, row and extras); an empty slot stays empty.
TEST_F(BattleManagerTest, AStoredTankKeepsItsSkillAndComponentSlots) {
    auto army = storedArmy();
    auto& t = army->tanks[0];
    t->skillId = test_support::kAttackSkill;
    t->componentSlot0 = net::protocol::makeRecord<proto::ComponentData>();
    t->componentSlot0->id = 41;
    t->componentSlot0->componentId = 555;  // no row
    t->componentSlot0->level = 3;
    auto pro = net::protocol::makeRecord<proto::ComponentProData>();
    pro->property = 2;
    pro->value = 60;
    t->componentSlot0->props.push_back(pro);
    t->componentSlot2 = net::protocol::makeRecord<proto::ComponentData>();  // id 0: empty
    t->componentSlot2->level = 4;
    manager->setEnemyDataNet(army);
    ASSERT_EQ(manager->getEnemyData()->tanks.size(), 1u);
    const auto* stored = manager->getEnemyData()->tanks[0];
    EXPECT_EQ(stored->skill,
              utils::ConfigManager::getInstance()->getSkillCfg(test_support::kAttackSkill));
    ASSERT_NE(stored->skill, nullptr);
    EXPECT_EQ(stored->slots[0].id, 41);
    EXPECT_EQ(stored->slots[0].level, 3);
    EXPECT_EQ(stored->slots[0].config, nullptr);
    ASSERT_EQ(stored->slots[0].extras.size(), 1u);
    EXPECT_EQ(stored->slots[0].extras[0].propCode, 2);
    EXPECT_FLOAT_EQ(stored->slots[0].extras[0].value, 60);
    for (size_t slot : {1u, 2u, 3u}) {
        EXPECT_EQ(stored->slots[slot].id, 0) << slot;
        EXPECT_EQ(stored->slots[slot].level, 0) << slot;
    }
}

TEST_F(BattleManagerTest, ForgettingABorrowedEnemyEmptiesItAndKeepsIt) {
    BattleManager::EnemyData conquest;
    BattleManager::setTankAndGeneralByGame(utils::ConfigManager::getInstance()->getGameCfg(kStage),
                                           conquest.tanks, conquest.generals);
    ASSERT_EQ(conquest.tanks.size(), 2u);
    EXPECT_EQ(conquest.tanks[1]->cell, 4);
    EXPECT_EQ(conquest.tanks[1]->userId, static_cast<game::RecordId>(-1));
    EXPECT_EQ(conquest.tanks[1]->skill, nullptr);
    ASSERT_EQ(conquest.generals.size(), 1u);
    EXPECT_EQ(conquest.generals[0]->generalId, kEnemyGeneral);

    manager->setEnemyData(&conquest);
    EXPECT_EQ(manager->getEnemyData(), &conquest);
    manager->setEnemyData(nullptr);
    EXPECT_EQ(manager->getEnemyData(), nullptr);
    EXPECT_TRUE(conquest.tanks.empty());
    EXPECT_TRUE(conquest.generals.empty());

    // An owned one goes with its lists (the sanitizer build sees a leak or
    // a second free).
    manager->ownEnemyData();
    manager->setEnemyDataNet(storedArmy());
    manager->setEnemyData(nullptr);
    EXPECT_EQ(manager->getEnemyData(), nullptr);
    manager->setEnemyDataNet(storedArmy());
    manager->setEnemyData(&conquest);
    EXPECT_EQ(manager->getEnemyData(), &conquest);
    manager->setEnemyData(nullptr);
}

class BattleEndTest : public BattleManagerTest {
protected:
    // A battle of the type on the fixture's stage with the player's plan: an
    // own and an enemy death and a general launched, then the end.
    void fight(int battleType, bool win) {
        SCOPED_TRACE(battleType);
        manager->setEnemyDataNet(storedArmy());
        battle.map->runWithMap(battleType, kStage, plan());
        // Three own units and two enemies whatever the type places.
        for (int n = static_cast<int>(battle.map->getTanks(1)->count()); n < 3; ++n)
            ASSERT_NE(place(1, test_support::kTankId, 3 + 2 * n, 26), nullptr);
        for (int n = static_cast<int>(battle.map->getTanks(2)->count()); n < 2; ++n)
            ASSERT_NE(place(2, test_support::kTankId, 3 + 2 * n, 3), nullptr);
        manager->start(plan(), battle.map);
        kill(1, 0);
        kill(2, 0);
        kill(2, 1);
        battle.map->postNotification(BaseMap::BATTLE_LAUNCH_BLUE_GENERAL,
                                     engine::Integer::create(kOwnGeneral));
        manager->finish(win, 5002);
        // After the end nothing more is recorded.
        kill(1, 1);
        battle.map->postNotification(BaseMap::BATTLE_LAUNCH_BLUE_GENERAL,
                                     engine::Integer::create(kOwnGeneral));
        EXPECT_EQ(manager->getResult().destroyedTanks, (std::vector<int>{1, 1}));
        EXPECT_EQ(manager->getResult().generals, std::vector<int>{kOwnGeneral});
        EXPECT_EQ(manager->getPlan(), nullptr);
    }
    void kill(int team, int index) {
        auto* unit = static_cast<_BaseTank*>(battle.map->getTanks(team)->objectAtIndex(index));
        unit->underAttack(0, 1000000, 0);
    }
    void acceptAll() {
        for (int id : {kConquestMission, kRobberyMission, kHardMission})
            game::mission::MissionManager::getInstance()->acceptMission(id);
    }
};

TEST_F(BattleEndTest, ConquestAndRobberySendOneOrZeroAndTellTheirMissions) {
    acceptAll();
    ASSERT_NO_FATAL_FAILURE(fight(4, true));
    ASSERT_NO_FATAL_FAILURE(fight(5, false));
    ASSERT_TRUE(waitFor<proto::SendRobberyOver>(1));
    const auto conquests = received<proto::SendConquestOver>();
    ASSERT_EQ(conquests.size(), 1u);
    EXPECT_EQ(conquests[0]->result->score, 1);
    EXPECT_EQ(conquests[0]->result->destroyedTanks, (std::vector<int>{1, 1}));
    EXPECT_EQ(conquests[0]->result->generals, std::vector<int>{kOwnGeneral});
    const auto robberies = received<proto::SendRobberyOver>();
    ASSERT_EQ(robberies.size(), 1u);
    EXPECT_EQ(robberies[0]->targetUserId, "5002");
    EXPECT_EQ(robberies[0]->result->score, 0);
    EXPECT_EQ(progress(kConquestMission), std::vector<int>{1});
    EXPECT_EQ(progress(kRobberyMission), std::vector<int>{1});
    EXPECT_TRUE(manager->stars.empty());
}

TEST_F(BattleEndTest, AHardStageSendsTheSurvivorGradeAndAddsItsStarsOnlyWhenWon) {
    acceptAll();
    ASSERT_NO_FATAL_FAILURE(fight(6, true));  // 2 of 3 own units alive: 66 %
    ASSERT_NO_FATAL_FAILURE(fight(6, false));
    ASSERT_TRUE(waitFor<proto::SendHardOver>(2));
    const auto hards = received<proto::SendHardOver>();
    EXPECT_EQ(hards[0]->result->score, 4);
    EXPECT_EQ(hards[1]->result->score, 0);
    EXPECT_EQ(manager->stars, std::vector<int>{4});
    EXPECT_EQ(progress(kHardMission), std::vector<int>{4});
}

TEST_F(BattleEndTest, AWonHardStageWithoutOwnUnitsGradesZero) {
    game::plan::Plan empty = *plan();
    empty.tankSets.clear();
    manager->setEnemyDataNet(storedArmy());
    battle.map->runWithMap(6, kStage, &empty);
    manager->start(&empty, battle.map);
    manager->finish(true, 0);
    ASSERT_TRUE(waitFor<proto::SendHardOver>(1));
    EXPECT_EQ(received<proto::SendHardOver>()[0]->result->score, 0);
    EXPECT_TRUE(manager->stars.empty());
}

// A won conquest stage that is a multiple of 3 makes its chest claimable;
// the stages between set none.
TEST_F(BattleEndTest, OnlyEveryThirdConquestStageWonSetsAChest) {
    using Chests = game::battles::ConquestManager::Chests;
    struct Case {
        int stage;
        Chests chests;
    };
    const Case cases[] = {{3, {1, 0, 0, 0, 0}}, {4, {}},  {5, {}},
                          {6, {0, 1, 0, 0, 0}}, {14, {}}, {15, {0, 0, 0, 0, 1}}};
    auto* conquest = game::battles::ConquestManager::getInstance();
    for (const Case& c : cases) {
        proto::ConquestData run;
        run.progress = c.stage;
        for (int n = 0; n < 15; ++n) run.enemies.push_back(storedArmy());
        conquest->update(run);
        conquest->setEnemy();
        ASSERT_NE(conquest->getEnemyData(), nullptr) << c.stage;
        battle.map->runWithMap(4, kStage, plan());
        conquest->start(plan(), battle.map);
        conquest->finish(true);
        EXPECT_EQ(conquest->getProgress(), c.stage + 1) << c.stage;
        EXPECT_EQ(conquest->getRewardStatus(), c.chests) << c.stage;
    }
    ASSERT_TRUE(waitFor<proto::SendConquestOver>(6));
}

TEST_F(BattleEndTest, OtherBattleTypesSendNothing) {
    for (int type : {1, 2, 3}) {
        manager->setEnemyDataNet(storedArmy());
        battle.map->runWithMap(type, kStage, plan());
        manager->start(plan(), battle.map);
        manager->finish(true, 5002);
    }
    manager->finish(true, 0);  // not started: nothing either
    client()->sendLoadBagData();
    ASSERT_TRUE(waitFor<proto::SendLoadBagData>(1));
    EXPECT_TRUE(received<proto::SendConquestOver>().empty());
    EXPECT_TRUE(received<proto::SendRobberyOver>().empty());
    EXPECT_TRUE(received<proto::SendHardOver>().empty());
}

}  // namespace
