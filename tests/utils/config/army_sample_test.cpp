// The sample data package's tank, unit and general tables, loaded with every
// other table in start-up order: every id one row names is a row of the table
// it names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sample_fixture.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/general_tables.h"
#include "utils/config/unit_tables.h"

namespace {

using C = utils::ConfigManager;

class ArmySampleTest : public test_support::SampleConfigTest {
protected:
    // An effect cell names no effect (0) or one the effect table has.
    static void expectEffect(C& c, const EffectData& effect, const std::string& where) {
        if (effect.id != 0) {
            EXPECT_NE(c.getEffectCfg(effect.id), nullptr) << where;
        }
    }
};

TEST_F(ArmySampleTest, EveryTankNamesSkillsTanksAndPoolsThatExist) {
    C& c = manager();
    const std::vector<TankConfig*>& tanks = c.getTankList();
    ASSERT_GE(tanks.size(), 6u);
    for (int country = 1; country <= 4; ++country)
        EXPECT_FALSE(c.getTankListByCountry(country).empty()) << country;
    EXPECT_FALSE(c.getTankListByCountry(5).empty());
    for (const TankConfig* t : tanks) {
        const std::string where = "tank " + std::to_string(t->id);
        EXPECT_NE(t->skill, nullptr) << where;
        EXPECT_GE(t->type, 1) << where;
        EXPECT_LE(t->type, 3) << where;
        for (int next : t->nextTanks) EXPECT_NE(c.getTankCfg(next), nullptr) << where;
        for (int pool : t->skillPool) EXPECT_NE(c.getSkillPoolCfg(pool), nullptr) << where;
        for (int skill : t->passiveSkills) EXPECT_NE(c.getSkillCfg(skill), nullptr) << where;
        EXPECT_GT(t->atk.count, 1) << where;  // its level row
        EXPECT_GT(t->atk.valueAt(10), t->atk.base) << where;
        if (!t->firePointsKey.empty()) {
            EXPECT_FALSE(t->firePoints.empty()) << where;
        }
        expectEffect(c, t->dustEffect, where);
        expectEffect(c, t->skillSmokeEffect, where);
        for (const EffectData& e : t->wreckEffects) expectEffect(c, e, where);
        bool allowedSomewhere = false;
        for (int n = 0; n < 5; ++n) allowedSomewhere |= c.isHardTankCanUse(t->id, n);
        EXPECT_TRUE(allowedSomewhere) << where;
    }
}

TEST_F(ArmySampleTest, SkillsNameTheirProjectilesBuffsAndEffects) {
    C& c = manager();
    for (int id = 1; c.getSkillCfg(id) != nullptr; ++id) {
        const SkillConfig* s = c.getSkillCfg(id);
        const std::string where = "skill " + std::to_string(id);
        if (s->kind == 0 || s->kind == 4 || s->kind == 5) {
            EXPECT_NE(s->bullet, nullptr) << where;
        }
        if (s->kind == 2 || s->kind == 3) {
            EXPECT_NE(s->buff, nullptr) << where;
        }
        if (s->kind == 18) {
            EXPECT_NE(c.getBuffConfig(s->auxValue), nullptr) << where;
        }
        expectEffect(c, s->fireEffect, where);
        expectEffect(c, s->castEffect, where);
        EXPECT_FALSE(s->describe.empty()) << where;
    }
    for (int id = 1; c.getBulletCfg(id) != nullptr; ++id)
        for (int effect : c.getBulletCfg(id)->explosionEffects)
            EXPECT_NE(c.getEffectCfg(effect), nullptr) << "bullet " << id;
    for (int id = 1; c.getBuffConfig(id) != nullptr; ++id) {
        const BuffConfig* b = c.getBuffConfig(id);
        for (const EffectData* e : {&b->iconEffect, &b->bodyEffect, &b->startEffect, &b->endEffect})
            expectEffect(c, *e, "buff " + std::to_string(id));
    }
    for (int id = 1; c.getSkillPoolCfg(id) != nullptr; ++id)
        for (const IdValue& entry : c.getSkillPoolCfg(id)->skills)
            EXPECT_NE(c.getSkillCfg(entry.id), nullptr) << "pool " << id;
}

TEST_F(ArmySampleTest, GeneralsNameSkillsPartnersAndTanksThatExist) {
    C& c = manager();
    int generals = 0;
    for (int id = 1; c.getGeneralCfg(id) != nullptr; ++id, ++generals) {
        const GeneralConfig* g = c.getGeneralCfg(id);
        const std::string where = "general " + std::to_string(id);
        EXPECT_NE(g->skill, nullptr) << where;
        for (const GeneralHelp& bond : g->helps)
            EXPECT_NE(c.getGeneralCfg(bond.partnerId), nullptr) << where;
        if (g->needTank != 0) {
            EXPECT_NE(c.getTankCfg(g->needTank), nullptr) << where;
        }
        EXPECT_GT(g->levelCost.expToNext(1), 0) << where;
        EXPECT_FALSE(g->upgradeCosts.empty()) << where;
    }
    EXPECT_GE(generals, 3);
    EXPECT_GT(c.getMaxExperienceByUserLevel(1), 1);
    EXPECT_NE(c.getExperienceCfg(c.getGenPortUnlockCfg(4)[0]), nullptr);
}

TEST_F(ArmySampleTest, FormationsComponentsBuildingsAndBattleBuffsAreFilled) {
    C& c = manager();
    ASSERT_FALSE(c.getLineupCfgList().empty());
    for (const LineupConfig* f : c.getLineupCfgList())
        for (const LineupTankSetInfo& cell : f->cells) {
            EXPECT_GE(cell.cell, 0);
            EXPECT_LT(cell.cell, 20);
        }
    EXPECT_NE(c.getComponentCfg(1), nullptr);
    EXPECT_NE(c.getBuildingConfig(1), nullptr);
    ASSERT_FALSE(c.getBattleBuffCfgList().empty());
    for (const BattleBuffConfig* b : c.getBattleBuffCfgList()) EXPECT_FALSE(b->props.empty());
}

}  // namespace
