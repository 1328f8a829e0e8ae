// Who stands where when a battle starts: formation cells on the grid, both
// sides' sources by battle type, cells from outside mended, record ids, and
// the commanders' reinforcements.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "battle/battle_fixture.h"
#include "battlefield/battle_source.h"
#include "battlefield/tank/base_tank.h"
#include "config_tables/table_text.h"
#include "engine/base/values.h"
#include "engine/tiled/tile_map.h"
#include "game/battles/conquest_manager.h"
#include "game/battles/hard_manager.h"
#include "game/battles/rob_manager.h"
#include "game/general/general_manager.h"
#include "game/plan/plan.h"
#include "game/pvp/pvp_manager.h"
#include "game/root/game.h"
#include "game/tank/tank_manager.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"

namespace {

using battlefield::_BattleMap;
using battlefield::tank::_BaseTank;
using test_support::TableRow;

constexpr int kCampaign = 201;    // two enemies and one id without a row
constexpr int kGuideStage = 202;  // two tutorial tanks, one enemy
constexpr int kEmptyStage = 203;  // no enemy

// Rows differ only in id and type, so a difference in placing cannot come from the other values.
TableRow tankRow(int id, int type) {
    return {{"id", std::to_string(id)},
            {"country", "1"},
            {"type", std::to_string(type)},
            {"atk", "100"},
            {"def", "50"},
            {"hp", "1000"},
            {"speed", "1"},
            {"range", "4"},
            {"visionPoint", "3;8"}};
}

// The constructor registers the tables and SetUp then opens the battle with them. Tests run the
// same map several times with different types, and each run replaces the units of the one before.
class BattleFormationTest : public ::testing::Test {
protected:
    BattleFormationTest() {
        // The ids 555 and 999, which tests use as well, are left out on purpose: they stand for
        // tanks without a row.
        battle.addTable("TankCfg",
                        test_support::tableText("TankCfg", {tankRow(101, 1), tankRow(102, 1),
                                                            tankRow(201, 2), tankRow(301, 3)}),
                        &utils::ConfigManager::loadTankCfg);
        // Column 5 lists the enemies. An entry starts with the tank id, and the number before the
        // underscore is its formation cell, so 201;2;19_0 puts tank 201 on cell 19.
        battle.addGame(kCampaign, test_support::kFixtureMap, 1, 0,
                       {{5, "101;1;0_0|999;1;1_0|201;2;19_0"}, {34, "1"}});
        // Column 4 lists the player's own tanks for the tutorial, 102 on cell 2 and 301 on cell 7.
        // Column 5 holds the enemy as before.
        battle.addGame(kGuideStage, test_support::kFixtureMap, 1, 0,
                       {{4, "102;1;2_0|301;1;7_0"}, {5, "101;1;4_0"}, {34, "1"}});
        // Tutorial step 7 is a battle step; step 8 is not.
        battle.addTable("GuideCfg",
                        test_support::tableText(
                            "GuideCfg", {{{"c0", "7"}, {"c1", "4"}, {"c2", "8"}, {"c3", "71;99"}},
                                         {{"c0", "8"}, {"c1", "1"}}}),
                        &utils::ConfigManager::loadGuideCfg);
        // The tutorial step's generals: 71 has a row, 99 none.
        battle.addTable("GeneralCfg", test_support::tableText("GeneralCfg", {{{"id", "71"}}}),
                        &utils::ConfigManager::loadGeneralCfg);
        // Without columns 4 and 5 the stage brings no units, so what stands on it comes from the
        // plan, a manager or the test itself.
        battle.addGame(kEmptyStage, test_support::kFixtureMap, 1, 0, {{34, "1"}});
    }

    void SetUp() override {
        // Added before the battle opens, like the tables.
        battle.ini += "HardMax=5\n";
        ASSERT_NO_FATAL_FAILURE(battle.open());
    }

    // A stored army of tanks (tank id, formation cell as sent).
    static boost::shared_ptr<net::protocol::game::EnemyData> army(
        std::vector<std::pair<int, int>> tanks) {
        namespace proto = net::protocol::game;
        auto enemy = net::protocol::makeRecord<proto::EnemyData>();
        enemy->id = "42";
        for (auto [tankId, cell] : tanks) {
            auto t = net::protocol::makeRecord<proto::TankData>();
            t->userId = "42";
            t->tankId = tankId;
            t->level = 3;
            // The stored record carries the formation cell in this field. It is passed on
            // unchecked, so a test can send cells off the grid or the same cell twice.
            t->extra6 = cell;
            enemy->tanks.push_back(t);
        }
        return enemy;
    }

    // Team 2's tank ids and formation cells.
    std::vector<std::pair<int, int>> enemies() const {
        // Kept in the order of team 2's list, so comparisons check the order of placing as well as
        // the cells.
        std::vector<std::pair<int, int>> placed;
        for (const _BaseTank* unit : side(2))
            placed.push_back({unit->getTankData()->tankId, unit->getGridIndex()});
        return placed;
    }

    // The player owns one tank of each id.
    void own(std::initializer_list<int> tankIds) {
        // Record ids run from 901 upwards and start again with each call, so a test lists all its
        // tanks in one call; a second call would reuse the same ids.
        int record = 900;
        for (int tankId : tankIds) {
            net::protocol::game::TankData t;
            t.id = std::to_string(++record);
            t.tankId = tankId;
            t.level = 1;
            game::tank::TankManager::getInstance()->update(t, true);
        }
    }

    // Copies the team's list, so a result taken earlier does not grow when reinforcements arrive
    // later.
    std::vector<_BaseTank*> side(int team) const {
        std::vector<_BaseTank*> units;
        for (engine::EngineObject* o : *battle.map->getTanks(team))
            units.push_back(static_cast<_BaseTank*>(o));
        return units;
    }

    // A unit without a node gives (-1, -1), which matches no cell of the grid.
    std::pair<int, int> cellOf(const _BaseTank* unit) const {
        const battlefield::MapNode* node = unit->getNode();
        return node ? std::make_pair(node->i, node->j) : std::make_pair(-1, -1);
    }

    test_support::BattleFixture battle;
};

TEST_F(BattleFormationTest, FormationCellsMapOntoTheirSidesBlocks) {
    battle.map->runWithMap(1, kEmptyStage);
    struct Case {
        int k, team, cell, i, j;
    };
    // clang-format off
    const Case cases[] = {
        {0, 1, 0, 2, 18},  {0, 1, 19, 14, 27}, {1, 1, 0, 1, 20},  {2, 1, 0, 3, 20},
        {0, 2, 0, 14, 11}, {0, 2, 19, 2, 2},   {1, 2, 0, 13, 9},  {2, 2, 0, 15, 9},
        {5, 1, 0, 2, 19},  {5, 2, 0, 14, 10},
    };
    // clang-format on
    for (const Case& c : cases) {
        // i goes in as the formation cell and comes back as the column; j is overwritten with the
        // row.
        int i = c.cell, j = -1;
        battle.map->getTankCreateNode(c.k, c.team, i, j);
        EXPECT_EQ(std::make_pair(i, j), std::make_pair(c.i, c.j))
            << "k " << c.k << " team " << c.team << " cell " << c.cell;
    }
}

TEST_F(BattleFormationTest, ACampaignPlacesThePlanAndTheStagesEnemiesWithIdsInOneRun) {
    own({101, 201});
    game::plan::Plan plan;
    // The first two numbers of an entry are the tank id and its formation cell.
    plan.tankSets = {{101, 0, 0}, {555, 1, 0}, {201, 5, 0}};
    battle.map->runWithMap(1, kCampaign, &plan);

    // Taken before the reinforcements, and from here on the name hides the fixture's method own().
    const std::vector<_BaseTank*> own = side(1);
    ASSERT_EQ(own.size(), 2u);  // 555: not owned, no row
    EXPECT_EQ(cellOf(own[0]), std::make_pair(2, 18));
    EXPECT_EQ(own[1]->getGridIndex(), 5);
    const std::vector<_BaseTank*> enemy = side(2);
    ASSERT_EQ(enemy.size(), 2u);  // 999 has no row
    EXPECT_EQ(cellOf(enemy[0]), std::make_pair(14, 11));
    EXPECT_EQ(cellOf(enemy[1]), std::make_pair(2, 2));
    EXPECT_EQ(enemy[1]->getTankData()->tankId, 201);

    // Reinforcements continue the same run.
    EXPECT_EQ(battle.map->addAssistTank(301, 1, 2, 2), 2);
    std::vector<game::RecordId> ids;
    for (const auto* record : battle.map->getTankDataList()) ids.push_back(record->id);
    // Two own tanks, two enemies and two reinforcements make six records with the ids 2 to 7.
    // There is no gap, so the skipped 555 and 999 used up no id.
    EXPECT_EQ(ids, (std::vector<game::RecordId>{2, 3, 4, 5, 6, 7}));
    for (const _BaseTank* unit : own)
        EXPECT_EQ(unit->getTankData()->userId, game::Game::getInstance()->getUserId());
    // Enemies have no player behind them and carry -1, converted to the id type, as their owner.
    for (const _BaseTank* unit : enemy)
        EXPECT_EQ(unit->getTankData()->userId, static_cast<game::RecordId>(-1));
}

TEST_F(BattleFormationTest, CellsOffTheGridOrGivenTwiceTakeTheFirstFreeCells) {
    own({101, 102, 201, 301});
    game::plan::Plan plan;
    // Cells run from 0 to 19. Cell -1 is off the grid and becomes 0, 102 gets its 3, 201 finds 3
    // taken and goes to 1, and 25 is off the grid and becomes 2.
    plan.tankSets = {{101, -1, 0}, {102, 3, 0}, {201, 3, 0}, {301, 25, 0}};
    battle.map->runWithMap(1, kEmptyStage, &plan);
    std::vector<int> cells;
    for (const _BaseTank* unit : side(1)) cells.push_back(unit->getGridIndex());
    EXPECT_EQ(cells, (std::vector<int>{0, 3, 1, 2}));

    // A full side skips what does not fit.
    std::vector<_BattleMap::FormationEntry> many(22, {nullptr, 301, 1, 4});
    // All 22 entries are the same, so they compete for one cell and spread over the free ones.
    // Twenty find a place and two are dropped.
    battle.map->placeFormation(2, many);
    std::set<int> taken;
    for (const _BaseTank* unit : side(2)) taken.insert(unit->getGridIndex());
    // Both sizes are needed: 20 units on fewer than 20 different cells would mean that two share
    // one.
    EXPECT_EQ(side(2).size(), 20u);
    EXPECT_EQ(taken.size(), 20u);
}

TEST_F(BattleFormationTest, ATutorialBattlePlacesItsOwnTanksWhateverThePlanLists) {
    own({201});
    game::plan::Plan plan;
    plan.tankSets = {{201, 0, 0}};
    battle.map->runWithMap(3, kGuideStage, &plan);
    // The step counter moves only when the battle takes its plan from the tutorial itself, as the
    // next test shows.
    EXPECT_EQ(game::Game::getInstance()->getGuide(), 0);  // a given plan completes no step
    std::vector<int> tanks;
    for (const _BaseTank* unit : side(1)) tanks.push_back(unit->getTankData()->tankId);
    // The tanks are those of column 4 of the stage, not the 201 of the plan, although the player
    // owns it.
    EXPECT_EQ(tanks, (std::vector<int>{102, 301}));
    ASSERT_EQ(side(2).size(), 1u);
    EXPECT_EQ(side(2)[0]->getGridIndex(), 4);
}

TEST_F(BattleFormationTest, WithoutAPlanABattleStepOfTheTutorialMakesATutorialBattle) {
    // Step 8 has a row but is no battle step, so the battle stays an ordinary one. With neither a
    // plan nor a tutorial, side 1 stays empty.
    game::Game::getInstance()->setGuide(8);
    battle.map->runWithMap(1, kGuideStage);
    EXPECT_TRUE(battle.map->isPveBattle());
    EXPECT_EQ(battle.map->getGuidePlan(), nullptr);
    EXPECT_TRUE(side(1).empty());
    EXPECT_EQ(game::Game::getInstance()->getGuide(), 8);

    // The battle step is done once its battle is set up.
    game::Game::getInstance()->setGuide(7);
    battle.map->runWithMap(1, kGuideStage);
    // The counter goes to 8, the step named in the row of step 7. It does so during the set-up, so
    // by now the current step is no battle step any more and only the map knows that this is a
    // tutorial battle.
    EXPECT_EQ(game::Game::getInstance()->getGuide(), 8);
    EXPECT_TRUE(battle.map->isGuideBattle());
    ASSERT_NE(battle.map->getGuidePlan(), nullptr);
    std::vector<std::pair<int, int>> plan;
    for (const auto& tank : battle.map->getGuidePlan()->tankSets)
        plan.push_back({tank.tankId, tank.cell});
    // The plan is built from column 4 of the stage, where 2_0 and 7_0 give the cells 2 and 7.
    EXPECT_EQ(plan, (std::vector<std::pair<int, int>>{{102, 2}, {301, 7}}));
    ASSERT_EQ(side(1).size(), 2u);
    EXPECT_EQ(side(1)[1]->getGridIndex(), 7);
    EXPECT_EQ(side(2).size(), 1u);
}

// The tutorial's generals are the plan's generals, and they leave the
// player's roster with the battle; a campaign battle's exit removes none.
TEST_F(BattleFormationTest, TheTutorialsGeneralsAreThePlansAndLeaveTheRosterWithTheBattle) {
    game::general::GeneralManager* roster = game::general::GeneralManager::getInstance();
    game::Game::getInstance()->setGuide(7);
    battle.map->runWithMap(1, kGuideStage);
    ASSERT_TRUE(battle.map->isGuideBattle());
    ASSERT_NE(battle.map->getGuidePlan(), nullptr);
    // Copied, because the map drops its plan when it leaves and the ids are still needed to search
    // the roster.
    const std::vector<game::RecordId> generals = battle.map->getGuidePlan()->generals;
    ASSERT_EQ(generals.size(), 1u);  // 99 has no row
    // The plan holds ids of roster records, while the number 71 from the tutorial row is the
    // record's generalId.
    const auto* general = roster->getGeneralData(generals[0]);
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->generalId, 71);
    // Keeps the map alive after its removal, so that its plan can still be asked for.
    const engine::Retained<_BattleMap> left(battle.map);
    battle.map->removeFromParentAndCleanup(true);
    EXPECT_EQ(roster->getGeneralData(generals[0]), nullptr);
    EXPECT_EQ(left->getGuidePlan(), nullptr);

    // A campaign battle leaves the roster as it was.
    battle.map = _BattleMap::create();
    // A new map has to be given its source before it runs, since player, roster and enemy are read
    // through it.
    battle.map->setSource(&game::battles::gameBattleSource());
    battle.windows->getBattleLayer()->addChild(battle.map);
    // This general gets into the roster by the tutorial's own call, so the test shows that a
    // campaign exit does not remove even such a general. An id of 0 would mean that none was
    // added.
    const game::RecordId kept = roster->onGuideAddGeneral(71);
    ASSERT_NE(kept, 0u);
    battle.map->runWithMap(1, kCampaign);
    const engine::Retained<_BattleMap> campaign(battle.map);
    battle.map->removeFromParentAndCleanup(true);
    // Cleared because this map has left the scene; the local pointer above holds it until the test
    // ends.
    battle.map = nullptr;
    EXPECT_NE(roster->getGeneralData(kept), nullptr);
}

TEST_F(BattleFormationTest, ReinforcementsLandOnTheirEighteenCellsAndStopWhenAllAreTaken) {
    battle.map->runWithMap(1, kEmptyStage);
    std::set<std::pair<int, int>> candidates;
    // Six formation cells with three spots each, k 0 to 2, give 6 * 3 = 18 places. The set drops
    // repeats, so its size also proves that no two spots coincide.
    for (int cell : {10, 11, 12, 16, 17, 18})
        for (int k = 0; k < 3; ++k) {
            int i = cell, j = 0;
            battle.map->getTankCreateNode(k, 1, i, j);
            candidates.insert({i, j});
        }
    ASSERT_EQ(candidates.size(), 18u);

    EXPECT_EQ(battle.map->addAssistTank(101, 1, 1, 12), 12);
    // 12 of the 18 places are taken, so only 6 of these 10 find one. The result is the number
    // placed, and it falls to 0 once nothing is free.
    EXPECT_EQ(battle.map->addAssistTank(101, 1, 1, 10), 6);  // no hang: fewer
    EXPECT_EQ(battle.map->addAssistTank(101, 1, 1, 3), 0);
    std::set<std::pair<int, int>> used;
    for (const _BaseTank* unit : side(1)) {
        EXPECT_TRUE(candidates.count(cellOf(unit)))
            << cellOf(unit).first << "," << cellOf(unit).second;
        EXPECT_TRUE(unit->isNew());
        used.insert(cellOf(unit));
    }
    // 12 + 6 = 18 units on 18 different places: no place was given twice.
    EXPECT_EQ(used.size(), 18u);
    EXPECT_EQ(battle.map->getTankDataList().size(), 18u);  // no record without a unit
}

TEST_F(BattleFormationTest, ThePlayersReinforcementsTurnTheViewToTheirCellsTheEnemysDoNot) {
    battle.map->runWithMap(1, kEmptyStage);
    engine::TileMap* tiled = battle.map->getTitleMap();
    ASSERT_NE(tiled, nullptr);
    // The third argument is the team and the fourth the number of tanks, so this one comes for the
    // enemy.
    battle.map->addAssistTank(101, 1, 2, 1);
    EXPECT_EQ(tiled->getActionByTag(_BattleMap::kFocusTag), nullptr);

    // Where the view goes for formation cell 17 of side 1.
    int i = 17, j = 0;
    battle.map->getTankCreateNode(0, 1, i, j);
    engine::Point target = battle.map->getNode(i, j)->getNodePosition();
    const engine::Point start = tiled->getPosition();
    // Used as a calculator: it turns the cell's position into the map position that shows it, held
    // at the view bounds. It also moves the map at once, so the next line puts the map back and
    // the real move has a way to go.
    battle.map->setMapFocus(target, false);
    tiled->setPosition(start);
    battle.map->addAssistTank(101, 1, 1, 1);
    ASSERT_NE(tiled->getActionByTag(_BattleMap::kFocusTag), nullptr);
    // Longer than the move needs, so the comparison sees its end.
    battle.h.advance(5);
    EXPECT_EQ(tiled->getPosition(), target);
}

}  // namespace

namespace {

TEST_F(BattleFormationTest, ModeBattlesPlaceTheirManagersEnemiesOnTheRecordsCells) {
    namespace proto = net::protocol::game;
    own({101});
    game::plan::Plan plan;
    plan.tankSets = {{101, 0, 0}};
    // Cells off the grid or given twice take the first free cell; a tank
    // without a row is not placed.
    const std::vector<std::pair<int, int>> stored = {{101, 3}, {999, 4}, {201, 25}, {301, 3}};
    // 101 gets its cell 3, 999 has no row, 25 is off the grid and becomes 0, and the second 3 is
    // taken and becomes 1. The skipped tank does not hold its cell 4.
    const std::vector<std::pair<int, int>> placed = {{101, 3}, {201, 0}, {301, 1}};

    proto::ConquestData run;
    run.progress = 1;
    run.enemies.push_back(army(stored));
    game::battles::ConquestManager::getInstance()->update(run);
    // The manager picks its current enemy from the run it has just been given, so the update comes
    // first and both come before the battle.
    game::battles::ConquestManager::getInstance()->setEnemy();
    battle.map->runWithMap(4, kEmptyStage, &plan);
    EXPECT_EQ(enemies(), placed) << "conquest";

    game::battles::RobManager::getInstance()->setEnemyDataNet(army(stored));
    battle.map->runWithMap(5, kEmptyStage, &plan);
    EXPECT_EQ(enemies(), placed) << "robbery";
    // The level is the one stored in the army, which no table row contains.
    for (const _BaseTank* unit : side(2)) EXPECT_EQ(unit->getTankData()->level, 3);

    proto::HardData hard;
    hard.progress = 1;
    auto stage = net::protocol::makeRecord<proto::StuffData>();
    // A hard stage points to a game row, and its enemies come from column 5 of that row: 101 on
    // cell 0 and 201 on cell 19. The battle itself runs on the empty stage, so they cannot come
    // from there.
    stage->id = kCampaign;
    hard.missionInfo.push_back(stage);
    game::battles::HardManager::getInstance()->update(hard);
    battle.map->runWithMap(6, kEmptyStage, &plan);
    EXPECT_EQ(enemies(), (std::vector<std::pair<int, int>>{{101, 0}, {201, 19}})) << "hard stage";

    // Without an enemy team 2 stays empty.
    game::battles::ConquestManager::getInstance()->update(proto::ConquestData{});
    game::battles::ConquestManager::getInstance()->setEnemy();
    battle.map->runWithMap(4, kEmptyStage, &plan);
    EXPECT_TRUE(side(2).empty());
}

TEST_F(BattleFormationTest, ALadderBattlePlacesTheOpponentsStoredArmy) {
    namespace proto = net::protocol::game;
    own({101});
    game::plan::Plan plan;
    plan.tankSets = {{101, 0, 0}};
    battle.map->runWithMap(2, kEmptyStage, &plan);
    EXPECT_TRUE(side(2).empty()) << "no opponent yet";

    proto::PvpData opponent;
    for (auto [tankId, cell] : std::vector<std::pair<int, int>>{{201, 7}, {999, 8}, {301, 7}}) {
        auto t = net::protocol::makeRecord<proto::PvpTankData>();
        t->tankId = tankId;
        t->level = 4;
        t->position = cell;
        opponent.tanks.push_back(t);
    }
    game::pvp::PvpManager::getInstance()->update(opponent);
    battle.map->runWithMap(2, kEmptyStage, &plan);
    // 201 gets cell 7. 301 wants it too and takes the first free cell of the side, 0, not the next
    // one after 7.
    EXPECT_EQ(enemies(), (std::vector<std::pair<int, int>>{{201, 7}, {301, 0}}));
    for (const _BaseTank* unit : side(2)) {
        // The level comes from the opponent's tanks, while the owner is -1 as for the enemies of a
        // campaign.
        EXPECT_EQ(unit->getTankData()->level, 4);
        EXPECT_EQ(unit->getTankData()->userId, static_cast<game::RecordId>(-1));
    }
}

// A source of the test's own, not the game's: the battle reads the player,
// the roster, the enemy and the tutorial only through it.
class OwnSource final : public battlefield::BattleSource {
public:
    battlefield::RecordId userId() const override { return 77; }
    int guideStep() const override { return guide; }
    // The pointer leads into the roster, so the roster must not grow or shrink while a battle uses
    // it. The vector is mutable because this const method hands out a pointer that allows changes.
    // A tank that is not owned gives null.
    battlefield::TankData* rosterTank(int tankId) const override {
        for (battlefield::TankData& tank : roster)
            if (tank.tankId == tankId) return &tank;
        return nullptr;
    }
    bool ownCommander(battlefield::RecordId, battlefield::Commander&) const override {
        return false;
    }
    std::vector<battlefield::TankData> enemyTanks(int battleType) const override {
        // Noted in a const method, hence the mutable list; it shows how often and with which type
        // the battle asked.
        enemyAsked.push_back(battleType);
        return enemy;
    }
    std::vector<battlefield::Commander> enemyCommanders(int) const override { return {}; }
    battlefield::RecordId addGuideGeneral(int generalId) override {
        lent.push_back(generalId);
        // The size is taken after the push, so the first general gets 501 and the second 502. No
        // id is refused, not even for a general without a row.
        return 500 + static_cast<battlefield::RecordId>(lent.size());
    }
    void guideBattleStarted() override { ++started; }
    void guideBattleLeft() override { ++left; }
    std::vector<float> tankProps(const battlefield::TankData*, int, int, float) const override {
        return std::vector<float>(30, 1.0f);
    }
    void damageReduces(const battlefield::TankData*,
                       std::vector<battlefield::DamageReduceData>&) const override {}
    battlefield::BattleRatios battleRatios(const battlefield::TankData*) const override {
        return {};
    }
    void battleProps(const battlefield::TankData*, std::vector<float>&,
                     const battlefield::BattleRatios&) const override {}

    int guide = 0;
    mutable std::vector<battlefield::TankData> roster;
    std::vector<battlefield::TankData> enemy;
    mutable std::vector<int> enemyAsked;
    std::vector<int> lent;
    int started = 0, left = 0;
};

TEST_F(BattleFormationTest, TheBattleReadsTheGameOnlyThroughItsMapsSource) {
    OwnSource source;
    auto tank = [](int tankId, int cell) {
        battlefield::TankData t;
        t.tankId = tankId;
        t.level = 2;
        t.cell = cell;
        // The records are the test's own, but their rows are those of the loaded tank table.
        t.config = utils::ConfigManager::getInstance()->getTankCfg(tankId);
        return t;
    };
    source.roster = {tank(101, 0), tank(201, 0)};
    source.enemy = {tank(301, 6), tank(102, 9)};
    // Set before the run, since the run reads the player, the roster and the enemy.
    battle.map->setSource(&source);

    // A robbery: the plan's tanks from the source's roster, the enemy from
    // the source by the battle's type; the game's roster is empty.
    battlefield::BattlePlan plan;
    // The roster has both tanks on cell 0, so the cells 3 and 4 expected below can only come from
    // the plan. 555 is not in this roster and is skipped.
    plan.tankSets = {{101, 3, 0}, {555, 1, 0}, {201, 4, 0}};
    ASSERT_TRUE(battle.map->runWithMap(5, kEmptyStage, &plan));
    std::vector<std::pair<int, int>> own;
    for (const _BaseTank* unit : side(1)) {
        own.push_back({unit->getTankData()->tankId, unit->getGridIndex()});
        EXPECT_EQ(unit->getTankData()->userId, 77u);
    }
    EXPECT_EQ(own, (std::vector<std::pair<int, int>>{{101, 3}, {201, 4}}));
    EXPECT_EQ(enemies(), (std::vector<std::pair<int, int>>{{301, 6}, {102, 9}}));
    // Asked once, and with the battle type 5 that runWithMap was given.
    EXPECT_EQ(source.enemyAsked, std::vector<int>{5});

    // No plan while the source's tutorial step is a battle step: the
    // tutorial plan with the source's lent generals, told at the start and
    // when the map leaves the stage.
    source.guide = 7;
    ASSERT_TRUE(battle.map->runWithMap(1, kGuideStage));
    ASSERT_NE(battle.map->getGuidePlan(), nullptr);
    // Both generals of the tutorial row are asked for, also 99, which has no row. This source
    // lends it all the same and the plan keeps it, so it is the source that decides which generals
    // take part.
    EXPECT_EQ(source.lent, (std::vector<int>{71, 99}));
    EXPECT_EQ(battle.map->getGuidePlan()->generals, (std::vector<battlefield::RecordId>{501, 502}));
    EXPECT_EQ(source.started, 1);
    // The map goes before the source.
    const engine::Retained<_BattleMap> leaving(battle.map);
    battle.map->removeFromParentAndCleanup(true);
    battle.map = nullptr;
    EXPECT_EQ(source.left, 1);
    EXPECT_EQ(source.enemyAsked, std::vector<int>{5}) << "a tutorial fights the game row's enemy";
}

}  // namespace
