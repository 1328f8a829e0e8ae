// The commanders' skill kinds: one table indexed by the skill's kind, each
// entry a small function named after what the kind does.
#include <cmath>
#include <cstdlib>
#include <string>

#include "assert/sound_engine.h"
#include "battlefield/battle_general.h"
#include "battlefield/battle_map.h"
#include "battlefield/battle_random.h"
#include "battlefield/skill/air_craft_new.h"
#include "battlefield/skill/bomb_craft.h"
#include "battlefield/tank/base_tank.h"
#include "battlefield/tank/component/body.h"
#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/unit_tables.h"

namespace battlefield {

namespace {

// A kind's cast: the entry, the aiming pointer (null for the kinds cast at
// once) and the entry's place in its side's list.
using KindCast = void (*)(BattleGeneral&, GeneralSet*, engine::Node*, int);

// skillNormal has an empty body, so the kinds mapped here do nothing beyond the cast sound that
// dealSkill plays.
void castNormal(BattleGeneral& g, GeneralSet* e, engine::Node* t, int i) { g.skillNormal(e, t, i); }
void castBuff(BattleGeneral& g, GeneralSet* e, engine::Node* t, int i) { g.skillBuff(e, t, i); }
void castAirCraft(BattleGeneral& g, GeneralSet* e, engine::Node* t, int i) {
    g.skillAirCraft(e, t, i);
}
void castReborn(BattleGeneral& g, GeneralSet* e, engine::Node* t, int i) { g.skillReborn(e, t, i); }
// The two cleansing kinds share skillRemoveBuff and differ only in the flag: false for kind 7,
// true for kind 8.
void castCleanseHarmless(BattleGeneral& g, GeneralSet* e, engine::Node* t, int) {
    g.skillRemoveBuff(e, false, t);
}
void castCleanseHarmful(BattleGeneral& g, GeneralSet* e, engine::Node* t, int) {
    g.skillRemoveBuff(e, true, t);
}
void castDamage(BattleGeneral& g, GeneralSet* e, engine::Node* t, int i) { g.skillDamage(e, t, i); }
void castPoint(BattleGeneral& g, GeneralSet* e, engine::Node*, int) { g.skillPoint(e); }
void castForbid(BattleGeneral& g, GeneralSet* e, engine::Node* t, int i) { g.skillForbid(e, t, i); }
void castPower(BattleGeneral& g, GeneralSet* e, engine::Node*, int) { g.skillPower(e); }
void castTerrain(BattleGeneral& g, GeneralSet* e, engine::Node* t, int i) {
    g.skillBuffTerrarin(e, t, i);
}
void castAssist(BattleGeneral& g, GeneralSet* e, engine::Node*, int) { g.skillAssist(e); }

// clang-format off
constexpr KindCast kKinds[] = {
    castNormal,           // 0
    castNormal,           // 1
    castBuff,             // 2: a morale buff or an area buff
    castNormal,           // 3
    castAirCraft,         // 4: an air strike
    castNormal,           // 5
    castReborn,           // 6: the side's dead come back
    castCleanseHarmless,  // 7: the area loses its harmless buffs
    castCleanseHarmful,   // 8: the area loses its harmful buffs
    castNormal,           // 9
    castNormal,           // 10
    castNormal,           // 11
    castNormal,           // 12
    castNormal,           // 13
    castDamage,           // 14: a bombardment
    castPoint,            // 15: the buff on one more unit
    castForbid,           // 16: blocks the other side's next cast
    castPower,            // 17: morale points
    castTerrain,          // 18: an area terrain buff
    castAssist,           // 19: reinforcements
};
// clang-format on
constexpr int kKindCount = static_cast<int>(sizeof kKinds / sizeof kKinds[0]);

// Folds every side other than 1 into 2. skillPower relies on this when it finds the other side as
// 3 - side.
int sideOf(const GeneralSet* entry) { return entry->side == 1 ? 1 : 2; }

// Only skillPower scales its value by the skill level this way; skillPoint and skillAssist read
// the base alone.
float levelValue(const GeneralSet* entry, const BaseAddProData& value) {
    return utils::ConfigManager::getInstance()->getLevelValue(entry->skillLevel, value.base,
                                                              value.add);
}

}  // namespace

// Entries without a skill stop here, so most kind methods read entry->skill unchecked. skillPoint
// repeats the check because it is also called from outside a cast.
void BattleGeneral::dealSkill(GeneralSet* entry, engine::Node* target, int index) {
    if (entry == nullptr || entry->skill == nullptr) return;
    const SkillConfig* skill = entry->skill;
    if (skill->castSound > 0) assert::SoundEngine::getInstance()->play(skill->castSound);
    const int kind = skill->kind;
    // A kind outside the table, such as -1 or 20, falls back to castNormal instead of reading past
    // the array. A new kind needs its row at the matching index.
    const KindCast cast = kind >= 0 && kind < kKindCount ? kKinds[kind] : castNormal;
    cast(*this, entry, target, index);
}

// ---- kind 2 ----

void BattleGeneral::skillBuff(GeneralSet* entry, engine::Node* target, int) {
    BuffConfig* buff = entry->skill->buff;
    if (buff == nullptr || map_ == nullptr) return;
    if (buff->kind == 5) {
        // A morale buff replaces the side's previous one.
        const int side = sideOf(entry);
        GeneralPowerInfo* info = getGeneralPowerInfo(side);
        // Must run before the new amount is stored, because it gives the old amount back to the
        // side. With a tick of 10 and an old buff of 2, the tick goes from 8 back to 10, and a new
        // buff of 3 then makes it 7; otherwise the old amount would be lost.
        endPowerBuff(side);
        info->buffAmount = static_cast<float>(buff->moraleBoost);
        info->buffSeconds = static_cast<int>(
            buff->duration.base - static_cast<float>(entry->skillLevel) * buff->duration.add);
        // The tick is the seconds needed per point, so taking the amount off makes morale rise
        // faster.
        info->tick -= info->buffAmount;
        // The callback receives only the elapsed time, so each side has its own handler to tell
        // whose buff is running.
        engine::Director::instance()->getScheduler()->schedule(
            this,
            side == 1 ? engine::handler(&BattleGeneral::onSkillPowerUpdateBlue)
                      : engine::handler(&BattleGeneral::onSkillPowerUpdateRed),
            1.0f);
        return;
    }
    // The area buff spreads outwards from the aimed point.
    const engine::Point origin = target ? target->getPosition() : engine::Point::Zero;
    bool any = false;
    for (tank::_BaseTank* unit : searchTank(entry, false, false)) {
        // Every 72 units of distance add 0.14 s, so a unit 144 away gets the buff after 0.28 s.
        // Without a pointer the distance is measured from the zero point.
        const float delay = engine::Point::distance(unit->getPosition(), origin) / 72 * 0.14f;
        // The call stands before the "or" on purpose: the other way round, the first success would
        // stop every later unit from getting the buff.
        any = addUnitBuff(unit, buff, entry, delay) || any;
    }
    // The props are tested for emptiness first, since front() on an empty container is undefined.
    // Nothing is flagged when no unit took the buff.
    if (any && !buff->props.empty() && buff->props.front().type == PROP_FIRE_ME)
        map_->setNeedResearch();
}

// ---- kinds 4 and 14 ----

void BattleGeneral::skillAirCraft(GeneralSet* entry, engine::Node* target, int) {
    if (map_ == nullptr) return;
    const int side = sideOf(entry);
    // The strike takes its node from the side's stored target, not from the entry. It is
    // autoreleased and no reference is kept here, so whatever needs it longer has to retain it.
    skill::_AirCraftNew* strike = engine::autoreleased(
        new skill::_AirCraftNew(map_, getTargetNode(side), side, entry, target));
    strike->start();
}

void BattleGeneral::skillDamage(GeneralSet* entry, engine::Node* target, int) {
    if (map_ == nullptr) return;
    const int side = sideOf(entry);
    skill::_BombCraft* shells =
        engine::autoreleased(new skill::_BombCraft(map_, getTargetNode(side), side, entry, target));
    shells->start();
}

// ---- kind 6 ----

void BattleGeneral::skillReborn(GeneralSet* entry, engine::Node*, int) {
    if (map_ == nullptr) return;
    const SkillConfig* skill = entry->skill;
    engine::Array* units = map_->getTanks(sideOf(entry));
    if (units == nullptr) return;
    // Walks a snapshot, so changes to the side's list during a revival do not disturb the loop.
    for (engine::EngineObject* o : units->snapshot()) {
        auto* unit = static_cast<tank::_BaseTank*>(o);
        if (!unit->isDead() || unit->getConfig() == nullptr) continue;
        // A filter below 1 lets every unit through, and both filters must pass. With tankFilter 2
        // and tankType 0, all the dead of country 2 return, whatever their type.
        if (skill->tankFilter >= 1 && unit->getConfig()->country != skill->tankFilter) continue;
        if (skill->tankType >= 1 && unit->getType() != skill->tankType) continue;
        unit->reborn();
    }
}

// ---- kinds 7 and 8 ----

void BattleGeneral::skillRemoveBuff(GeneralSet* entry, bool harmful, engine::Node*) {
    const SkillConfig* skill = entry->skill;
    // The pointer is not used: the units come from searchTank, which works from the entry. The
    // effect is shown on each of them, even one with no buff to lose.
    for (tank::_BaseTank* unit : searchTank(entry, false, false)) {
        if (skill->targetEffect.id > 0 && unit->getBody() != nullptr)
            unit->getBody()->showBattleEffect(&skill->targetEffect, false);
        removeUnitBuffs(unit, harmful);
    }
}

// ---- kind 15 ----

void BattleGeneral::skillPoint(GeneralSet* entry) {
    // Each call gives the buff to one more unit at most, and entry->text carries the progress
    // between calls as unit ids joined by underscores.
    if (entry == nullptr || entry->skill == nullptr || map_ == nullptr) return;
    BuffConfig* buff = entry->skill->buff;
    if (buff == nullptr) return;
    size_t listedCount = 0;
    if (!entry->text.empty()) {
        listedCount = 1;
        // Ids are counted by their separators: "12_7_30" has two underscores, so three units have
        // been picked.
        for (char c : entry->text) listedCount += c == '_';
    }
    // Buff kind 8 is limited to one unit. Other kinds use the truncated base, so 2.9 gives 2, and
    // a negative base is raised to 0 before the conversion to an unsigned type.
    const size_t wanted =
        buff->kind == 8 ? 1
                        : static_cast<size_t>(std::max(0.0f, std::trunc(entry->skill->value.base)));
    // Once enough units have been picked, the chain closes and its text is cleared, so the next
    // call starts afresh. With a limit of 1, the first call picks a unit and the second ends the
    // effect.
    if (listedCount >= wanted) {
        entry->inEffect = false;
        entry->text.clear();
        return;
    }
    const std::vector<tank::_BaseTank*> candidates = searchTank(entry, false, false);
    // Running out of units ends the chain early, and it also keeps the random pick below from
    // being asked for a number under zero candidates.
    if (candidates.empty()) {
        entry->inEffect = false;
        entry->text.clear();
        return;
    }
    if (entry->text.empty()) entry->inEffect = true;
    tank::_BaseTank* pick =
        candidates[static_cast<size_t>(BattleRandom::below(static_cast<long>(candidates.size())))];
    // Only the player's own cast moves the map's focus; an enemy cast leaves the view alone.
    if (sideOf(entry) == 1 && pick->getNode() != nullptr)
        map_->setMapFocus(pick->getNode()->i, pick->getNode()->j, true);
    if (!entry->text.empty()) entry->text += "_";
    // A unit without data is written as 0, so it still counts towards the limit.
    entry->text += std::to_string(pick->getTankData() ? pick->getTankData()->id : 0);
    addUnitBuff(pick, buff, entry, -1);
}

// ---- kind 16 ----

void BattleGeneral::skillForbid(GeneralSet* entry, engine::Node*, int index) {
    // The block goes into the opposing side's queue but holds the caster's index in its own list.
    // Repeated casts add further entries rather than replacing the first.
    const int side = sideOf(entry);
    (side == 1 ? redForbid_ : blueForbid_).push_back(index);
    entry->inEffect = true;
    if (side == 2)
        engine::log(
            "--------------skillForbid-general:%d-index:%d----------------------------------------",
            entry->id, index);
}

// ---- kind 17 ----

void BattleGeneral::skillPower(GeneralSet* entry) {
    int side = sideOf(entry);
    float sign = 1;
    if (entry->skill->opposingSide) {
        // Swaps the sides, 1 to 2 and 2 to 1, and the negative sign turns the gain into a loss for
        // the opponent.
        side = 3 - side;
        sign = -1;
    }
    GeneralPowerInfo* info = getGeneralPowerInfo(side);
    const float value = levelValue(entry, entry->skill->value);
    // The fraction is dropped after the sum, not from the value. With 4 points and a value of 1.5,
    // a gain gives 5 but a loss gives 2.
    const int points = static_cast<int>(std::trunc(static_cast<float>(info->point) + sign * value));
    // Keeps morale within 0 to kMaxPoint: 8 points plus 3 stop at 9.
    info->point = std::max(0, std::min(kMaxPoint, points));
}

// ---- kind 18 ----

void BattleGeneral::skillBuffTerrarin(GeneralSet* entry, engine::Node* target, int) {
    BuffConfig* buff = entry->skill->buff;
    // Any other buff kind makes the cast do nothing. addAreaBuff likewise does nothing while no
    // BuffManager exists.
    if (buff == nullptr || buff->kind != 3) return;
    addAreaBuff(entry, target);
}

// ---- kind 19 ----

void BattleGeneral::skillAssist(GeneralSet* entry) {
    if (map_ == nullptr) return;
    const SkillConfig* skill = entry->skill;
    // For this kind the value's base holds a unit id, not an amount, so it must not be scaled by
    // level.
    const int unitId = static_cast<int>(std::trunc(skill->value.base));
    // The halving is an integer division: with a maxLevel of 5 the limit is 2, so level 1 brings
    // one unit and level 2 brings two.
    const int count = entry->skillLevel < skill->maxLevel / 2 ? 1 : 2;
    map_->addAssistTank(unitId, entry->skillLevel, sideOf(entry), count);
}

}  // namespace battlefield
