// Units with buffs: the unit fixture with a buff table of the rows the buff
// tests use, an immunity skill, a tank whose passive skill it is, and the
// ini's ratio and immunity-effect keys.
#pragma once

#include <string>
#include <vector>

#include "battlefield/buff/buff.h"
#include "battlefield/buff/buff_manager.h"
#include "tank/unit_fixture.h"
#include "utils/config/config_manager.h"
#include "utils/config/unit_tables.h"

namespace test_support {

enum BuffId {
    kAtkOnce = 101,      // lasting, limit 1, attack +10, 10 s
    kAtkTwice = 102,     // lasting, limit 2, attack +10, 10 s
    kStillShort = 103,   // lasting, sets 25 to 1, 1 s
    kStillLong = 104,    // lasting, sets 25 to 1, 5 s
    kTicking = 105,      // interval 1 s, 3 ticks, 30 HP over them
    kSelfDestroy = 106,  // lasting 0.5 s, destroys the unit at its end
    kNoAttack = 107,     // immunity to code 0
    kHarmAtk = 108,      // harmful, first property attack
    kHarmDef = 109,      // harmful, first property defence, then attack
    kPercentAtk = 110,   // lasting, attack +20 % of the basic attack, pierce 10 %
    kScaled = 111,       // lasting, 10 s + 2 s a level, attack +3 (+1 a level)
    kIconA = 112,        // lasting, with icon effect 1
    kHealing = 113,      // interval, heals 10 % of the maximum HP in one tick
    kZeroTicks = 114,    // interval, tick count 0
    kGeneralHarm = 115,  // interval, harmful, 40 HP in one tick
};
inline constexpr int kImmuneSkill = 40;
inline constexpr int kImmuneTankId = 20;

class BuffFixture : public UnitFixture {
protected:
    BuffFixture() {
        battle.ini +=
            "ImmunityEffect=1\nRatiosPierce=50\nRatiosAim=100\nRatiosHit=100\n"
            "RatiosJump=100\n";
        buffs = {
            row(kAtkOnce, 3, 1, "0_10_0_0", "10;0"),
            row(kAtkTwice, 3, 2, "0_10_0_0", "10;0"),
            row(kStillShort, 3, 5, "25_1_0_0", "1;0"),
            row(kStillLong, 3, 5, "25_1_0_0", "5;0"),
            row(kTicking, 2, 1, "2_30_0_0", "", {{"interval", "1"}, {"ticks", "3"}}),
            row(kSelfDestroy, 3, 1, "1_1_0_0", "0.5;0", {{"destroyOnEnd", "1"}}),
            row(kNoAttack, 4, 1, "0_0_0_0", ""),
            row(kHarmAtk, 3, 1, "0_-10_0_0", "10;0", {{"harmful", "1"}}),
            row(kHarmDef, 3, 1, "1_-5_0_0;0_-10_0_0", "10;0", {{"harmful", "1"}}),
            row(kPercentAtk, 3, 1, "0_20_0_1;7_10_0_1", "10;0"),
            row(kScaled, 3, 1, "0_3_1_0", "10;2"),
            row(kIconA, 3, 1, "1_1_0_0", "10;0", {{"iconEffect", "1;0_0"}}),
            row(kHealing, 2, 1, "2_-10_0_1", "", {{"interval", "1"}, {"ticks", "1"}}),
            row(kZeroTicks, 2, 1, "2_30_0_0", "", {{"interval", "1"}, {"ticks", "0"}}),
            row(kGeneralHarm, 2, 1, "2_40_0_0", "",
                {{"interval", "1"}, {"ticks", "1"}, {"harmful", "1"}}),
        };
        skills.push_back({{"id", std::to_string(kImmuneSkill)},
                          {"kind", "3"},
                          {"buff", std::to_string(kNoAttack)}});
        TableRow immune = tank(kImmuneTankId, 1, 0);
        immune.emplace_back("passiveSkills", std::to_string(kImmuneSkill));
        tanks.push_back(immune);
    }

    void openBuffs(int stage = kUnitStage) {
        battle.addTable("BuffCfg", tableText("BuffCfg", buffs), &utils::ConfigManager::loadBuffCfg);
        ASSERT_NO_FATAL_FAILURE(open(stage));
    }

    static TableRow row(int id, int kind, int limit, const std::string& props,
                        const std::string& duration, const TableRow& more = {}) {
        TableRow r = {{"id", std::to_string(id)},
                      {"kind", std::to_string(kind)},
                      {"maxStack", std::to_string(limit)},
                      {"props", props},
                      {"duration", duration}};
        r.insert(r.end(), more.begin(), more.end());
        return r;
    }

    static BuffConfig* buffRow(int id) {
        return utils::ConfigManager::getInstance()->getBuffConfig(id);
    }

    std::vector<TableRow> buffs;
};

}  // namespace test_support
