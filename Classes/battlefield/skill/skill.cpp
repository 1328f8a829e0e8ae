/*
 * Decides when a unit's next shot uses its special skill in place of the normal one. init picks
 * both skills from the unit; after that the frame tick, the attacks made and the hits taken each
 * test the special skill's trigger and set ready_. ready_ stays set until useSkill clears it, so a
 * trigger that fires again before the shot adds nothing.
 */
#include "battlefield/skill/skill.h"

#include <algorithm>
#include <cstdlib>

#include "battlefield/base_map.h"
#include "battlefield/battle_random.h"
#include "battlefield/tank/base_tank.h"
#include "utils/config/army_tables.h"
#include "utils/config/stage_tables.h"
#include "utils/config/unit_tables.h"

namespace battlefield::skill {

namespace {

enum Trigger { kTimed = 0, kChance = 1, kHitsTaken = 2, kAttacks = 3, kTargetLow = 4, kOwnLow = 5 };

}  // namespace

_Skill* _Skill::create(tank::_BaseTank* unit) {
    auto* skill = new _Skill();
    if (!skill->init(unit)) {
        delete skill;
        return nullptr;
    }
    return skill;
}

bool _Skill::init(tank::_BaseTank* unit) {
    if (unit == nullptr || unit->getConfig() == nullptr || unit->getTankData() == nullptr ||
        unit->getAttackSkill() == nullptr)
        return false;
    tank_ = unit;
    normal_ = unit->getAttackSkill();
    const SkillConfig* own = unit->getTankSkill();
    // A kind outside the list leaves special_ null, so active() is false and no trigger here sets
    // ready_.
    if (own != nullptr && std::find(std::begin(kAllowedKinds), std::end(kAllowedKinds),
                                    own->kind) != std::end(kAllowedKinds)) {
        special_ = own;
        countdown_ = own->triggerValue;
    }
    enabled_ = true;
    const BaseMap* map = unit->getMap();
    // The switch covers both sides in a guide battle but only team 2 in PvE; without a game config
    // the skill is off there.
    if (map != nullptr && (map->isGuideBattle() || (unit->getTeam() == 2 && map->isPveBattle()))) {
        const GameConfig* game = map->getGameConfig();
        enabled_ = game != nullptr && game->enemySkills;
    }
    return true;
}

bool _Skill::active() const { return enabled_ && special_ != nullptr && !tank_->isDead(); }

void _Skill::countTo(int& counter) {
    // A triggerValue of 3 counts 1, then 2, and the third call sets ready_ and restarts from 0.
    if (static_cast<float>(counter + 1) >= special_->triggerValue) {
        ready_ = true;
        counter = 0;
    } else {
        ++counter;
    }
}

void _Skill::tickSkillCD(float dt) {
    if (!active() || special_->trigger != kTimed) return;
    countdown_ -= dt;
    if (countdown_ <= 0) {
        ready_ = true;
        countdown_ = special_->triggerValue;
    }
}

void _Skill::dealSkillAtkStart() {
    if (!active()) return;
    if (special_->trigger == kAttacks)
        countTo(atkCount_);
    else if (special_->trigger == kChance && BattleRandom::below(100) < special_->triggerValue)
        ready_ = true;
}

void _Skill::useSkill() {
    if (!enabled_ || special_ == nullptr) return;
    ready_ = false;
    countdown_ = special_->triggerValue;
}

void _Skill::dealSkillAtk(const tank::_BaseTank* target) {
    if (!active() || special_->trigger != kTargetLow || target == nullptr) return;
    if (special_->triggerValue != 0) {
        const float maximum = target->getProperty(PROP_HP);
        // The trigger is a percentage: at 30, a target with a maximum of 1000 HP sets ready_ at
        // 300 HP or less.
        if (maximum > 0 && special_->triggerValue >= target->getHP() / maximum * 100) ready_ = true;
    } else if (target->isDead()) {
        ready_ = true;
    }
}

void _Skill::dealSkillBeenAtk() {
    if (!active()) return;
    if (special_->trigger == kHitsTaken) {
        countTo(beenAtkCount_);
    } else if (special_->trigger == kOwnLow) {
        const float maximum = tank_->getProperty(PROP_HP);
        if (maximum > 0 && special_->triggerValue >= tank_->getHP() / maximum * 100) ready_ = true;
    }
}

}  // namespace battlefield::skill
