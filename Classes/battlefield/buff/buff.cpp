/*
 * Keeps the buffs of one unit and turns them into property changes, effects and timed ticks.
 * addBuff filters a new buff by immunity and stack limit, applies its properties and starts its
 * effects; tickBuff then counts it down. An entry that ends has its properties undone first, then
 * leaves the list, then is freed by deleteBuff, which makes the body and the overlay let go of it.
 * onClear skips the undoing. Immunities are kept apart from the entries and last until onClear.
 */
#include "battlefield/buff/buff.h"

#include <algorithm>

#include "battlefield/buff/buff_manager.h"
#include "battlefield/bullet/effect_cache.h"
#include "battlefield/tank/base_tank.h"
#include "battlefield/tank/component/body.h"
#include "battlefield/tank/component/overlays.h"
#include "utils/config/army_tables.h"
#include "utils/config/cells.h"
#include "utils/config/config_manager.h"
#include "utils/config/unit_tables.h"

namespace battlefield::buff {

namespace {

// Opacity returns to this when its buff ends; the other set codes return to 0.
constexpr float kUnsetOpacity = 255;

// Codes a lasting buff sets rather than changes.
bool isSetCode(int code) {
    return code == PROP_OPACITY || code == PROP_NO_DAMAGE || code == PROP_HOLD ||
           code == PROP_FIRE_ME;
}

// Index into the ratio keys for pierce, aim, hit and jump; -1 otherwise.
int ratioIndex(int code) {
    // The numbers must match the order in which init fills ratios_.
    switch (code) {
        case PROP_PIERCE: return 0;
        case PROP_AIM: return 1;
        case PROP_HIT: return 2;
        case PROP_JUMP: return 3;
        default: return -1;
    }
}

}  // namespace

// Null when the unit or its configuration is missing. The caller owns the list.
std::unique_ptr<_Buff> _Buff::create(tank::_BaseTank* unit) {
    std::unique_ptr<_Buff> list(new _Buff());
    if (!list->init(unit)) return nullptr;
    return list;
}

_Buff::~_Buff() {
    // Frees the entries only; the unit, its properties and its effects are not touched.
    for (BattleBuff* entry : buffs_) delete entry;
}

bool _Buff::init(tank::_BaseTank* unit) {
    if (unit == nullptr || unit->getConfig() == nullptr) return false;
    tank_ = unit;
    utils::ConfigManager* cfg = utils::ConfigManager::getInstance();
    immunityEffect_ = cfg->getInteger("ImmunityEffect");
    // An immunity effect without its row refuses silently; one with a row is
    // resolved now, so that refusing looks nothing up.
    if (immunityEffect_ > 0 && cfg->getEffectCfg(immunityEffect_) == nullptr) immunityEffect_ = 0;
    if (immunityEffect_ > 0) bullet::EffectCache::getInstance()->find(immunityEffect_);
    ratios_[0] = cfg->getFloat("RatiosPierce");
    ratios_[1] = cfg->getFloat("RatiosAim");
    ratios_[2] = cfg->getFloat("RatiosHit");
    ratios_[3] = cfg->getFloat("RatiosJump");
    const std::vector<int>& passive = unit->getConfig()->passiveSkills;
    if (!passive.empty()) {
        // Only the first passive skill is considered. addBuff stores the types of its immunity
        // buff and returns before it makes an entry, so the other arguments have no effect here.
        const SkillConfig* skill = cfg->getSkillCfg(passive.front());
        if (skill != nullptr && skill->kind == 3 && skill->buff != nullptr &&
            skill->buff->kind == kImmunityBuff)
            addBuff(skill->buff, nullptr, 0, 100, 100.0f, nullptr, -1.0f);
    }
    return true;
}

// Compares addresses and never reads the entry, so it may be asked about one that has been freed.
bool _Buff::contains(const BattleBuff* entry) const {
    return std::find(buffs_.begin(), buffs_.end(), entry) != buffs_.end();
}

// Takes the entry off the list without freeing it; the caller goes on to deleteBuff.
bool _Buff::erase(BattleBuff* entry) {
    auto it = std::find(buffs_.begin(), buffs_.end(), entry);
    if (it == buffs_.end()) return false;
    buffs_.erase(it);
    return true;
}

void _Buff::addBuff(BuffConfig* buff, const SkillConfig*, int level, int skillPercent,
                    float damagePercent, GeneralSet* general, float delay) {
    if (buff == nullptr || tank_ == nullptr) return;
    // An immunity has no entry and no timer, so it cannot expire or be removed like a buff.
    if (buff->kind == kImmunityBuff) {
        for (const ProTypeValueMode& p : buff->props) immunities_.push_back(p.type);
        return;
    }
    if (buff->harmful) {
        // A harmful buff without properties is refused as well, silently.
        if (buff->props.empty()) return;
        // The first property alone decides: a buff with types 4 and 7 is refused by an immunity to
        // 4, but not by one to 7.
        const int first = buff->props.front().type;
        if (std::find(immunities_.begin(), immunities_.end(), first) != immunities_.end()) {
            tank::component::Body* body = tank_->getBody();
            if (body != nullptr && immunityEffect_ > 0) {
                const EffectData effect{immunityEffect_, 0, 0};
                body->showBattleEffect(&effect, true);
            }
            return;
        }
    }

    int same = 0;
    for (BattleBuff* old : buffs_) {
        if (old->config == nullptr || old->config->id != buff->id) continue;
        // Counting runs from the oldest, so with a limit of 3 and three present the third, the
        // newest, makes way. A limit of 0 is never met and so does not restrict. The loop must
        // stop after the erase, which invalidates its iterator.
        if (++same == buff->maxStack) {
            removeBuffProp(old);
            erase(old);
            deleteBuff(old);
            break;
        }
    }

    auto* entry = new BattleBuff();
    // The overlay knows a buff by this number, so each entry gets a fresh one even when the buff
    // is the same.
    entry->id = ++counter_;
    entry->level = level;
    entry->skillPercent = static_cast<float>(skillPercent);
    entry->damagePercent = damagePercent;
    entry->general = general;
    entry->config = buff;
    utils::ConfigManager* cfg = utils::ConfigManager::getInstance();
    if (buff->kind == kLastingBuff) {
        // Without a commander the given level sets the duration.
        const int durationLevel = general != nullptr ? general->level : level;
        entry->timer = cfg->getLevelValue(durationLevel, buff->duration.base, buff->duration.add);
    } else if (buff->kind == kIntervalBuff) {
        // Starting at the full interval makes the first tick fall on the next tickInterval call,
        // not one interval later.
        entry->timer = buff->interval;
        entry->ticksLeft = buff->ticks;
    }
    buffs_.push_back(entry);
    addBuffProp(entry);

    if (buff->startEffect.id > 0 && tank_->getBody() != nullptr)
        tank_->getBody()->showBuffEffect(buff->startEffect, buff->endEffect, delay, entry);
    // The body may have carried the buff out already.
    if (!contains(entry)) return;
    if (buff->bodyEffect.id > 0 && buff->showOnBody && tank_->getBuffEffect() != nullptr)
        tank_->getBuffEffect()->updateBodyEffect(entry->id, buff, false);
    // Buffs from a commander show no icon, so the icons need choosing again only without one.
    if (general == nullptr) updateBuffEffect();
}

// Adds a lasting buff's changes to the unit, or takes them back by computing the same amounts
// again. The entry's level and percentages must therefore stay as they are while it is applied.
// Interval buffs change no properties here; they act through their ticks.
void _Buff::changeProps(BattleBuff* entry, bool add) {
    if (entry == nullptr || entry->config == nullptr || entry->config->kind != kLastingBuff) return;
    const double a = static_cast<double>(entry->skillPercent) / 100;
    const double b = static_cast<double>(entry->damagePercent) / 100;
    std::vector<float>& basic = tank_->getBasicProps();
    for (const ProTypeValueMode& p : entry->config->props) {
        const int code = p.type;
        if (code < 0 || code >= kPropTypeCount) continue;
        if (isSetCode(code)) {
            tank_->setBuffProperty(code,
                                   add ? p.value : (code == PROP_OPACITY ? kUnsetOpacity : 0));
            continue;
        }
        // The damage percentage scales the value first: a value of 10 at 50 percent gives 5,
        // before any addition per level.
        const float v = static_cast<float>(
            (static_cast<float>(entry->valueLevel) * p.valuePerLevel + p.value) * b);
        double change = 0;
        // For these four codes a percentage is taken of the configured ratio, not of the unit's
        // basic value: v = 20, a skill percentage of 50 and a ratio of 300 give 20 * 0.5 * 300 /
        // 100 = 30.
        if (const int r = ratioIndex(code); r >= 0) {
            change = v * a;
            if (p.isPercent) change = change * ratios_[r] / 100;
        } else if (p.isPercent) {
            const float basicValue =
                static_cast<size_t>(code) < basic.size() ? basic[static_cast<size_t>(code)] : 0;
            // With a basic value of 200, v = 10 and a skill percentage of 50 the change is 200 *
            // 10 / 100 * 0.5 = 10.
            change = basicValue * static_cast<double>(v) / 100 * a;
        } else {
            change = v * a;
        }
        // The unit keeps one running sum per code, so several buffs on the same code add up.
        const float now = tank_->getBuffProperty(code);
        tank_->setBuffProperty(code, static_cast<float>(add ? now + change : now - change));
    }
    // Runs once after the loop, when every property of the buff is in place.
    tank_->updateFinalProps();
}

void _Buff::addBuffProp(BattleBuff* entry) { changeProps(entry, true); }

void _Buff::removeBuffProp(BattleBuff* entry) { changeProps(entry, false); }

void _Buff::tickBuff(float dt) {
    if (tank_ == nullptr || tank_->isDead() || buffs_.empty()) return;
    bool commanderSeen = false;
    // Ticks may kill the unit or change the list (a tick's damage reaches
    // commanders and listeners): each entry is looked up again after it ran.
    for (size_t k = 0; k < buffs_.size();) {
        BattleBuff* entry = buffs_[k];
        if (entry->general != nullptr) commanderSeen = true;
        const int kind = entry->config ? entry->config->kind : 0;
        bool expired = false;
        if (kind == kIntervalBuff)
            expired = !tickInterval(dt, entry);
        else if (kind == kLastingBuff)
            expired = !tickLasting(dt, entry);
        auto at = std::find(buffs_.begin(), buffs_.end(), entry);
        if (at == buffs_.end()) continue;  // gone during its tick; k now names the next
        // The tick may also have removed entries further ahead in the list: if one before index 3
        // went, this entry now stands at 2 and the walk continues from there.
        k = static_cast<size_t>(at - buffs_.begin());
        if (!expired) {
            ++k;
            continue;
        }
        // Read before deleteBuff frees the entry. The unit destroys itself only once the buff is
        // fully gone.
        const int selfDestroy = entry->config ? entry->config->destroyOnEnd : 0;
        removeBuffProp(entry);
        buffs_.erase(at);
        deleteBuff(entry);
        if (!commanderSeen) updateBuffEffect();
        if (selfDestroy > 0) tank_->selfDestroy();
        if (buffs_.empty()) return;
    }
}

// A tick falls due when the timer stands exactly at the interval, which holds only just after it
// was set. With interval 1, three ticks and frames of 0.5, ticks fall on frames 1, 3 and 5, and
// the buff ends with the last tick instead of waiting out another interval.
bool _Buff::tickInterval(float dt, BattleBuff* entry) {
    bool ticked = false;
    const double interval = entry->config ? entry->config->interval : 0;
    if (entry->timer == interval) {
        --entry->ticksLeft;
        ticked = true;
    }
    entry->timer -= dt;
    if (entry->timer <= 0) entry->timer = interval;
    if (ticked) BuffManager::getInstance()->dealIntervl(tank_, entry);
    return entry->ticksLeft > 0;
}

// A duration of 0 or below ends on the first call.
bool _Buff::tickLasting(float dt, BattleBuff* entry) {
    entry->timer -= dt;
    return entry->timer > 0;
}

// An entry that is not on the list is ignored and not freed.
void _Buff::removeBuff(BattleBuff* entry) {
    for (auto it = buffs_.rbegin(); it != buffs_.rend(); ++it) {
        if (*it != entry) continue;
        removeBuffProp(entry);
        // A reverse iterator's base is one element further on, so it is advanced first to erase
        // the entry itself.
        buffs_.erase(std::next(it).base());
        deleteBuff(entry);
        return;
    }
}

// Removes every entry whose harmful flag matches, whoever gave it. Walking from the back keeps the
// indexes still to come valid.
void _Buff::removeBuffByGeneral(bool harmful) {
    for (size_t k = buffs_.size(); k-- > 0;) {
        if (k >= buffs_.size()) continue;
        BattleBuff* entry = buffs_[k];
        if (entry->config == nullptr || entry->config->harmful != harmful) continue;
        removeBuffProp(entry);
        erase(entry);
        deleteBuff(entry);
    }
    updateBuffEffect();
}

// Ends the entry's life, so callers take it off the list beforehand and must not use it
// afterwards.
void _Buff::deleteBuff(BattleBuff* entry) {
    if (entry == nullptr) return;
    if (tank_ != nullptr) {
        // The body was given this pointer by showBuffEffect and has to drop it before the delete.
        if (tank_->getBody() != nullptr) tank_->getBody()->setBuffEffectDataNull(entry);
        if (entry->config != nullptr && entry->config->showOnBody &&
            tank_->getBuffEffect() != nullptr)
            tank_->getBuffEffect()->updateBodyEffect(entry->id, nullptr, true);
    }
    delete entry;
}

// Picks the icons of the two newest buffs that have one and do not come from a commander.
void _Buff::updateBuffEffect() {
    if (tank_ == nullptr) return;
    const EffectData* first = nullptr;
    const EffectData* second = nullptr;
    int found = 0;
    for (auto it = buffs_.rbegin(); it != buffs_.rend() && found < 2; ++it) {
        const BattleBuff* entry = *it;
        if (entry->general != nullptr || entry->config == nullptr ||
            entry->config->iconEffect.id <= 0)
            continue;
        (found++ == 0 ? first : second) = &entry->config->iconEffect;
    }
    // Places left over go to the terrain buffs of the unit's cell: one when a single icon was
    // found, two when there was none.
    if (found < 2)
        BuffManager::getInstance()->getTerrarinBuffEffect(found == 1 ? 1 : 2, tank_->getNode(),
                                                          &first, &second);
    if (tank_->getBuffEffect() != nullptr) tank_->getBuffEffect()->updateEffect(first, second);
}

void _Buff::onClear() {
    while (!buffs_.empty()) {
        BattleBuff* entry = buffs_.back();
        // Each entry leaves the list before it is freed, so the list never holds a dead pointer.
        buffs_.pop_back();
        deleteBuff(entry);
    }
    immunities_.clear();
}

}  // namespace battlefield::buff
