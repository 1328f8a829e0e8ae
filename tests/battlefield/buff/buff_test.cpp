// A unit's buff list: stacking, the lasting buffs' property rule and their
// expiry, interval ticks, self-destruction, immunities, the levels an entry
// keeps, removal and the icons.
#include "battlefield/buff/buff.h"

#include <gtest/gtest.h>

#include "battlefield/bullet/effect.h"
#include "buff/buff_fixture.h"
#include "utils/config/army_tables.h"
#include "utils/config/cells.h"

namespace {

using battlefield::BaseMap;
using battlefield::buff::_Buff;
using battlefield::buff::BattleBuff;
using battlefield::tank::_BaseTank;

// Every test starts with one unit of side 1 and works on that unit's own list. Time passes only
// when a test calls tickBuff or onUpdate itself.
class BuffTest : public test_support::BuffFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openBuffs());
        unit = place(1, test_support::kTankId, 5, 20);
        ASSERT_NE(unit, nullptr);
        list = unit->getBuff();
        ASSERT_NE(list, nullptr);
    }
    // The defaults add a buff without a commander, at level 0 and with its values unscaled (100
    // %). Tests that need another unit's list call addBuff directly.
    void add(int id, int level = 0, int skillPercent = 100, GeneralSet* general = nullptr) {
        list->addBuff(test_support::BuffFixture::buffRow(id), nullptr, level, skillPercent, 100,
                      general, -1);
    }
    // These are the running numbers of the entries, not the ids of their table rows. The first
    // entry a test adds gets 2, so a replaced entry can be recognised by its higher number.
    std::vector<int> ids() const {
        std::vector<int> out;
        for (const BattleBuff* e : list->getBuffs()) out.push_back(e->id);
        return out;
    }
    // Only the part that the buffs add, so it reads 0 when no buff changes the attack.
    float buffAtk() const { return unit->getBuffProperty(PROP_ATK); }

    _BaseTank* unit = nullptr;
    _Buff* list = nullptr;
};

TEST_F(BuffTest, ALimitOfOneReplacesTheOlderEntryAfterTakingBackItsChanges) {
    const float base = unit->getProperty(PROP_ATK);
    add(test_support::kAtkOnce);
    EXPECT_FLOAT_EQ(buffAtk(), 10);
    EXPECT_FLOAT_EQ(unit->getProperty(PROP_ATK), base + 10);
    // The second entry replaces the first: the number goes from 2 to 3, while the attack stays at
    // +10. A +20 here would mean that the old entry's change was not taken back.
    add(test_support::kAtkOnce);
    EXPECT_EQ(ids(), (std::vector<int>{3}));
    EXPECT_FLOAT_EQ(buffAtk(), 10);
    EXPECT_FLOAT_EQ(unit->getProperty(PROP_ATK), base + 10);
}

TEST_F(BuffTest, ALimitOfTwoWithTwoEntriesRemovesTheSecondMetAndKeepsTheFirst) {
    add(test_support::kAtkTwice);
    add(test_support::kAtkTwice);
    EXPECT_EQ(ids(), (std::vector<int>{2, 3}));
    EXPECT_FLOAT_EQ(buffAtk(), 20);
    // With 2 and 3 listed, the third addition removes 3 and appends 4. The attack goes down by 10
    // and up by 10, so it stays at 20.
    add(test_support::kAtkTwice);
    EXPECT_EQ(ids(), (std::vector<int>{2, 4}));
    EXPECT_FLOAT_EQ(buffAtk(), 20);
}

// The property is a flag and not a count: two buffs setting it give 1, not 2. When the shorter one
// expires after 1 s it resets the flag to 0, even though the longer one is still listed.
TEST_F(BuffTest, WhenOneOfTwoBuffsSettingCannotActExpiresTheUnitActsAgain) {
    add(test_support::kStillShort);
    add(test_support::kStillLong);
    EXPECT_FLOAT_EQ(unit->getProperty(PROP_HOLD), 1);
    list->tickBuff(0.5f);
    EXPECT_FLOAT_EQ(unit->getProperty(PROP_HOLD), 1);
    list->tickBuff(0.5f);
    ASSERT_EQ(list->getBuffs().size(), 1u);
    EXPECT_EQ(list->getBuffs()[0]->config->id, test_support::kStillLong);
    EXPECT_FLOAT_EQ(unit->getBuffProperty(PROP_HOLD), 0);
    EXPECT_FLOAT_EQ(unit->getProperty(PROP_HOLD), 0);
}

TEST_F(BuffTest, AnIntervalBuffTicksOnItsFirstFrameThenAfterEachIntervalAndExpiresOnTheLast) {
    add(test_support::kTicking);
    std::vector<int> tickFrames;
    int hp = unit->getHP();
    // The limit of 20 frames ends the loop even if the buff never expires. Hit points are compared
    // after each frame, so a tick is noted by the frame in which it took effect.
    for (int frame = 0; frame < 20 && !list->getBuffs().empty(); ++frame) {
        list->tickBuff(0.25f);
        if (unit->getHP() != hp) tickFrames.push_back(frame);
        hp = unit->getHP();
    }
    // 0.25 s frames: the timer runs out on the third frame after a tick, and
    // the next tick comes on the frame after, 1 s after the last.
    EXPECT_EQ(tickFrames, (std::vector<int>{0, 4, 8}));
    EXPECT_EQ(unit->getHP(), 300 - 3 * 10);
    EXPECT_TRUE(list->getBuffs().empty());
}

TEST_F(BuffTest, AnIntervalTickHealsByAPercentAndARowWithoutTicksDealsNothing) {
    // The unit is first brought from 300 down to 200 hit points, so that the heal of 30 has room
    // to show.
    unit->underAttack(0, 100, 0);
    add(test_support::kHealing);
    list->tickBuff(0.1f);
    EXPECT_EQ(unit->getHP(), 200 + 30);
    add(test_support::kZeroTicks);
    list->tickBuff(0.1f);
    EXPECT_EQ(unit->getHP(), 230);
}

// The same row is applied twice, first without and then with a commander, and the difference
// between the two losses shows the cut.
TEST_F(BuffTest, AHarmfulTickFromACommanderIsCutByTheDefenceAgainstCommanders) {
    GeneralSet general;
    general.level = 1;
    add(test_support::kGeneralHarm);
    list->tickBuff(0.1f);
    EXPECT_EQ(unit->getHP(), 260);
    // Without a commander the tick took 40. With a defence of 25 against commanders, 75 % of that
    // remains: 30. The commander's level of 1 does not raise the amount.
    unit->setProperty(PROP_DEF_GENERAL, 25);
    add(test_support::kGeneralHarm, 0, 100, &general);
    list->tickBuff(0.1f);
    EXPECT_EQ(unit->getHP(), 260 - 30);
}

TEST_F(BuffTest, AnExpiringSelfDestroyBuffDestroysTheUnitWithItsWholeHp) {
    // Listening starts before the buff is added, so the expected list holds everything posted for
    // these two events, in order: the damage of 300 first, then the destruction.
    listen({BaseMap::BATTLE_BLUE_DAMAGE, BaseMap::BATTLE_DESTROY_TANK});
    add(test_support::kSelfDestroy);
    // The buff lasts two frames of 0.25 s. The unit is untouched after the first and loses
    // everything in the second.
    list->tickBuff(0.25f);
    EXPECT_FALSE(unit->isDead());
    list->tickBuff(0.25f);
    EXPECT_TRUE(unit->isDead());
    EXPECT_EQ(unit->getHP(), 0);
    EXPECT_EQ(posts, (std::vector<Post>{{BaseMap::BATTLE_BLUE_DAMAGE, 300},
                                        {BaseMap::BATTLE_DESTROY_TANK, 0}}));
}

// Artillery and a tank with an enemy in range: the frame whose buff tick
// kills the unit fires nothing and starts no step.
TEST_F(BuffTest, AUnitKilledByItsOwnBuffTickDoesNothingMoreInThatFrame) {
    for (int tankId : {test_support::kCannonId, test_support::kTankId}) {
        _BaseTank* shooter = place(1, tankId, 12, 20);
        _BaseTank* enemy = place(2, test_support::kTankId, 12, 18);
        ASSERT_NE(shooter, nullptr);
        ASSERT_NE(enemy, nullptr);
        shooter->setTarget(enemy);
        // Both states are switched on so that the unit would have something to do in this frame.
        // Without them, finding it neither firing nor moving would prove little.
        shooter->enableState(battlefield::tank::STATE_SEARCH | battlefield::tank::STATE_WANT_MOVE);
        shooter->getBuff()->addBuff(test_support::BuffFixture::buffRow(test_support::kSelfDestroy),
                                    nullptr, 0, 100, 100, nullptr, -1);
        // A single frame of 0.5 s is as long as the whole buff, so the unit dies in the buff tick
        // of this very update. The target it still has afterwards shows that the rest of the frame
        // left it alone.
        shooter->onUpdate(0.5f);
        EXPECT_TRUE(shooter->isDead()) << tankId;
        EXPECT_FALSE(shooter->isOpenFire()) << tankId;
        EXPECT_FALSE(shooter->isMoving()) << tankId;
        EXPECT_EQ(shooter->getTarget(), enemy) << tankId;
        // Both cells are released by hand because the next pass places its units on the same two
        // cells.
        shooter->getNode()->unit = nullptr;
        enemy->getNode()->unit = nullptr;
    }
}

TEST_F(BuffTest, APercentEntryTakesItsShareOfTheBasicValueTimesTheSkillPercent) {
    const float basicAtk = unit->getBasicProps()[PROP_ATK];
    add(test_support::kPercentAtk, 0, 50);
    // The row gives 20 % and the skill 50 % of that, so a basic attack of 100 would gain 10.
    EXPECT_FLOAT_EQ(buffAtk(), basicAtk * 20 / 100 * 0.5f);
    // Pierce is a ratio code: 10 x 0.5, by "RatiosPierce" 50 / 100.
    EXPECT_FLOAT_EQ(unit->getBuffProperty(PROP_PIERCE), 2.5f);
    // Removal has to take back the amounts as they were applied, with the skill percentage and the
    // ratio included; otherwise a remainder would stay in the set.
    list->removeBuff(list->getBuffs().front());
    EXPECT_FLOAT_EQ(buffAtk(), 0);
    EXPECT_FLOAT_EQ(unit->getBuffProperty(PROP_PIERCE), 0);
}

TEST_F(BuffTest, AnEntryKeepsItsGivenLevelApartAndItsValueLevelStaysZero) {
    GeneralSet general;
    general.level = 3;
    add(test_support::kScaled, 2);
    add(test_support::kAtkOnce, 0, 100, &general);
    // The given level is 0 but the commander's is 3. The duration follows the commander: 10 s plus
    // 2 s for each level makes 16, where the replaced entry with level 2 had 14.
    list->addBuff(test_support::BuffFixture::buffRow(test_support::kScaled), nullptr, 0, 100, 100,
                  &general, -1);
    ASSERT_EQ(list->getBuffs().size(), 2u);
    // The second kScaled replaced the first (limit 1).
    const BattleBuff* byCommander = list->getBuffs()[1];
    EXPECT_EQ(byCommander->valueLevel, 0);
    EXPECT_DOUBLE_EQ(byCommander->timer, 10 + 3 * 2);
    // Values are the base values: the value level is 0.
    EXPECT_FLOAT_EQ(buffAtk(), 10 + 3);
    // Clearing (the unit leaves the scene) frees the entries and leaves the set.
    list->onClear();
    EXPECT_FLOAT_EQ(buffAtk(), 10 + 3);
    add(test_support::kScaled, 2);
    const BattleBuff* alone = list->getBuffs()[0];
    EXPECT_EQ(alone->level, 2);
    EXPECT_EQ(alone->valueLevel, 0);
    // Without a commander the given level sets the duration.
    EXPECT_DOUBLE_EQ(alone->timer, 10 + 2 * 2);
    EXPECT_FLOAT_EQ(buffAtk(), 10 + 3 + 3);
}

TEST_F(BuffTest, RemovingAnEntryNoLongerListedOrByHarmfulnessLeavesTheRestAlone) {
    add(test_support::kAtkOnce);
    add(test_support::kHarmDef);
    // The stranger has the number of a listed entry but is another object. Nothing is removed, so
    // entries are matched by address and not by number. It also lives on the stack, so the list
    // must not free it.
    BattleBuff stranger;
    stranger.id = 2;
    list->removeBuff(&stranger);
    EXPECT_EQ(ids(), (std::vector<int>{2, 3}));
    // Despite its name, the call selects by harmfulness here: the harmful entry goes and its
    // defence change is taken back, while the attack buff stays.
    list->removeBuffByGeneral(true);
    EXPECT_EQ(ids(), (std::vector<int>{2}));
    EXPECT_FLOAT_EQ(unit->getBuffProperty(PROP_DEF), 0);
    EXPECT_FLOAT_EQ(buffAtk(), 10);
}

TEST_F(BuffTest, OwnIconsShowNewestFirstAndCommandersBuffsShowNone) {
    GeneralSet general;
    // The same row is added twice, first from a commander and then without one. Only the second
    // brings an icon, so it is the source that decides and not the row.
    list->addBuff(test_support::BuffFixture::buffRow(test_support::kIconA), nullptr, 0, 100, 100,
                  &general, -1);
    EXPECT_EQ(unit->getBuffEffect()->getFirstIcon(), nullptr);
    add(test_support::kIconA);
    ASSERT_NE(unit->getBuffEffect()->getFirstIcon(), nullptr);
    EXPECT_EQ(unit->getBuffEffect()->getSecondIcon(), nullptr);
    list->onClear();
    // The icons are brought up to date from the list, which is empty by now, so none is left.
    list->updateBuffEffect();
    EXPECT_EQ(unit->getBuffEffect()->getFirstIcon(), nullptr);
}

class ImmunityTest : public test_support::BuffFixture {};

// Needs a tank type with an immunity, so it places its own unit instead of using the one from
// BuffTest.
TEST_F(ImmunityTest, AnImmunityRefusesAHarmfulBuffLeadingWithItsCodeWithTheImmunityEffect) {
    ASSERT_NO_FATAL_FAILURE(openBuffs());
    _BaseTank* unit = place(1, test_support::kImmuneTankId, 5, 20);
    ASSERT_NE(unit, nullptr);
    _Buff* list = unit->getBuff();
    // The immunity is kept as a property code beside the list and does not appear as an entry in
    // it.
    EXPECT_EQ(list->getImmunities(), (std::vector<int>{PROP_ATK}));
    EXPECT_TRUE(list->getBuffs().empty());
    // No effect is shown yet, so the one found after the refused buff must come from the refusal.
    EXPECT_EQ(unit->getBody()->getBattleEffect(), nullptr);

    const float atk = unit->getProperty(PROP_ATK);
    list->addBuff(test_support::BuffFixture::buffRow(test_support::kHarmAtk), nullptr, 0, 100, 100,
                  nullptr, -1);
    EXPECT_TRUE(list->getBuffs().empty());
    EXPECT_FLOAT_EQ(unit->getProperty(PROP_ATK), atk);
    ASSERT_NE(unit->getBody()->getBattleEffect(), nullptr);
    EXPECT_EQ(unit->getBody()->getBattleEffect()->getEffectID(), 1);

    // Only the first property counts: this one leads with defence.
    list->addBuff(test_support::BuffFixture::buffRow(test_support::kHarmDef), nullptr, 0, 100, 100,
                  nullptr, -1);
    ASSERT_EQ(list->getBuffs().size(), 1u);
    // This buff also lowers the attack by 10. The unit is immune to attack changes, yet the buff
    // is accepted with all its parts because the first one is defence.
    EXPECT_FLOAT_EQ(unit->getProperty(PROP_ATK), atk - 10);
    // Clearing drops the immunities together with the entries.
    list->onClear();
    EXPECT_TRUE(list->getImmunities().empty());
}

}  // namespace
