/*
 * Checks what a ConfigManager reads from the unit tables and the skill descriptions it builds from
 * them. Tests that need rows call loaded() and look them up by id, getting a pointer, or null for
 * an id without a row. The row texts come from the fixture, so an expected value here and its cell
 * there must change together. The description test ties the tables together: a skill's own value,
 * its linked buff and a text template are combined at a given level. The missing-table and
 * text-helper tests work on manager() instead.
 */
#include "utils/config/unit_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "army_fixture.h"
#include "utils/config/config_manager.h"

namespace {

using C = utils::ConfigManager;

class UnitTablesTest : public test_support::ArmyTablesFixture {};

// A frame cell becomes two numbers kept in the order written, so a range that counts down stays 10
// then 1 and is not sorted. An empty cell gives -1 for both, which cannot be mistaken for frame 0.
TEST_F(UnitTablesTest, EffectsReadTheirFramesAndAnchorsWithTheirDefaults) {
    C& c = loaded();
    const EffectConfig* e = c.getEffectCfg(1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->frames.first, 1);
    EXPECT_EQ(e->frames.second, 12);
    EXPECT_EQ(e->framePrefix, "fx/boom_");
    EXPECT_EQ(e->sheetName, "fx/boom");
    EXPECT_EQ(e->loop, 0);
    EXPECT_FLOAT_EQ(e->anchor.x, 0.5f);
    EXPECT_FLOAT_EQ(e->anchor.y, 0.3f);
    EXPECT_FLOAT_EQ(e->offset.y, 2.0f);
    const EffectConfig* down = c.getEffectCfg(2);  // 10;1 counts down
    EXPECT_EQ(down->frames.first, 10);
    EXPECT_EQ(down->frames.second, 1);
    EXPECT_EQ(down->loop, 1);
    // Anchors are not limited to the range 0 to 1: an x of 24 comes through unchanged.
    EXPECT_FLOAT_EQ(down->anchor.x, 24.0f);
    EXPECT_FLOAT_EQ(down->anchor.y, 0.0f);
    EXPECT_EQ(c.getEffectCfg(3)->frames.first, -1);  // an empty cell
    EXPECT_EQ(c.getEffectCfg(3)->frames.second, -1);
    EXPECT_TRUE(c.getEffectCfg(4)->framePrefix.empty());  // a short row
    EXPECT_EQ(c.getEffectCfg(5), nullptr);
}

TEST_F(UnitTablesTest, BulletsHoldEveryColumnAndFlagsAnyNonZeroShake) {
    C& c = loaded();
    const BulletConfig* b = c.getBulletCfg(21);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text1, "shell");
    // Each field gets its own decimal place: 1 * 100 + 2 * 10 + 3 = 123. Two swapped columns would
    // change the result, which a plain sum would hide.
    EXPECT_EQ(b->value2 * 100 + b->value3 * 10 + b->value4, 123);
    EXPECT_FLOAT_EQ(b->speed, 400.5f);
    EXPECT_EQ(b->strikeRange, 100);
    EXPECT_EQ(b->splashPercent, 20);
    EXPECT_EQ(b->craterKind, 2);
    EXPECT_EQ(b->text9, "t9");
    EXPECT_EQ(b->image, "bullet/shell.png");
    EXPECT_EQ(b->frames11.second, 4);
    EXPECT_EQ(b->list12, (std::vector<int>{1, 2}));
    EXPECT_EQ(b->text13, "t13");
    EXPECT_FLOAT_EQ(b->point14.x, 1.5f);
    EXPECT_EQ(b->fireSound0 + b->fireSound1 + b->fireSound2, 306);
    EXPECT_EQ(b->text18 + b->text19, "t18t19");
    EXPECT_EQ(b->frames20.first, -1);
    EXPECT_EQ(b->explosionSound0 + b->explosionSound1 + b->explosionSound2, 336);
    EXPECT_FLOAT_EQ(b->effect24.y, 3.0f);
    EXPECT_EQ(b->explosionEffects, (std::vector<int>{1, 3}));
    EXPECT_TRUE(b->shakeMap);
    EXPECT_TRUE(c.getBulletCfg(22)->shakeMap);  // -2
    // A row without explosion effects gives an empty list, so code that walks the list needs no
    // special case.
    EXPECT_TRUE(c.getBulletCfg(22)->explosionEffects.empty());
    EXPECT_FALSE(c.getBulletCfg(23)->shakeMap);
}

// harmful and showOnBody count any non-zero cell as true, negative ones included: -1 sets the
// first in buff 12 and -3 sets the second in buff 13.
TEST_F(UnitTablesTest, BuffsReadTheirDurationsModesAndEffects) {
    C& c = loaded();
    const BuffConfig* b = c.getBuffConfig(11);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->kind, 3);
    EXPECT_EQ(b->maxStack, 1);
    EXPECT_FLOAT_EQ(b->duration.base, 10.0f);
    EXPECT_FLOAT_EQ(b->duration.add, 2.0f);
    EXPECT_DOUBLE_EQ(b->interval, 0.5);
    // This has to be an ASSERT: the next lines index the list, and a shorter one would be read
    // past its end.
    ASSERT_EQ(b->props.size(), 2u);
    EXPECT_TRUE(b->props[0].isPercent);
    EXPECT_FLOAT_EQ(b->props[1].value, 5.0f);
    EXPECT_EQ(b->iconEffect.id, 1);
    EXPECT_FLOAT_EQ(b->bodyEffect.y, -4.0f);
    EXPECT_EQ(b->startEffect.id, 3);
    // An effect id of 0 stands for no effect here; the struct itself is still there.
    EXPECT_EQ(b->endEffect.id, 0);
    EXPECT_FLOAT_EQ(b->point14.y, 2.0f);
    EXPECT_TRUE(b->harmful);
    EXPECT_TRUE(b->showOnBody);
    EXPECT_FLOAT_EQ(b->value7.base, 1.0f);  // an empty cell reads base 1

    const BuffConfig* dot = c.getBuffConfig(12);
    EXPECT_TRUE(dot->harmful);  // -1
    EXPECT_DOUBLE_EQ(dot->interval, 0.25);
    EXPECT_EQ(dot->ticks, 4);
    EXPECT_EQ(dot->destroyOnEnd, 1);
    EXPECT_FLOAT_EQ(dot->value7.add, 1.0f);
    EXPECT_FALSE(dot->showOnBody);
    const BuffConfig* morale = c.getBuffConfig(13);
    EXPECT_EQ(morale->moraleBoost, 2);
    EXPECT_EQ(morale->describeByDuration, 1);
    EXPECT_TRUE(morale->showOnBody);  // -3
    EXPECT_FALSE(morale->harmful);
    // A row that ends early is kept, with the cells it has. Fields past its end stay 0 or empty,
    // whereas a cell that is present but empty can get a default, such as base 1 for value7.
    const BuffConfig* shortRow = c.getBuffConfig(15);
    EXPECT_EQ(shortRow->kind, 3);
    EXPECT_FLOAT_EQ(shortRow->duration.base, 0.0f);  // no cell: not even the default
    EXPECT_TRUE(shortRow->props.empty());
}

TEST_F(UnitTablesTest, ASkillLinksItsBulletAndBuffOnlyForAnIdAboveZeroThatExists) {
    C& c = loaded();
    // Bullet ids 0 and -5 give null because they are not above 0, and 99 because no such bullet
    // exists. A failed bullet link does not disturb the buff link: skill 33 still gets buff 12.
    struct Case {
        int skill;
        int bullet;  // 0: null
        int buff;
    };
    // 31: bullet 21, buff 0; 32: bullet 0, buff 11; 33: bullet 99 (none),
    // buff 12; 35: bullet -5, buff 14; 36: a short row.
    for (const Case& k : {Case{31, 21, 0}, Case{32, 0, 11}, Case{33, 0, 12}, Case{34, 0, 11},
                          Case{35, 0, 14}, Case{36, 0, 0}}) {
        const SkillConfig* s = c.getSkillCfg(k.skill);
        ASSERT_NE(s, nullptr) << k.skill;
        // The comparison is by address. A skill must point at the very row that the lookup
        // returns, not at a copy with the same contents.
        EXPECT_EQ(s->bullet, k.bullet ? c.getBulletCfg(k.bullet) : nullptr) << k.skill;
        EXPECT_EQ(s->buff, k.buff ? c.getBuffConfig(k.buff) : nullptr) << k.skill;
    }
    EXPECT_EQ(c.getSkillCfg(31)->bullet->id, 21);
}

// The flag columns do not share one rule. -1 is false for opposingSide but true for aimedStrength,
// while smoke and flag33 are numbers that come out as 1 for cells 3 and -1.
TEST_F(UnitTablesTest, SkillFlagsFollowTheirOwnRulesAndSixValuesAreKept) {
    C& c = loaded();
    const SkillConfig* s = c.getSkillCfg(32);
    EXPECT_FALSE(s->opposingSide);  // -1: above 0 only
    EXPECT_TRUE(s->aimedStrength);  // -1: not 0
    EXPECT_EQ(s->smoke, 1);         // 3
    EXPECT_EQ(s->flag33, 1);        // -1
    EXPECT_TRUE(s->flag35);
    EXPECT_TRUE(c.getSkillCfg(33)->opposingSide);
    // The braces fill the array up with zeros, so this expects 5, 7, 0, 0, 0, 0: places without a
    // value must read as 0.
    EXPECT_EQ(s->values34, (std::array<int, 6>{5, 7}));
    EXPECT_EQ(c.getSkillCfg(33)->values34, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));

    EXPECT_EQ(s->name, "skill_32");
    EXPECT_EQ(s->kind, 2);
    EXPECT_EQ(s->maxLevel, 10);
    // The value at a level is base + level * add. For this skill at level 2 that is 5 + 2 * 1.5 =
    // 8, the number the description test expects.
    EXPECT_FLOAT_EQ(s->value.base, 5.0f);
    EXPECT_FLOAT_EQ(s->value.add, 1.5f);
    EXPECT_EQ(s->auxValue, 50);
    EXPECT_FLOAT_EQ(s->coolDown.add, 0.5f);
    EXPECT_EQ(s->area.x * 10 + s->area.y, 32);
    EXPECT_EQ(s->multiImage, 1);
    EXPECT_EQ(s->value13, 13);
    EXPECT_EQ(s->tankFilter, 2);
    EXPECT_EQ(s->trigger, 3);
    EXPECT_FLOAT_EQ(s->triggerValue, 4.5f);
    EXPECT_EQ(s->cost, 4);
    EXPECT_EQ(s->targetEffect.id, 1);
    EXPECT_EQ(s->text19, "t19");
    EXPECT_EQ(s->castImage, "cast_32.png");
    EXPECT_FLOAT_EQ(s->castEffect.y, 20.0f);
    EXPECT_EQ(s->describe, "skill_32_des");
    EXPECT_EQ(s->aimSound, 8);
    EXPECT_EQ(s->castSound, 7);
    EXPECT_EQ(s->tankType, 1);
    EXPECT_EQ(s->releaseIcon, "icon/skill_32.png");
    EXPECT_EQ(s->areaImage, "battle/aim_");
    const SkillConfig* basic = c.getSkillCfg(31);
    EXPECT_FLOAT_EQ(basic->damageFactor, 1.5f);
    EXPECT_FLOAT_EQ(basic->value6, 0.5f);
    EXPECT_FLOAT_EQ(basic->coolDown.base, 3.0f);
    EXPECT_EQ(basic->fireEffect.id, 2);
    EXPECT_EQ(basic->shake, 1);
    EXPECT_EQ(basic->attackEffect, "atk_fx");
    EXPECT_EQ(basic->smoke, 0);
    // The same pointer comes back for level 7, so the row holds only base and add, and the caller
    // has to apply the level.
    EXPECT_EQ(c.getSkillCfg(32, 7), s);  // the level takes no part
    EXPECT_EQ(c.getSkillCfg(37), nullptr);
}

TEST_F(UnitTablesTest, PoolsBuildingsAndBattleBuffsReadTheirCells) {
    C& c = loaded();
    const SkillPoolConfig* pool = c.getSkillPoolCfg(41);
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->skills.size(), 2u);
    EXPECT_EQ(pool->skills[1].id, 32);
    EXPECT_EQ(pool->skills[1].value, 5);
    EXPECT_EQ(pool->cost.type, 2);
    EXPECT_FLOAT_EQ(pool->cost.value, 100.5f);
    // Pool 42 exists but lists no skills and has cost type 0. Only an unknown id, such as 44,
    // gives a null pointer.
    EXPECT_TRUE(c.getSkillPoolCfg(42)->skills.empty());
    EXPECT_EQ(c.getSkillPoolCfg(42)->cost.type, 0);
    EXPECT_EQ(c.getSkillPoolCfg(44), nullptr);

    const BuildingConfig* b = c.getBuildingConfig(51);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->point1.y, 2);
    // Size x 2 and y 3 give 2 * 10 + 3 = 23, so swapped axes would show as 32.
    EXPECT_EQ(b->size.x * 10 + b->size.y, 23);
    EXPECT_EQ(b->hp, 10);
    EXPECT_EQ(b->image, "build/house.png");
    EXPECT_EQ(b->sheetName, "build/house");
    EXPECT_EQ(b->text6, "t6");
    EXPECT_FLOAT_EQ(b->imageOffset.y, 8.5f);
    EXPECT_FLOAT_EQ(b->idleEffect.y, 5.0f);
    EXPECT_EQ(b->damagedImage, "build/house_d.png");
    EXPECT_EQ(b->hurtEffect.id, 2);
    EXPECT_EQ(b->hurtSound, 5);
    EXPECT_EQ(b->destroyedImage, "build/house_x.png");
    EXPECT_EQ(b->destroyEffect.id, 1);
    EXPECT_EQ(b->destroySound, 6);
    EXPECT_FLOAT_EQ(b->destroyEffect2.x, 2.0f);
    EXPECT_EQ(c.getBuildingConfig(52)->hp, 40);
    EXPECT_EQ(c.getBuildingConfig(52)->size.x, 1);

    const std::vector<BattleBuffConfig*>& buffs = c.getBattleBuffCfgList();
    ASSERT_EQ(buffs.size(), 3u);
    const BattleBuffConfig* bb = c.getBattleBuffCfg(61);
    // The list and the lookup by id share the same objects; the first entry is the row found under
    // 61.
    EXPECT_EQ(bb, buffs[0]);
    EXPECT_EQ(bb->needLevel, 5);
    EXPECT_EQ(bb->moneyType, 2);
    EXPECT_EQ(bb->price, 1000);
    EXPECT_EQ(bb->text4, "t4");
    ASSERT_EQ(bb->props.size(), 2u);  // tokenized: the empty piece is dropped
    EXPECT_EQ(bb->props[1].type, 2);
    EXPECT_FLOAT_EQ(bb->props[1].value, 3.0f);
    EXPECT_FALSE(bb->props[1].isPercent);
    EXPECT_TRUE(c.getBattleBuffCfg(63)->props.empty());
    EXPECT_EQ(c.getBattleBuffCfg(64), nullptr);
}

// Covers two ways to lack a table: SkillCfg names a file that cannot be found, and the other six
// have no entry at all. In both cases the loader returns false, and a later lookup gives null.
TEST_F(UnitTablesTest, AMissingUnitTableFailsItsLoader) {
    // The assignment replaces the whole ini text, which is what removes the entries of the other
    // tables.
    assets.data["gamecfg.ini"] = "SkillCfg=gone.txt\n";
    C& c = manager();
    EXPECT_FALSE(c.loadSkillCfg());
    EXPECT_FALSE(c.loadEffectCfg());
    EXPECT_FALSE(c.loadBuffCfg());
    EXPECT_FALSE(c.loadBulletCfg());
    EXPECT_FALSE(c.loadSkillPoolCfg());
    EXPECT_FALSE(c.loadBuildingCfg());
    EXPECT_FALSE(c.loadBattleBuffCfg());
    EXPECT_EQ(c.getSkillCfg(31), nullptr);
}

// Serves as the text source, turning a key into a template. getSkillDescribe then replaces the
// marks: & with the skill's value, _ with the buff's first value and @ with its second. An unknown
// key gives an empty text.
std::string describeTexts(const char* key) {
    struct Text {
        const char* key;
        const char* text;
    };
    for (const Text& t :
         {Text{"skill_31_des", "Hits for & _"}, Text{"skill_32_des", "Raises & by _ and @"},
          Text{"skill_33_des", "Deals & over _ @"}, Text{"skill_34_des", "Lasts _ s &"},
          Text{"skill_35_des", "Plain text"}})
        if (std::strcmp(key, t.key) == 0) return t.text;
    return {};
}

TEST_F(UnitTablesTest, ASkillDescriptionShowsTheSkillAndItsBuffAtTheLevel) {
    // The source is set through a free function and not on the manager, so it must be in place
    // before a description is asked for.
    utils::setTextSource(describeTexts);
    C& c = loaded();
    struct Case {
        int skill;
        int level;
        const char* text;
    };
    // Skill 32 at level 2 shows 5 + 2 * 1.5 = 8, then 10 + 2 * 2 = 14 with a percent sign because
    // that entry is a percentage, then 5 + 2 = 7. Whole numbers lose their decimals, and negative
    // buff values lose their sign: -100 - 10 shows as 110. A mark that has no value to show stays
    // in the text.
    for (const Case& k :
         {// No buff: only "&" (10 + L * 2).
          Case{31, 1, "Hits for 12 _"},
          // "&" 5 + L * 1.5; buff 11: |10 + 2L| as a percent, |5 + L|.
          Case{32, 2, "Raises 8 by 14% and 7"}, Case{32, 1, "Raises 6.5 by 12% and 6"},
          // Buff 12 has one entry: "@" stays; |-100 - 10L|.
          Case{33, 1, "Deals 110 over 110 @"},
          // Kind 18 takes the buff of column 9 (13), described by its
          // duration 8 + 0.5 L.
          Case{34, 2, "Lasts 9 s 0"}, Case{35, 3, "Plain text"}})
        EXPECT_EQ(c.getSkillDescribe(c.getSkillCfg(k.skill), k.level), k.text) << k.skill;
    EXPECT_EQ(c.getSkillDescribe(nullptr, 1), "");
}

// Both helpers split at the semicolon and drop the third piece. The line break in addLineToDes
// stands for the semicolon, so "Fire;" ends in a break and "Fire" does not.
TEST_F(UnitTablesTest, TextHelpersJoinTheFirstTwoPiecesAndComputeLevelValues) {
    C& c = manager();
    struct Case {
        const char* text;
        const char* joined;  // getSkillDescribe
        const char* lined;   // addLineToDes
    };
    for (const Case& k :
         {Case{"Fire;Storm;Extra", "FireStorm", "Fire\nStorm"}, Case{"Fire;", "Fire", "Fire\n"},
          Case{";Storm", "Storm", "\nStorm"}, Case{"Fire", "Fire", "Fire"}, Case{"", "", ""}}) {
        EXPECT_EQ(c.getSkillDescribe(std::string(k.text)), k.joined) << k.text;
        EXPECT_EQ(c.addLineToDes(k.text), k.lined) << k.text;
    }
    // Level 3 gives 1.5 + 3 * 0.5 = 3. Level 0 gives the bare base, so level 1 already includes
    // one step.
    EXPECT_FLOAT_EQ(c.getLevelValue(3, 1.5f, 0.5f), 3.0f);
    EXPECT_FLOAT_EQ(c.getLevelValue(0, 1.5f, 0.5f), 1.5f);
}

}  // namespace
