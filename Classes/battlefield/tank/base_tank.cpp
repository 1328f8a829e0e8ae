/*
 * Runs a battlefield unit from bind to its death, rebirth or change of side. onUpdate ticks the
 * body, buffs and skill, fires at the current target, searches for one, then takes a step. Shots
 * and steps are split in time: turret or chassis turns first, and the completion callback checks
 * the situation again before acting. The state bits, target_, path_ and the unit pointer of each
 * map cell tie these parts together, so code that drops a target also clears the path. bind must
 * run before the first update, since it fills the property layers and makes the parts.
 */
#include "battlefield/tank/base_tank.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>

#include "assert/resource_manager.h"
#include "assert/sound_engine.h"
#include "battlefield/base_map.h"
#include "battlefield/battle_random.h"
#include "battlefield/buff/buff.h"
#include "battlefield/buff/buff_manager.h"
#include "battlefield/bullet/bullet_factory.h"
#include "battlefield/bullet/effect_cache.h"
#include "battlefield/bullet/missile.h"
#include "battlefield/path/path_finder.h"
#include "battlefield/skill/skill.h"
#include "battlefield/tank/component/body.h"
#include "battlefield/tank/component/component.h"
#include "battlefield/tank/component/overlays.h"
#include "battlefield/tank/tank_factory.h"
#include "engine/base/log.h"
#include "engine/base/values.h"
#include "engine/core/action.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"
#include "utils/config/unit_tables.h"

namespace battlefield::tank {

// Casts are counted per side over all of its units, not per unit, so that dealSkillSound can thin
// out the sounds of the whole side.
int _BaseTank::skillSoundBlue_ = 0;
int _BaseTank::skillSoundRed_ = 0;

namespace {

// The game's values of a unit come from its map's source.
BattleSource& sourceOf(const BaseMap* map) { return map ? map->getSource() : BattleSource::none(); }

// An opacity of 255 marks a layer as having no say; updateFinalProps takes the first layer that
// holds another value.
constexpr float kUnsetOpacity = 255;
constexpr float kTeamStartFacing[2] = {-45, -225};
constexpr float kBarScale = 0.9f;
constexpr float kBarHeightDivisor = 1.5f;
constexpr float kIconsAbove = 10;
// A diagonal step takes this much longer than a straight one.
constexpr float kDiagonalStep = 1.414f;

// An additive layer that changes nothing: zeros in the sum, and the unset mark for opacity, where
// a 0 would read as a real value and make the unit transparent.
std::vector<float> unsetProps() {
    std::vector<float> props(kPropTypeCount, 0);
    props[PROP_OPACITY] = kUnsetOpacity;
    return props;
}

void post(BaseMap* map, const char* name, int value) {
    if (map != nullptr) map->postNotification(name, engine::Integer::create(value));
}

const char* damageEvent(int team) {
    return team == 1 ? BaseMap::BATTLE_BLUE_DAMAGE : BaseMap::BATTLE_RED_DAMAGE;
}

}  // namespace

_BaseTank::_BaseTank(int team, TankData* record) : record_(record), team_(team) {
    config_ = record ? record->config : nullptr;
    if (config_ != nullptr) {
        type_ = config_->type;
        hasTurret_ = type_ == 1 || config_->special != 0;
        attackSkill_ = config_->skill;
    }
    tankSkill_ = record ? record->skill : nullptr;
    final_.assign(kPropTypeCount, 0);
}

_BaseTank::~_BaseTank() = default;

bool _BaseTank::init() {
    if (!engine::Node::init()) return false;
    if (config_ == nullptr) return true;
    assert::ResourceManager* resources = assert::ResourceManager::getInstance();
    for (const std::string* sheet : {&config_->spriteSheet1, &config_->spriteSheet2})
        if (!sheet->empty() && !resources->loadSpriteFramesByPath(*sheet))
            engine::log("%s Failed!", sheet->c_str());
    for (const EffectData& e : config_->wreckEffects) resources->loadSpriteFramesByEffectId(e.id);
    if (attackSkill_ != nullptr) resources->loadSpriteFramesByEffectId(attackSkill_->fireEffect.id);
    if (config_->skillSmokeEffect.id > 0)
        resources->loadSpriteFramesByEffectId(config_->skillSmokeEffect.id);
    if (attackSkill_ != nullptr && attackSkill_->bullet != nullptr)
        for (int id : attackSkill_->bullet->explosionEffects)
            resources->loadSpriteFramesByEffectId(id);
    return true;
}

void _BaseTank::bind(BaseMap* map) {
    map_ = map;
    utils::ConfigManager* cfg = utils::ConfigManager::getInstance();
    const GameConfig* game = map ? map->getGameConfig() : nullptr;
    float m = 1;
    if (team_ == 2 && map != nullptr) {
        if (map->isPveBattle() && game != nullptr)
            m = game->enemyStrength;
        else if (map->isPvpBattle())
            m = cfg->getFloat("PVPDefAdd");
    }
    const BattleSource& source = sourceOf(map);
    basic_ = source.tankProps(record_, map ? map->getBattleType() : 0, game ? game->mapBg : 0, m);
    basic_.resize(kPropTypeCount, 0);
    // A confuse_ above 0 is a percentage: at 50 a basic value of 200 becomes 100. Range and attack
    // speed keep their full values.
    if (confuse_ > 0) {
        for (int k = 0; k < kPropTypeCount; ++k)
            if (k != PROP_RANGE && k != PROP_ATK_SPEED)
                basic_[k] = static_cast<float>(basic_[k] * (static_cast<double>(confuse_) / 100));
    }
    reserved_.assign(kPropTypeCount, 0);
    reduces_.clear();
    source.damageReduces(record_, reduces_);
    if (map != nullptr && map->isGuideBattle() && team_ == 2) {
        basic_[PROP_HP] *= cfg->getFloat("GuideEnemyHPRatio");
        basic_[PROP_ATK] *= cfg->getFloat("GuideEnemyATKRatio");
        basic_[PROP_DEF] *= cfg->getFloat("GuideEnemyDEFRatio");
    }

    ini_.teamDeadSound[0] = cfg->getInteger("TeamDeadSound1");
    ini_.teamDeadSound[1] = cfg->getInteger("TeamDeadSound2");
    ini_.teamDeadSound[2] = cfg->getInteger("TeamDeadSound3");
    ini_.skillSoundRand = cfg->getInteger("SkillSoundRand");
    ini_.skillSoundStartBlue = cfg->getInteger("SkillSoundStartBlue");
    ini_.skillSoundStartRed = cfg->getInteger("SkillSoundStartRed");
    ini_.confuseFireEffect = cfg->getInteger("ConfuseFireEffect");
    ini_.tankHurtEffect = cfg->getInteger("TankHurtEffect");
    ini_.firstAI = cfg->getInteger("FirstAI") > 0;
    ini_.battleRatios = source.battleRatios(record_);

    rebornArmed_ = true;
    joining_ = false;
    // The terrain layer starts as a copy of the basic values, so updateFinalProps need not add
    // basic_ itself; adding it there would count the basics twice.
    terrain_ = basic_;
    buffProps_ = unsetProps();
    specialTerrain_ = unsetProps();
    final_.assign(kPropTypeCount, 0);
    updateFinalProps();
    // HP is read from final_, after updateFinalProps, so that battleProps has had its part in the
    // maximum; the blood bar below then shows the finished values.
    maxHp_ = hp_ = static_cast<int>(final_[PROP_HP]);

    body_ = config_ ? component::Body::create(this) : nullptr;
    if (body_ != nullptr) {
        addChild(body_);
        const float facing = kTeamStartFacing[team_ == 1 ? 0 : 1];
        body_->getChassis()->rotate(facing);
        body_->getTurret()->rotate(facing);
    }
    const float chassisHeight = body_ ? body_->getChassis()->getContentSize().height : 0;
    bloodBar_ = component::_BloodBar::create(this);
    if (bloodBar_ != nullptr) {
        bloodBar_->show(hp_, maxHp_);
        bloodBar_->setAnchorPoint({0.5f, 0});
        bloodBar_->setPositionY(chassisHeight / kBarHeightDivisor);
        bloodBar_->setScale(kBarScale);
        addChild(bloodBar_);
    }
    buffEffect_ = component::_BuffEffect::create(this);
    if (buffEffect_ != nullptr) {
        buffEffect_->setPositionY(chassisHeight + kIconsAbove);
        buffEffect_->setAnchorPoint({0.5f, 0.5f});
        addChild(buffEffect_);
    }
    if (buff_ != nullptr) buff_->onClear();
    buff_ = buff::_Buff::create(this);
    skill_.reset(skill::_Skill::create(this));
    resolveShowAndSounds();
    fireSound_ = static_cast<int>(BattleRandom::below(3));
    explosionSound_ = static_cast<int>(BattleRandom::below(3));
    if (body_ != nullptr && config_ != nullptr) body_->setScale(config_->trackScale);
    enableState(STATE_START_SHAKE);

    if (isNew_) {
        // A new unit announces its HP with a negative amount, the sign changeSide also uses for
        // the side that gains HP.
        post(map_, team_ == 1 ? BaseMap::BATTLE_BLUE_MAXHP : BaseMap::BATTLE_RED_MAXHP, -maxHp_);
        if (confuse_ > 0) stepCount_ = kPlanningSteps;
        // joining_ has to be set before the shake or onJoined starts: without a body onJoined runs
        // right here and clears it, and setting it afterwards would leave the unit unhurt by later
        // hits.
        joining_ = true;
        final_[PROP_NO_DAMAGE] = 1;
        if (body_ != nullptr)
            body_->shack(3);
        else
            onJoined();
    }
}

void _BaseTank::resolveShowAndSounds() {
    bullet::EffectCache* effects = bullet::EffectCache::getInstance();
    assert::SoundEngine* sounds = assert::SoundEngine::getInstance();
    const auto effect = [effects](int id) {
        if (id > 0) effects->find(id);
    };
    const auto sound = [sounds](int id) {
        if (id > 0) sounds->preload(id);
    };
    if (config_ != nullptr) {
        effect(config_->dustEffect.id);
        effect(config_->skillSmokeEffect.id);
        for (const EffectData& e : config_->wreckEffects) effect(e.id);
        for (int id : {config_->moveSound, config_->deadSound, config_->deadEffectValue1,
                       config_->deadEffectValue2, config_->deadEffectValue3})
            sound(id);
    }
    effect(ini_.confuseFireEffect);
    effect(ini_.tankHurtEffect);
    for (int id : ini_.teamDeadSound) sound(id);
    if (type_ == 3) sound(bullet::Missile::kLaunchSound);
    for (const SkillConfig* skill : {attackSkill_, tankSkill_}) {
        if (skill == nullptr) continue;
        effect(skill->fireEffect.id);
        effect(skill->castEffect.id);
        // The effects of the buffs the skill lays on its targets.
        if (const BuffConfig* buff = skill->buff)
            for (const EffectData* e :
                 {&buff->iconEffect, &buff->bodyEffect, &buff->startEffect, &buff->endEffect})
                effect(e->id);
        sound(skill->castSound);
        if (const BulletConfig* b = skill->bullet) {
            for (int id : b->explosionEffects) effect(id);
            for (int id : {b->fireSound0, b->fireSound1, b->fireSound2, b->explosionSound0,
                           b->explosionSound1, b->explosionSound2})
                sound(id);
        }
    }
}

void _BaseTank::onJoined() {
    go();
    joining_ = false;
    final_[PROP_NO_DAMAGE] = 0;
    final_[PROP_FIRE_ME] = 0;
}

bool _BaseTank::setNode(MapNode* node) {
    // A taken cell is refused even when the unit in it is this one, which is why onMoveComplete
    // clears its reservation first and reborn skips the call for a cell it still holds.
    if (node == nullptr || node->unit != nullptr) return false;
    if (node_ != nullptr && node_->unit == this) node_->unit = nullptr;
    node_ = node;
    node->unit = this;
    engine::Point at = node->getNodePosition();
    setPosition(at);
    buff::BuffManager::getInstance()->dealTerrarinBuff(this, terrain_);
    return true;
}

void _BaseTank::go() {
    if (body_ != nullptr && node_ != nullptr)
        body_->getChassis()->trackInit(
            engine::Point(static_cast<float>(node_->i), static_cast<float>(node_->j)));
    enableState(STATE_SEARCH);
    // A unit with confuse_ above 0 searches first; onUpdate adds the wish to move if the search
    // leaves it without a target.
    if (confuse_ <= 0) enableState(STATE_WANT_MOVE);
}

int _BaseTank::subHP(int d) {
    // A negative d restores HP, which is how reborn refills a unit. Callers post the returned
    // amount, not d, to their side's damage event.
    const int removed = component::subtractWithin(hp_, maxHp_, d);
    if (bloodBar_ != nullptr) bloodBar_->show(hp_, maxHp_);
    return removed;
}

void _BaseTank::setMaxHP(int maximum) {
    maxHp_ = maximum;
    // Lowering the maximum from 100 to 50 cuts 80 HP to 50; raising it adds no HP. The inner max
    // keeps the upper bound at 0 or more, since std::clamp needs it no lower than the lower bound.
    hp_ = std::clamp(hp_, 0, std::max(maximum, 0));
    if (bloodBar_ != nullptr) bloodBar_->show(hp_, maxHp_);
}

float _BaseTank::getProperty(int code) const {
    return code >= 0 && code < static_cast<int>(final_.size()) ? final_[static_cast<size_t>(code)]
                                                               : 0;
}

void _BaseTank::setProperty(int code, float value) {
    if (code >= 0 && code < static_cast<int>(final_.size()))
        final_[static_cast<size_t>(code)] = value;
}

float _BaseTank::getBuffProperty(int code) const {
    return code >= 0 && code < static_cast<int>(buffProps_.size())
               ? buffProps_[static_cast<size_t>(code)]
               : 0;
}

void _BaseTank::setBuffProperty(int code, float value) {
    // This changes the buff layer alone; getProperty shows it after updateFinalProps has run.
    if (code >= 0 && code < static_cast<int>(buffProps_.size()))
        buffProps_[static_cast<size_t>(code)] = value;
}

void _BaseTank::updateFinalProps() {
    if (terrain_.size() < kPropTypeCount) return;
    for (size_t k = 0; k < kPropTypeCount; ++k)
        final_[k] = buffProps_[k] + terrain_[k] + reserved_[k] + specialTerrain_[k];
    // Opacity is chosen, not summed: three unset layers would add up to 765. The order of the list
    // is the priority, so a terrain value of 100 wins over a buff value of 50.
    float opacity = kUnsetOpacity;
    for (const std::vector<float>* set : {&terrain_, &buffProps_, &specialTerrain_})
        if ((*set)[PROP_OPACITY] != kUnsetOpacity) {
            opacity = (*set)[PROP_OPACITY];
            break;
        }
    final_[PROP_OPACITY] = opacity;
    sourceOf(map_).battleProps(record_, final_, ini_.battleRatios);
    // The cell's terrain and buffs recompute the set while a joining unit
    // blinks: it stays unhurt until it acts.
    if (joining_) final_[PROP_NO_DAMAGE] = 1;
    if (body_ != nullptr && body_->getTankOpacity() != static_cast<int>(opacity))
        body_->setTankOpacity(static_cast<int>(opacity));
}

float _BaseTank::getDamageReduceByAttackerType(int country, int tankType) const {
    for (const DamageReduceData& r : reduces_)
        if (r.country == country && r.tankType == tankType) return r.percent;
    return 0;
}

void _BaseTank::randSpecialSkill() {
    if (skill_ == nullptr || moreBullet_ >= 0) return;
    const SkillConfig* config = skill_->getSkillConfig();
    if (config == nullptr) return;
    const long r = BattleRandom::below(100);
    // With an auxValue of 25 a draw under 25 passes. A cost of 3 then sets moreBullet_ to 2, and
    // three calls of fireMoreBullet bring it to -1, where a new run may start.
    if (r < config->auxValue && config->kind == skill::_Skill::kExtraShotKind)
        moreBullet_ = config->cost - 1;
}

void _BaseTank::fireMoreBullet() {
    if (moreBullet_ >= 0) --moreBullet_;
}

void _BaseTank::launchShot(int i, int j) {
    ++launches_;
    bullet::BulletFactory::getInstance()->fire(this, i, j);
}

// ---- ranges ----

namespace {

// The grid's columns and rows, truncated.
void gridSize(const BaseMap* map, int& columns, int& rows) {
    const engine::Size size = map ? map->getMapSize() : engine::Size();
    columns = static_cast<int>(size.width);
    rows = static_cast<int>(size.height);
}

// What a candidate brings to the comparison of searchEnemy.
struct Candidate {
    _BaseTank* unit = nullptr;
    int hp = 0;
    int attack = 0;
    float defence = 0;
    float distance = 0;
    bool flags[5] = {};  // targets me, low HP, tank, anti-tank gun, artillery
    int fireMe = 0;
};

Candidate candidateOf(_BaseTank* t, const _BaseTank& searcher) {
    Candidate c;
    c.unit = t;
    c.hp = t->getHP();
    c.attack = static_cast<int>(t->getProperty(PROP_ATK));
    c.defence = t->getProperty(PROP_DEF);
    c.distance = searcher.getSearchDistance(t);
    // The order of the flags matches bits 0 to 4 of targetMask, which searchEnemy tests by index.
    c.flags[0] = t->getTarget() == &searcher;
    // Low: below half of its maximum HP.
    c.flags[1] = static_cast<float>(c.hp) < t->getProperty(PROP_HP) / 2;
    c.flags[2] = t->getType() == 1;
    c.flags[3] = t->getType() == 2;
    c.flags[4] = t->getType() == 3;
    c.fireMe = static_cast<int>(t->getProperty(PROP_FIRE_ME));
    return c;
}

// A comparison bit: the point goes to the larger (or, lower, the smaller)
// value; none when equal.
template <class V>
void compare(V best, V other, bool lower, int& bestPoints, int& otherPoints) {
    if (best == other) return;
    // With lower set, best 40 against other 30 gives false != true, so the point goes to other;
    // without it, best takes the point.
    if ((other > best) != lower)
        ++otherPoints;
    else
        ++bestPoints;
}

}  // namespace

CellRect _BaseTank::getVisionRange() const {
    CellRect r;
    if (node_ == nullptr) return r;
    int columns = 0, rows = 0;
    gridSize(map_, columns, rows);
    const float vision = config_ ? config_->visionPoint.y : 0;
    const float row = static_cast<float>(node_->j);
    // The view spans the full width of the map and is limited by rows alone. Width and height are
    // offsets to the last cell, not counts: 10 columns give a width of 9.
    r.x = 0;
    r.width = columns - 1;
    r.y = std::max(0, static_cast<int>(row - vision));
    int e = static_cast<int>(row + vision);
    if (e >= rows) e = rows - 1;
    r.height = e - r.y;
    return r;
}

CellRect _BaseTank::getAttackRange() const {
    CellRect r;
    if (node_ == nullptr) return r;
    int columns = 0, rows = 0;
    gridSize(map_, columns, rows);
    const int reach = static_cast<int>(getProperty(PROP_RANGE));
    // A square around the unit, cut at the map's edges: at column 1 with a reach of 3 on 10
    // columns, x is 0 and width is min(4, 9) - 0 = 4. A cell at the square's corner is as much in
    // range as one straight ahead.
    r.x = std::max(0, node_->i - reach);
    r.y = std::max(0, node_->j - reach);
    r.width = std::min(node_->i + reach, columns - 1) - r.x;
    r.height = std::min(node_->j + reach, rows - 1) - r.y;
    return r;
}

float _BaseTank::getSearchDistance(const _BaseTank* t) const {
    if (t == nullptr || node_ == nullptr || t->node_ == nullptr) return 0;
    const int di = t->node_->i - node_->i;
    const int dj = t->node_->j - node_->j;
    return std::sqrt(static_cast<float>(di * di + dj * dj));
}

int _BaseTank::getGridDistance(const _BaseTank* t) const {
    return static_cast<int>(getSearchDistance(t));
}

bool _BaseTank::isTankInVisionRange(const _BaseTank* t) const {
    return node_ != nullptr && isEnemyInside(t, getVisionRange());
}

bool _BaseTank::isEnemyInside(const _BaseTank* t, const CellRect& r) const {
    if (t == nullptr || t->isDead() || t->team_ == team_ || t->node_ == nullptr) return false;
    return r.contains(t->node_->i, t->node_->j);
}

bool _BaseTank::isTankInAttackRange(const _BaseTank* t) const {
    if (t == nullptr || t->isDead() || t->team_ == team_ || t->node_ == nullptr) return false;
    return node_ != nullptr && getAttackRange().contains(t->node_->i, t->node_->j);
}

_BaseTank* _BaseTank::searchEnemy() {
    if (isDead()) return nullptr;
    if (target_ != nullptr && !target_->isDead() && target_->team_ != team_ && isOpenFire())
        return target_;
    engine::Array* enemies = map_ ? map_->getTanks(3 - team_) : nullptr;
    if (enemies == nullptr || enemies->count() == 0) return nullptr;
    const unsigned mask = config_ ? config_->targetMask : 0;
    // While STATE_FIRST_SHOT is set and firstAI is off, the mask is left out, so nearness decides,
    // subject to the fireMe rule at the end of the loop.
    const bool scored = ini_.firstAI || !hasState(STATE_FIRST_SHOT);

    // The vision rule of every kind, with the rectangle taken once.
    if (node_ == nullptr) return nullptr;
    const CellRect vision = getVisionRange();
    bool found = false;
    Candidate best;
    for (engine::EngineObject* o : *enemies) {
        auto* t = static_cast<_BaseTank*>(o);
        if (t == nullptr) break;
        if (!isEnemyInside(t, vision)) continue;
        const Candidate c = candidateOf(t, *this);
        if (!found) {
            best = c;
            found = true;
            continue;
        }
        // Each pair is scored afresh over the mask's bits. With mask 0x42, a low-HP best with
        // attack 100 meets a healthy unit with attack 80: one point each, so distance decides.
        int bestPoints = 0, points = 0;
        if (scored) {
            for (int bit = 0; bit < 5; ++bit) {
                if ((mask & (1u << bit)) == 0) continue;
                bestPoints += best.flags[bit];
                points += c.flags[bit];
            }
            if (mask & 0x20) compare(best.attack, c.attack, false, bestPoints, points);
            if (mask & 0x40) compare(best.attack, c.attack, true, bestPoints, points);
            if (mask & 0x80) compare(best.defence, c.defence, false, bestPoints, points);
            if (mask & 0x100) compare(best.defence, c.defence, true, bestPoints, points);
            if (mask & 0x200) compare(best.hp, c.hp, false, bestPoints, points);
            if (mask & 0x400) compare(best.hp, c.hp, true, bestPoints, points);
        }
        if (bestPoints == points) {
            if (c.distance < best.distance)
                ++points;
            else
                ++bestPoints;
        }
        // More points are not enough: a candidate with a lower fireMe than the best never replaces
        // it, so an enemy with fireMe 1 holds against one with 0.
        if (points > bestPoints && c.fireMe >= best.fireMe) best = c;
    }
    return found ? best.unit : nullptr;
}

void _BaseTank::reSearch() {
    if (isDead()) return;
    if (target_ != nullptr && target_->getProperty(PROP_FIRE_ME) > 0) return;
    enableState(STATE_SEARCH);
    target_ = nullptr;
    // The path led to the dropped target, so it goes too; calcNextNode plans a new one only when
    // path_ is empty.
    path_.clear();
}

// ---- movement ----

bool _BaseTank::isBlockedFor(const MapNode* node) const {
    if (node == nullptr || node->blocked || node->building != nullptr) return true;
    const _BaseTank* other = node->unit;
    return other != nullptr && other != this && !other->hasState(STATE_PASSABLE);
}

void _BaseTank::planPath(int i, int j) {
    const path::GridView* view = map_ ? map_->getGridView() : nullptr;
    if (view == nullptr || node_ == nullptr) return;
    int columns = 0, rows = 0;
    gridSize(map_, columns, rows);
    const path::Mover mover{this, {node_->i, node_->j}};
    path::PathFinder::Finder finder(mover, *view, rows, columns, map_->getPathArena());
    // The parent links run from the goal back to the start, so the first step ends up at the back
    // of path_, where calcNextNode pops it. The cells are appended, so path_ must be empty on
    // entry; when no way is found, it stays empty.
    for (const PathNode* n = finder.a_star_search(node_->i, node_->j, i, j); n != nullptr;
         n = n->parent) {
        MapNode* cell = map_->getNode(n->i, n->j);
        if (cell != nullptr && cell != node_) path_.push_back(cell);
    }
}

MapNode* _BaseTank::nextStepCell() {
    const int i = node_->i, j = node_->j;
    const int dy = team_ == 1 ? -1 : 1;
    MapNode* forward = map_->getNode(i, j + dy);
    if (!isBlockedFor(forward)) return forward;
    // Kept as the sides have always walked: the first retry is the forward
    // cell again, and the last three are the row of larger index for both
    // sides (behind side 1, ahead of side 2).
    const int tries[8][2] = {{0, dy}, {1, dy}, {1, 0}, {-1, dy}, {-1, 0}, {1, 1}, {0, 1}, {-1, 1}};
    MapNode* cell = nullptr;
    for (const auto& d : tries) {
        cell = map_->getNode(i + d[0], j + d[1]);
        if (!isBlockedFor(cell)) return cell;
    }
    return nullptr;
}

MapNode* _BaseTank::calcNextNode() {
    if (map_ == nullptr || node_ == nullptr) return nullptr;
    // Without a target, a stepCount_ up to 10 takes the cheap step by neighbouring cells; from 11
    // on, or with a target, the unit follows a planned path.
    if (stepCount_ <= 10 && target_ == nullptr) return nextStepCell();
    if (path_.empty()) {
        if (target_ != nullptr && target_->node_ != nullptr) {
            planPath(target_->node_->i, target_->node_->j);
        } else if (target_ == nullptr) {
            // With no target the goal is in the unit's own column, row 5 for side 1; for side 2 on
            // a map 30 rows high it is row 25.
            const engine::Size size = map_->getMapSize();
            planPath(node_->i, team_ == 1 ? 5 : static_cast<int>(size.height - 5.0f));
        }
    }
    if (path_.empty()) return nullptr;
    MapNode* next = path_.back();
    path_.pop_back();
    return next;
}

void _BaseTank::moveTo(_BaseTank* t) {
    if (t != nullptr) moveTo(t->getNode());
}

void _BaseTank::moveTo(int i, int j) {
    if (map_ != nullptr) moveTo(map_->getNode(i, j));
}

void _BaseTank::moveTo(MapNode* node) {
    if (node == nullptr || isDead()) return;
    enableState(STATE_MOVING);
    moveNode_ = node;
    // The chassis reports when it faces the cell; without one, at once.
    if (body_ != nullptr)
        body_->getChassis()->rotateTo(node->i, node->j);
    else
        onChassisRotateComplete();
}

void _BaseTank::onChassisRotateComplete() {
    if (!isMoving()) return;
    // Tested again because another unit may have entered the cell during the turn. The unit then
    // forgets its target and path and searches anew.
    if (isBlockedFor(moveNode_)) {
        disableState(STATE_MOVING);
        moveNode_ = nullptr;
        target_ = nullptr;
        path_.clear();
        enableState(STATE_SEARCH);
        return;
    }
    // Reserves the cell ahead of arrival. During the move both the old and the new cell name this
    // unit, so isBlockedFor keeps others out of both unless it is passable.
    moveNode_->unit = this;
    // PROP_SPEED is the time for one straight cell, so a larger value means a slower unit; at 0.5
    // a diagonal step takes 0.707.
    float duration = getProperty(PROP_SPEED);
    if (node_ != nullptr && moveNode_->i != node_->i && moveNode_->j != node_->j)
        duration *= kDiagonalStep;
    runAction(engine::Sequence::create(
        engine::MoveTo::create(duration, moveNode_->getNodePosition()),
        engine::CallFunc::create(this, engine::handler(&_BaseTank::onMoveComplete))));
    if (body_ != nullptr) body_->getChassis()->dustStart();
}

void _BaseTank::onMoveComplete() {
    if (!isMoving()) return;
    disableState(STATE_MOVING);
    if (body_ != nullptr) body_->getChassis()->dustStop();
    if (moveNode_ != nullptr) {
        // The reservation is lifted first, since setNode refuses a cell that has a unit, this one
        // included.
        moveNode_->unit = nullptr;
        if (setNode(moveNode_) && map_ != nullptr) {
            const int columns = static_cast<int>(map_->getMapSize().width);
            setZOrder(node_->i * columns + node_->j);
        }
    }
    moveNode_ = nullptr;
    stepCount_ += 1;
    // A new search follows each finished step, so the unit looks for enemies cell by cell;
    // onUpdate asks for the next step if it still has no target.
    enableState(STATE_SEARCH);
}

// ---- the frame step ----

void _BaseTank::onUpdate(float dt) {
    if (isDead()) return;
    if (body_ != nullptr) body_->onUpdate(dt);
    if (buff_ != nullptr) buff_->tickBuff(dt);
    // Killed by its own buff's tick: nothing more this frame.
    if (isDead()) return;
    if (skill_ != nullptr) skill_->tickSkillCD(dt);
    // Hold stops new targets, shots and steps, but not what stands above: the body, the buffs and
    // the skill's timer keep ticking for a held unit.
    if (final_[PROP_HOLD] > 0) return;
    if (!isMoving() && target_ != nullptr) {
        if (target_->isDead() || target_->getTeam() == team_) {
            enableState(STATE_SEARCH);
            target_ = nullptr;
            path_.clear();
            return;
        }
        if (!isOpenFire() && final_[PROP_HOLD] <= 0) fire(target_);
    }
    if (isOpenFire()) return;
    if (hasState(STATE_SEARCH)) {
        if (_BaseTank* found = searchEnemy()) {
            disableState(STATE_SEARCH);
            if (target_ == nullptr) {
                path_.clear();
                target_ = found;
                onSearchEnemy();
            } else if (found != target_ && getGridDistance(found) + 5 < getGridDistance(target_)) {
                // A new target must be nearer by more than 5 whole cells, which keeps the unit
                // from swinging between two alike. At distance 12, one at 6 wins (11 < 12), one at
                // 7 does not.
                path_.clear();
                target_ = found;
                onSearchEnemy();
            }
        }
        if (target_ == nullptr) enableState(STATE_WANT_MOVE);
    }
    if (!isMoving() && hasState(STATE_WANT_MOVE)) {
        if (MapNode* next = calcNextNode()) {
            disableState(STATE_WANT_MOVE);
            moveTo(next);
            if (hasState(STATE_START_SHAKE)) {
                disableState(STATE_START_SHAKE);
                if (body_ != nullptr) body_->shack(1);
            }
        } else {
            enableState(STATE_SEARCH);
        }
    }
}

// ---- firing ----

bool _BaseTank::fire(_BaseTank* t) {
    if (!isTankInAttackRange(t)) return false;
    return fire(t->getNode());
}

bool _BaseTank::fire(MapNode* node) { return node != nullptr && fire(node->i, node->j); }

bool _BaseTank::fire(int i, int j) {
    if (isDead() || isOpenFire()) return false;
    // The state is set before the turret turns, because onTurretRotateComplete does nothing
    // without it. The shot itself leaves from there, and onTurretFireComplete ends the state.
    enableState(STATE_FIRING);
    if (body_ != nullptr) body_->getTurret()->rotateTo(i, j);
    return true;
}

void _BaseTank::onTurretRotateComplete() {
    if (final_[PROP_HOLD] > 0 || !hasState(STATE_FIRING)) return;
    // The target may have moved off, died or changed sides during the turn. The shot goes to the
    // cell it holds now, not the one fire was given.
    if (!isTankInAttackRange(target_)) {
        disableState(STATE_FIRING);
        return;
    }
    body_->fire(target_->getNode()->i, target_->getNode()->j);
}

void _BaseTank::onTurretFireComplete() {
    // Ending the first shot also clears STATE_FIRST_SHOT, from which point searchEnemy scores by
    // the mask even with firstAI off.
    if (hasState(STATE_FIRING)) disableState(STATE_FIRST_SHOT | STATE_FIRING);
}

// ---- hits, death, rebirth ----

void _BaseTank::underAttack(int hitCode, int damage, int extra) {
    // The test for 0 HP covers a spared unit that waits for its appear effect: it is not marked
    // dead, yet must take no more hits.
    if (isDead() || hp_ == 0) return;
    if (body_ != nullptr) body_->hurt(hitCode, damage, extra);
    // Damage stops here but a negative damage, which heals, goes on; the body has shown the hit
    // either way.
    if (final_[PROP_NO_DAMAGE] > 0 && damage > 0) return;
    if (damage != 0) {
        // The smoke follows the HP the hit finds, before it is taken.
        if (body_ != nullptr) body_->updateHurtEffect();
        const int removed = subHP(damage);
        post(map_, damageEvent(team_), removed);
    }
    if (hp_ == 0) {
        bool spared = false;
        // The chance comes once per bind: reaching 0 HP uses it up whether the draw passes or not.
        // With an auxValue of 40, a draw under 40 spares the unit.
        if (rebornArmed_) {
            if (tankSkill_ != nullptr && tankSkill_->kind == skill::_Skill::kRebirthKind &&
                BattleRandom::below(100) < tankSkill_->auxValue) {
                spared = true;
                rebornArmed_ = false;
                // Without an appear effect to wait for, the rebirth comes at once.
                if (body_ == nullptr || !body_->showSkillCreateEffect(tankSkill_)) reborn();
            }
            rebornArmed_ = false;
        }
        if (!spared) {
            enableState(STATE_DEAD);
            setZOrder(-1);
            if (bloodBar_ != nullptr) bloodBar_->setVisible(false);
            if (buffEffect_ != nullptr) buffEffect_->setVisible(false);
            if (body_ != nullptr) body_->dead();
            if (config_ != nullptr && config_->deadSound > 0)
                assert::SoundEngine::getInstance()->play(config_->deadSound);
            dealTeamDeadSound();
            if (map_ != nullptr) map_->postNotification(BaseMap::BATTLE_DESTROY_TANK, this);
        }
    }
    // Healing and hits of code 1 do not count towards the skill; after a fatal hit _Skill ignores
    // the call, as its owner is dead.
    if (damage > 0 && hitCode != 1 && skill_ != nullptr) skill_->dealSkillBeenAtk();
}

namespace {

// The nearest cell to `from` with no unit, not blocked and without a
// building: rings outward, each in the path finder's neighbour order.
MapNode* nearestFreeCell(BaseMap* map, const MapNode* from) {
    int columns = 0, rows = 0;
    gridSize(map, columns, rows);
    if (from == nullptr || columns <= 0 || rows <= 0) return nullptr;
    std::vector<bool> seen(static_cast<size_t>(columns) * static_cast<size_t>(rows), false);
    std::deque<const MapNode*> queue{from};
    // The start counts as seen, so it is never returned, even when free; cells are indexed by row,
    // j * columns + i.
    seen[static_cast<size_t>(from->j) * columns + from->i] = true;
    while (!queue.empty()) {
        const MapNode* cell = queue.front();
        queue.pop_front();
        for (int d = 0; d < 8; ++d) {
            MapNode* next = map->getNode(cell->i + path::kStepI[d], cell->j + path::kStepJ[d]);
            if (next == nullptr) continue;
            const size_t at = static_cast<size_t>(next->j) * columns + next->i;
            if (seen[at]) continue;
            seen[at] = true;
            if (next->unit == nullptr && !next->blocked && next->building == nullptr) return next;
            // A taken or blocked cell is still queued, so the search passes over obstacles and the
            // loop runs out only when no reachable cell is free.
            queue.push_back(next);
        }
    }
    return nullptr;
}

}  // namespace

void _BaseTank::reborn() {
    // One live unit per cell: a wreck's cell may have been taken since.
    if (node_ != nullptr && node_->unit != this) {
        // An emptied cell is entered again through setNode; a taken one sends the unit to the
        // nearest free cell. A spared unit still holds its cell and skips this.
        MapNode* cell = node_->unit == nullptr ? node_ : nearestFreeCell(map_, node_);
        if (cell == nullptr) return;  // no room: it stays a wreck
        setNode(cell);
    }
    maxHp_ = static_cast<int>(final_[PROP_HP]);
    const int restored = subHP(-maxHp_);
    if (bloodBar_ != nullptr) bloodBar_->setVisible(true);
    if (buffEffect_ != nullptr) buffEffect_->setVisible(true);
    post(map_, damageEvent(team_), restored);
    // Wiping the whole state also removes STATE_DEAD. It has to come before go and enableState, or
    // the bits they set would be lost.
    state_ = 0;
    if (body_ != nullptr) body_->reborn();
    enableState(STATE_START_SHAKE);
    go();
}

void _BaseTank::changeSide() {
    const int old = team_;
    team_ = 3 - team_;
    if (bloodBar_ != nullptr) bloodBar_->change();
    const int h = static_cast<int>(final_[PROP_HP]);
    const int c = hp_;
    if (record_ != nullptr)
        record_->userId = team_ == 1 ? sourceOf(map_).userId() : static_cast<RecordId>(-1);
    if (map_ != nullptr) {
        if (engine::Array* from = map_->getTanks(old)) from->removeObject(this);
        if (engine::Array* to = map_->getTanks(team_)) to->addObject(this);
    }
    stepCount_ = kPlanningSteps;
    // A negative amount credits a side and a positive one takes from it. A unit with 300 of 500 HP
    // that joins team 1 posts -500 and +500 for the maxima, then -300 and +300 for the current HP,
    // blue first.
    const int sign = team_ == 1 ? 1 : -1;
    post(map_, BaseMap::BATTLE_BLUE_MAXHP, -sign * h);
    post(map_, BaseMap::BATTLE_RED_MAXHP, sign * h);
    post(map_, BaseMap::BATTLE_BLUE_DAMAGE, -sign * c);
    post(map_, BaseMap::BATTLE_RED_DAMAGE, sign * c);
}

// ---- sounds ----

void _BaseTank::dealTeamDeadSound() {
    if (map_ != nullptr) {
        // One living unit of the same type on the side keeps the sound back, so it plays when the
        // last of a type falls.
        if (engine::Array* side = map_->getTanks(team_))
            for (engine::EngineObject* o : *side) {
                auto* other = static_cast<_BaseTank*>(o);
                if (other != this && !other->isDead() && other->getType() == type_) return;
            }
    }
    if (type_ < 1 || type_ > 3) return;
    const int id = ini_.teamDeadSound[type_ - 1];
    if (id > 0) assert::SoundEngine::getInstance()->play(id);
}

void _BaseTank::dealSkillSound(const SkillConfig* skill) {
    const int n = ini_.skillSoundRand;
    int k = 0, start = 1;
    if (team_ == 1) {
        k = ++skillSoundBlue_;
        start = ini_.skillSoundStartBlue;
    } else if (team_ == 2) {
        k = ++skillSoundRed_;
        start = ini_.skillSoundStartRed;
    }
    // A divisor of 0 or below plays no skill sound.
    if (n <= 0) return;
    // With n at 5 and start at 2, the calls 2, 7 and 12 of a side play. A start of 5 would never
    // match, since the remainder ends at 4.
    if (k % n == start && skill != nullptr && skill->castSound > 0)
        assert::SoundEngine::getInstance()->play(skill->castSound);
}

void _BaseTank::resetSkillSound() {
    // The counters are static and outlive the units, so without a reset the next battle would go
    // on from the old count.
    skillSoundBlue_ = 0;
    skillSoundRed_ = 0;
}

void _BaseTank::onExit() {
    if (buff_ != nullptr) buff_->onClear();
    if (bloodBar_ != nullptr) bloodBar_->clear();
    if (buffEffect_ != nullptr) {
        buffEffect_->removeAllChildrenWithCleanup(true);
        buffEffect_->removeFromParentAndCleanup(true);
        // Leaving the parent may free the node, so the pointer is dropped at once and later null
        // tests skip it.
        buffEffect_ = nullptr;
    }
    if (_TankFactory* factory = _TankFactory::existingInstance()) factory->destoryTank(this);
    engine::Node::onExit();
}

}  // namespace battlefield::tank
