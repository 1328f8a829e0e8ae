// A configuration manager over the fixtures of the tank, unit and general
// tables (fixtures/<Key>.txt), loaded in start-up order.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "config_fixture.h"
#include "config_tables/table_fixtures.h"
#include "utils/config/army_tables.h"
#include "utils/config/general_tables.h"
#include "utils/config/unit_tables.h"
#include "utils/text_source.h"

namespace test_support {

// Runs the loaders of the tank, unit and general tables (and the ini lists)
// in start-up order; each must succeed.
inline void loadArmyTables(utils::ConfigManager& m) {
    EXPECT_TRUE(m.loadComponentCfg());
    EXPECT_TRUE(m.loadEffectCfg());
    EXPECT_TRUE(m.loadBuffCfg());
    EXPECT_TRUE(m.loadBulletCfg());
    EXPECT_TRUE(m.loadSkillCfg());
    EXPECT_TRUE(m.loadGeneralCfg());
    EXPECT_TRUE(m.loadTankCfg());
    EXPECT_TRUE(m.loadTankLevelsCfg());
    EXPECT_TRUE(m.loadBuildingCfg());
    EXPECT_TRUE(m.loadExperienceCfg());
    EXPECT_TRUE(m.loadCountryCost());
    EXPECT_TRUE(m.loadLineupCfg());
    EXPECT_TRUE(m.loadSkillPoolCfg());
    EXPECT_TRUE(m.loadBattleBuffCfg());
}

class ArmyTablesFixture : public ConfigFixture {
protected:
    // A test may install its language texts with utils::setTextSource.
    void TearDown() override {
        utils::setTextSource(nullptr);
        ConfigFixture::TearDown();
    }

    // The manager over every fixture of these tables and the ini lines
    // `ini`, nothing loaded yet.
    utils::ConfigManager& withFixtures(const std::string& ini = "") {
        assets.data["gamecfg.ini"] =
            serveTableFixtures(
                assets, {"TankComponentCfg", "EffectCfg", "BuffCfg", "BulletCfg", "SkillCfg",
                         "GeneralCfg", "TankCfg", "TankLevelsCfg", "BuildingCfg", "ExperienceCfg",
                         "LineupCfg", "SkillPoolCfg", "BattleBuffCfg"}) +
            ini;
        return manager();
    }

    // The same with every table loaded, in start-up order.
    utils::ConfigManager& loaded(const std::string& ini = "") {
        utils::ConfigManager& m = withFixtures(ini);
        loadArmyTables(m);
        return m;
    }
};

}  // namespace test_support
