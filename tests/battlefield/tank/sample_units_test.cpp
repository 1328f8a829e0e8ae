// The sample tanks on the sample map, through the sample packages the build
// writes from sample/: their direction frames and HP bars.
#include <gtest/gtest.h>

#include "battle/battle_fixture.h"
#include "battlefield/battle_map.h"
#include "battlefield/tank/base_tank.h"
#include "battlefield/tank/component/body.h"
#include "battlefield/tank/component/component.h"
#include "battlefield/tank/component/overlays.h"
#include "config_tables/table_steps.h"
#include "game/tank/tank_manager.h"

namespace {

using battlefield::tank::_BaseTank;

TEST(SampleUnits, EverySampleTankShowsItsDirectionFramesAndBar) {
    test_support::BattleFixture battle;
    ASSERT_NO_FATAL_FAILURE(battle.openSample());
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    // Runs the config load steps to their end, ignoring each step's report, before the map starts
    // and tank records are made from those tables.
    test_support::forEachConfigStep(*config, [](const char*, bool) {});
    battle.map->runWithMap(1, 101);
    ASSERT_NE(battle.map->getTankLayer(), nullptr);

    // Units stand two columns apart on row 30, from column 1 to column 15, so each gets a cell of
    // its own.
    int column = 1;
    for (int id : {1001, 1002, 1003, 1004, 2001, 2002, 3001, 4001}) {
        SCOPED_TRACE(id);
        game::tank::TankManager::TankData* record = nullptr;
        battle.map->addTankData(1, nullptr, &record, id, 1);
        ASSERT_NE(record, nullptr);
        _BaseTank* unit = battle.map->addTank(1, record, column, 30, 0, 0, false);
        column += 2;
        ASSERT_NE(unit, nullptr);
        const battlefield::tank::component::Chassis* chassis = unit->getBody()->getChassis();
        EXPECT_EQ(chassis->getFrameCount(), 32u);
        // File numbers start at 1 while frames count from 0, so the starting frame 28 of side 1
        // reads 0029.
        EXPECT_EQ(chassis->getFrameName(), "battle/tank/" + std::to_string(id) + "_body_0029.png");
        if (unit->hasTurret()) {
            EXPECT_EQ(unit->getBody()->getTurret()->getFrameCount(), 32u);
        }
        ASSERT_NE(unit->getBloodBar(), nullptr);
        EXPECT_EQ(unit->getBloodBar()->getValue(), unit->getHP());
        // The bar check above would also hold with both values at 0, so a living unit is asked for
        // separately.
        EXPECT_GT(unit->getHP(), 0);
    }
}

}  // namespace
