// Tank properties and power against values computed by hand for fixture
// tanks: level tables, the bonus steps, the battle conversion and its
// guarded divisors, the power formula and the component texts.
#include <cmath>
#include <string>
#include <vector>

#include "army/army_fixture.h"
#include "game/tank/tank_manager.h"
#include "net/protocol/record_pool.h"
#include "utils/config/army_tables.h"

namespace {

namespace proto = net::protocol::game;
using game::tank::TankManager;
using test_support::TableRow;

// The two power levels differ, 2 against 4, so a converted value shows which key was read. The
// expected powers below depend on these exact weights through several truncations, so changing one
// means working the numbers out again.
constexpr const char* kRatios =
    "RatiosPierce=10\nRatiosHit=10\nRatiosAim=10\nRatiosJump=5\n"
    "TankPowerLevel1=2\nTankPowerLevel100=4\n"
    "PowerHp=0.5\nPowerAtk=1.5\nPowerDef=1\nPowerHit=0.5\nPowerPierce=0.25\nPowerJump=0.1\n"
    "PowerAim=1.1\nPowerTotalRatios=0.9\nPowerArtilleryHit=2\nPowerRatioArtillery=1.5\n"
    "PowerRatioTank=1.25\nPowerRatioAnti=0.8\nSkillLevelAddProp=10;20\n";

// Tests call loadArmy first, because make looks the tank's config up in the tables it loads. Tanks
// are then built by hand as TankData and passed to the TankManager singleton, which leaves level,
// owner and components under each test's control.
class TankPropsTest : public test_support::ArmyFixture {
protected:
    // 101: a tank whose attack grows 10, 20, 30; 301 to 303: artillery of
    // stages 99, 100 and 0, whose battle values are hp 101, atk 3, def 2.5,
    // hit 0.5, pierce 0.3, aim 0.7 and jump 0.2 at "TankPowerLevel100".
    void loadArmy(const std::string& ini = kRatios) {
        // Apart from the id, the three rows differ only in stage, so a difference between their
        // results can come from the stage alone.
        auto artillery = [](int id, int stage) {
            return TableRow{{"id", std::to_string(id)},
                            {"country", "2"},
                            {"type", "3"},
                            {"hp", "101"},
                            {"atk", "3"},
                            {"def", "2.5"},
                            {"hit", "20"},
                            {"pierce", "12"},
                            {"aim", "28"},
                            {"jump", "1"},
                            {"stage", std::to_string(stage)}};
        };
        // Tanks 102 and 103 share their values and differ, apart from the id, only in skill2. Both
        // skills lead to buff 11, but skill 42 has tankFilter 3 while both tanks are of country 1.
        // In buff 11, 0_10_2_1 raises attack by 10 percent and 1_5_1_0 adds a flat 5 to defence. A
        // component's addProps entry holds property, base and step per level, then country and
        // tank type where given, with | between entries.
        load({{"TankCfg",
               {{{"id", "101"},
                 {"name", "tank_101"},
                 {"country", "1"},
                 {"type", "1"},
                 {"atk", "100"},
                 {"def", "50"},
                 {"hp", "1000"},
                 {"pierce", "10"},
                 {"range", "5"}},
                {{"id", "102"},
                 {"country", "1"},
                 {"type", "1"},
                 {"atk", "100"},
                 {"def", "50"},
                 {"skill2", "41"}},
                {{"id", "103"},
                 {"country", "1"},
                 {"type", "1"},
                 {"atk", "100"},
                 {"def", "50"},
                 {"skill2", "42"}},
                artillery(301, 99),
                artillery(302, 100),
                artillery(303, 0)}},
              {"TankLevelsCfg",
               {{{"tankId", "101"},
                 {"propType", "1"},
                 {"count", "3"},
                 {"increment0", "10"},
                 {"increment1", "20"},
                 {"increment2", "30"}}}},
              {"BuffCfg", {{{"id", "11"}, {"props", "0_10_2_1;1_5_1_0"}}}},
              {"SkillCfg",
               {{{"id", "31"}, {"kind", "0"}},
                {{"id", "41"}, {"kind", "10"}, {"buff", "11"}},
                {{"id", "42"}, {"kind", "10"}, {"buff", "11"}, {"tankFilter", "3"}}}},
              {"TankComponentCfg",
               {{{"id", "201"}, {"percentBonus", "1"}, {"addProps", "7;10;2"}},
                {{"id", "202"}, {"addProps", "100;5;1;2;1"}},
                {{"id", "203"}, {"addProps", "100;3;9;2;1|100;4;0;0;0"}}}},
              {"LineupCfg", {{{"id", "81"}, {"bonuses", "0_10_2_0_1_0"}}}}},
             ini);
        logIn();
    }

    // The owner defaults to kUserId, the player's own side; another id makes the tank someone
    // else's. Slots and skill keep the defaults of TankData until a test sets them.
    TankManager::TankData make(int tankId, int level, game::RecordId user = kUserId) {
        TankManager::TankData t;
        t.tankId = tankId;
        t.level = level;
        t.userId = user;
        t.config = utils::ConfigManager::getInstance()->getTankCfg(tankId);
        return t;
    }

    // The record id is taken from the slot, so two components of one tank differ in id: slot 0
    // gives 100 and slot 2 gives 102. configId picks the row of TankComponentCfg.
    void install(TankManager::TankData& t, int slot, int configId, int level) {
        auto c = net::protocol::makeRecord<proto::ComponentData>();
        c->id = 100 + slot;
        c->componentId = configId;
        c->level = level;
        tanks().setComponent(&t, c, slot);
    }

    TankManager& tanks() { return *TankManager::getInstance(); }
};

TEST_F(TankPropsTest, LevelTablesAddTheirIncrementsTheLastOneRepeating) {
    loadArmy();
    const TankConfig* c = utils::ConfigManager::getInstance()->getTankCfg(101);
    // Level 0 is the bare 100 of the row. Levels 1 to 3 add 10, 20 and 30 in turn, giving 110, 130
    // and 160, and level 4 adds the last increment again for 190.
    const float expected[] = {100, 110, 130, 160, 190};
    for (int level = 0; level <= 4; ++level)
        EXPECT_EQ(tanks().getTankBasicProps(c, level)[PROP_ATK], expected[level]) << level;
    const std::vector<float> basic = tanks().getTankBasicProps(c, 1);
    EXPECT_EQ(basic[PROP_RANGE], 5);
    // The row gives no value for these two, yet they start at 100 and not at 0 like PROP_HOLD.
    EXPECT_EQ(basic[PROP_REST_COMMON], 100);
    EXPECT_EQ(basic[PROP_DAMAGE_PERCENT], 100);
    EXPECT_EQ(basic[PROP_HOLD], 0);
    // A null config still yields a full vector of 30 zeros, so a caller can index it by property
    // without checking its size.
    EXPECT_EQ(tanks().getTankBasicProps(nullptr, 3), std::vector<float>(30, 0.0f));
    // A hostile level is worked out at once, not one level at a time.
    EXPECT_FLOAT_EQ(TankManager::getTankProperty(2000000000, c->atk),
                    100 + 30 + 30 * 1999999998.0f);
    // Levels 1 and 2 add 10 + 20 = 30, and the remaining 999 levels add 30 each: 100 + 30 + 29970
    // = 30100.
    EXPECT_FLOAT_EQ(TankManager::getTankProperty(1001, c->atk), 100 + 30 + 30 * 999);
}

TEST_F(TankPropsTest, ThePowerFormulaTruncatesEachStepAndWeighsArtillery) {
    loadArmy();
    std::vector<float> props(30, 0.0f);
    // The inputs leave a fraction at each step, so a missing truncation would show in the result.
    // The factor 1.345 is 1 + 0.5 * 0.5 for hit + 0.3 * 0.25 for pierce + 0.2 * 0.1 for jump. Aim
    // gives 0.7 * 1.1 = 0.77, or 0.7 * 2 = 1.4 for artillery, which adds the two to reach 1.54.
    props[PROP_HP] = 101;
    props[PROP_ATK] = 3;
    props[PROP_DEF] = 2.5f;
    props[PROP_HIT] = 0.5f;
    props[PROP_PIERCE] = 0.3f;
    props[PROP_JUMP] = 0.2f;
    props[PROP_AIM] = 0.7f;
    // a = int(50.5 + 4.5 + 2.5) = 57; b = int(57 * 1.345) = 76; then by type:
    //   artillery: aim 1.4, c = int(76 * 1.54) = 117, d = int(105.3) = 105, int(157.5)
    //   tank: c = int(76 * 0.77) = 58, d = int(52.2) = 52, int(52 * 1.25)
    //   anti-tank gun: int(52 * 0.8); other types keep d
    EXPECT_EQ(tanks().getTankPower(props, 3), 157);
    EXPECT_EQ(tanks().getTankPower(props, 1), 65);
    EXPECT_EQ(tanks().getTankPower(props, 2), 41);
    EXPECT_EQ(tanks().getTankPower(props, 0), 52);
    // Only the length makes this 0. Thirty ones would give type 1 a power of 5: 3, then int(5.55)
    // = 5, int(5.5) = 5, int(4.5) = 4, and 4 * 1.25 = 5.
    EXPECT_EQ(tanks().getTankPower(std::vector<float>(29, 1.0f), 1), 0);
}

TEST_F(TankPropsTest, AFixtureArtilleryTanksPowerMatchesTheHandComputation) {
    loadArmy();
    // Stage 99 reads L 4, so hit is 20 / (10 * 4) = 0.5, pierce 12 / 40 = 0.3 and aim 28 / 40 =
    // 0.7. Jump is 1 / 5 = 0.2, without L. These are the inputs of the formula test above, hence
    // the same 157.
    TankManager::TankData t = make(301, 0);
    std::vector<game::GridAffect> grid;
    EXPECT_EQ(tanks().getTankPower(&t, grid, -1, nullptr, 1.0f), 157);
    // A drawn skill adds SkillLevelAddProp[1] = 10 %: int(157 + 15.7).
    t.skill = utils::ConfigManager::getInstance()->getSkillCfg(31);
    EXPECT_EQ(tanks().getTankPower(&t, grid, -1, nullptr, 1.0f), 172);
}

TEST_F(TankPropsTest, TheStageChoosesTheTankPowerLevelKey) {
    loadArmy();
    // Pierce 12 over RatiosPierce 10 times L: stage 99 reads L 4, stage 100
    // (past 100) and stage 0 read "TankPowerLevel1" = 2.
    const std::pair<int, float> cases[] = {{301, 0.3f}, {302, 0.6f}, {303, 0.6f}};
    for (auto [id, pierce] : cases) {
        TankManager::TankData t = make(id, 0);
        std::vector<float> props = tanks().getTankBasicProps(&t);
        // The conversion overwrites the vector in place, so the basic properties have to be filled
        // in first.
        tanks().getTankBattleProps(&t, props);
        EXPECT_FLOAT_EQ(props[PROP_PIERCE], pierce) << id;
    }
}

TEST_F(TankPropsTest, MissingRatiosGiveFiniteClampedValues) {
    // With an empty ini the ratios used as divisors are missing, which is the case the guards
    // exist for. An unguarded division would leave an infinity or a NaN in the vector.
    loadArmy("");
    TankManager::TankData t = make(101, 2);
    std::vector<float> props = tanks().getTankProps(&t, 0, 0, 1.0f);
    tanks().getTankBattleProps(&t, props);
    for (size_t i = 0; i < props.size(); ++i) EXPECT_TRUE(std::isfinite(props[i])) << i;
    EXPECT_EQ(props[PROP_PIERCE], 0);
    // The row's range of 5 is lost without its ratio, and the lower limit of 1 takes its place.
    EXPECT_EQ(props[PROP_RANGE], 1);
    EXPECT_EQ(props[PROP_ATK_SPEED], 10);
    EXPECT_EQ(props[PROP_ROTATION_SPEED], 200);
    EXPECT_EQ(props[PROP_SPEED], 2);
    EXPECT_EQ(props[PROP_DAMAGE_RANGE], 1);
    std::vector<game::GridAffect> grid;
    // The weights of the power formula are missing too, so the sum they scale comes to 0.
    EXPECT_EQ(tanks().getTankPower(&t, grid, -1, nullptr, 1.0f), 0);
    std::vector<float> shown = tanks().getTankShowProps(&t);
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_TRUE(std::isfinite(shown[i])) << i;
    // A vector of 29 entries is left unchanged.
    std::vector<float> shorter(29, 3.0f);
    tanks().getTankBattleProps(&t, shorter);
    EXPECT_EQ(shorter, std::vector<float>(29, 3.0f));
}

TEST_F(TankPropsTest, APercentPierceEntryIsScaledByItsRatioNotTheTanksPierce) {
    loadArmy("RatiosPierce=50\n");
    TankManager::TankData t = make(101, 1);
    // Component 201 has percentBonus set and the entry 7;10;2, so level 3 gives 10 + 2 * 2 = 14
    // percent. Taken of the tank's own pierce of 10 it would add 1.4; taken of RatiosPierce 50 it
    // adds 7.
    install(t, 0, 201, 3);
    // An extra for attack without its own percent flag follows the
    // component's flag: half of the basic attack; one for another tank adds
    // nothing.
    GeneralHelp attack;
    attack.propCode = PROP_ATK;
    attack.value = 50;
    GeneralHelp other = attack;
    other.partnerId = 999;
    // The extras go on slot 0, the slot whose component supplies the percent flag. The second is a
    // copy that names partner 999, so only the first may count for tank 101.
    t.slots[0].extras = {attack, other};
    const std::vector<float> props = tanks().getTankProps(&t, 0, 0, 1.0f);
    // (10 + (3 - 1) * 2) * 50 / 100 = 7 on a basic pierce of 10.
    EXPECT_FLOAT_EQ(props[PROP_PIERCE], 17);
    // At level 1 the basic attack is 100 + 10 = 110, and 50 percent of it is 55. Had the extra for
    // partner 999 counted, the sum would be 220.
    EXPECT_FLOAT_EQ(props[PROP_ATK], 110 + 55);
    // No table of this fixture sets opacity; 255 is what getTankProps supplies by itself.
    EXPECT_EQ(props[PROP_OPACITY], 255);
}

TEST_F(TankPropsTest, TheScaleComesFirstAndAPassiveSkillAddsToItsOwnCountry) {
    loadArmy();
    TankManager::TankData t = make(102, 0);
    const std::vector<float> props = tanks().getTankProps(&t, 0, 0, 2.0f);
    EXPECT_FLOAT_EQ(props[PROP_ATK], 200 + 20);  // 10 % of the scaled attack
    // Defence is what proves the order. Attack comes to 220 whether the scale is applied before or
    // after the 10 percent, but the flat 5 gives 50 * 2 + 5 = 105 one way and (50 + 5) * 2 = 110
    // the other.
    EXPECT_FLOAT_EQ(props[PROP_DEF], 100 + 5);
    TankManager::TankData other = make(103, 0);  // its skill is for country 3
    EXPECT_FLOAT_EQ(tanks().getTankProps(&other, 0, 0, 2.0f)[PROP_ATK], 200);
    // Display: the basic part and the bonus, the bonus converted only where
    // it is above 0.
    std::vector<float> base, bonus;
    tanks().getTankShowPropsDepart(&t, base, bonus);
    EXPECT_FLOAT_EQ(bonus[PROP_ATK], 10);
    // The conversion lifts a range of 0 to 1, shown as 20. Converting an empty bonus would
    // therefore display a range bonus of 20 that the tank does not have.
    EXPECT_FLOAT_EQ(bonus[PROP_RANGE], 0);
    EXPECT_FLOAT_EQ(base[PROP_RANGE], 20);  // range 1 (clamped) shown times 20
}

TEST_F(TankPropsTest, DamageReductionsOfOneCountryAndTypeMerge) {
    loadArmy();
    TankManager::TankData t = make(101, 1);
    // Both components hold an entry for country 2 and type 1, with bases 5 and 3, which merge into
    // 8. With the step counted, level 5 would turn the first into 5 + 4 * 1 = 9. The entry for
    // country 0 and type 0 has another key and stays separate.
    install(t, 0, 202, 5);
    install(t, 2, 203, 1);
    std::vector<TankManager::DamageReduceData> list;
    tanks().addCompnentDamageReduceToTank(&t, list);
    // An assertion that stops the test, since the lines below index both elements.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].country, 2);
    EXPECT_EQ(list[0].tankType, 1);
    EXPECT_FLOAT_EQ(list[0].percent, 8);  // the step takes no part
    EXPECT_EQ(list[1].country, 0);
    EXPECT_FLOAT_EQ(list[1].percent, 4);
    // Damage reductions add no property.
    EXPECT_EQ(tanks().getTankProps(&t, 0, 0, 1.0f), tanks().getTankProps(&t, 3, 0, 1.0f));
}

TEST_F(TankPropsTest, APvpEnemyTankGetsNoFormationBonusWhileNoOpponentIsHeld) {
    loadArmy();
    // User 77 is not kUserId, so the tank counts as an opponent's. Its values at type 0 are the
    // baseline for the other types.
    TankManager::TankData enemy = make(101, 1, 77);
    const std::vector<float> plain = tanks().getTankProps(&enemy, 0, 0, 1.0f);
    for (int type : {2, 4, 5})
        EXPECT_EQ(tanks().getTankProps(&enemy, type, 0, 1.0f), plain) << type;
    // An own tank gets no formation or buff without a plan either.
    TankManager::TankData own = make(101, 1);
    // The enemy's baseline fits the own tank as well: both are tank 101 at level 1 without
    // components.
    EXPECT_EQ(tanks().getTankProps(&own, 1, 0, 1.0f), plain);
}

TEST_F(TankPropsTest, ComponentTextsNameTheirFiltersAndValues) {
    loadArmy();
    // The keys must match those the text functions look up, spelling included. The texts are
    // joined without separators, so the spaces inside them, as in "To " and " and ", are part of
    // the expected results.
    language(
        "SetUpTo\tTo \nSetUpToAnd2\t and \nSetUpToAnd\t: \nAttackBy\tBy \nDamageReduce\t less\n"
        "Country_Name_2\tC2\nTank_Type_0\tAny\nTank_Type_1\tT1\nprop_pierce\tPierce\n"
        "prop_hp\tHP\nprop_def_terrarin\tTerrain\nLeftSign\t[\nRightSing\t]\ntank_101\tTiger\n");
    // The step stays unset because the texts checked here show the base alone. A country or type
    // of 0 means no limit.
    auto entry = [](int country, int type, int prop, float base) {
        CompontentAddProp e;
        e.country = country;
        e.tankType = type;
        e.property = prop;
        e.base = base;
        return e;
    };
    EXPECT_EQ(tanks().getComponentProDes(entry(2, 1, 7, 12.5f), false), "To C2T1 and Pierce +12.5");
    // Country 0 drops the country name, and the flag passed as true adds the percent sign.
    EXPECT_EQ(tanks().getComponentProDes(entry(0, 1, 7, 2.5f), true), "To T1 and Pierce +2.5%");
    // Without either filter the whole "To ... and" part goes. HP is shown divided by ten and cut
    // to a whole number: 125 becomes 12.
    EXPECT_EQ(tanks().getComponentProDes(entry(0, 0, 2, 125), false), "HP +12");
    EXPECT_EQ(tanks().getComponentProDes(entry(0, 0, 26, 3), false), "Terrain 3");
    // Property 100 is a damage reduction and has its own wording, with neither a property name nor
    // a plus sign.
    EXPECT_EQ(tanks().getComponentProDes(entry(2, 1, 100, 5), false), "By C2T1 less 5");
    GeneralHelp extra;
    extra.partnerId = 101;
    extra.propCode = PROP_PIERCE;
    extra.value = 12.5f;
    EXPECT_EQ(tanks().getComponentExtraProDes(extra), "To [Tiger]: Pierce12.5");
    extra.partnerId = 0;
    // With no partner the filter supplies the target: 2 reads as country 2 with type 0, whose text
    // is "Any".
    extra.tankFilter = 2;
    extra.isPercent = true;
    EXPECT_EQ(tanks().getComponentExtraProDes(extra), "To C2Any: Pierce12.5%");
    // The screens' applicability tests.
    const TankConfig* tiger = utils::ConfigManager::getInstance()->getTankCfg(101);
    const TankConfig* gun = utils::ConfigManager::getInstance()->getTankCfg(301);
    // Property 28 is refused for the tank of type 1 and accepted for the artillery, although the
    // entry itself has no filter.
    EXPECT_FALSE(tanks().isComponentProOk(tiger, entry(0, 0, 28, 1)));
    EXPECT_TRUE(tanks().isComponentProOk(gun, entry(0, 0, 28, 1)));
    EXPECT_FALSE(tanks().isComponentProOk(tiger, entry(2, 0, 7, 1)));
    // The extra still carries tankFilter 2, which fits the gun's country and not the tiger's. The
    // results are the reverse, so a partner id takes precedence over the filter.
    extra.partnerId = 101;
    EXPECT_TRUE(tanks().isComponentExtraProOk(tiger, extra));
    EXPECT_FALSE(tanks().isComponentExtraProOk(gun, extra));
}

}  // namespace
