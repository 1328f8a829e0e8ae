/*
 * Turns map objects and commanders' area buffs into property sets on units, along two paths. Buff
 * rows read from the map are stored in the cells and summed when dealTerrarinBuff runs for a unit,
 * while running area buffs stay in buffs_ and are matched against the unit's cell by
 * specialTerrain. Both paths go through applyRow and end in the unit recomputing its final
 * properties. initialize must come first, since it sets map_ and fills the cells. A change to
 * buffs_ has to be made before checkSpecialTerrarinBuff runs, because the recomputation reads that
 * list. The animations of an area buff are linked through their user data, so they can finish
 * after the buff is deleted.
 */
#include "battlefield/buff/buff_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battlefield/base_map.h"
#include "battlefield/buff/buff.h"
#include "battlefield/bullet/effect.h"
#include "battlefield/bullet/effect_cache.h"
#include "battlefield/map_objects.h"
#include "battlefield/tank/base_tank.h"
#include "engine/base/log.h"
#include "engine/base/values.h"
#include "engine/core/node.h"
#include "engine/tiled/tile_map.h"
#include "utils/config/army_tables.h"
#include "utils/config/cells.h"
#include "utils/config/config_manager.h"
#include "utils/config/unit_tables.h"

namespace battlefield::buff {

namespace {

constexpr float kUnsetOpacity = 255;
constexpr int kAreaChildTag = 1;
// Cell entries all the buff objects of one map may give together: each is
// applied to a unit every tick.
constexpr size_t kMaxTerrainEntries = 65536;

// A truncated value as an int, held within the int range (NaN reads 0).
int truncated(double value) {
    // NaN is the one value unequal to itself. It has to be caught here because clamp would let it
    // through and the cast to int would then be undefined.
    if (!(value == value)) return 0;
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::trunc(value), lo, hi));
}

bool sameTeam(const tank::_BaseTank* unit, int side) {
    return unit != nullptr && unit->getTeam() == side;
}

}  // namespace

BuffManager::~BuffManager() { cleanup(); }

// The cleanup comes before the new map is stored, so that old effects are removed through the map
// they were added to. Ids restart, and the first area buff gets 1.
void BuffManager::initialize(BaseMap* map) {
    cleanup();
    map_ = map;
    lastId_ = 0;
    readTerrain();
}

void BuffManager::readTerrain() {
    engine::ObjectGroup* group = map_ ? map_->objectGroupNamed("buff") : nullptr;
    if (group == nullptr || group->getObjects() == nullptr) return;
    utils::ConfigManager* cfg = utils::ConfigManager::getInstance();
    const double cs = cfg->getFloat("CellSide");
    const engine::Size size = map_->getMapSize();
    const int columns = static_cast<int>(size.width);
    const int rows = static_cast<int>(size.height);
    // Written as a negated comparison so that a NaN cell side is rejected along with zero and
    // negative ones.
    if (!(cs > 0) || columns <= 0 || rows <= 0) return;
    size_t entries = 0;
    for (engine::EngineObject* o : *group->getObjects()) {
        auto* object = dynamic_cast<engine::Dictionary*>(o);
        const engine::String* idText = object ? object->valueForKey("id") : nullptr;
        if (idText == nullptr) continue;
        const engine::String* nameText = object->valueForKey("name");
        const char* name = nameText != nullptr ? nameText->getCString() : "";
        // Pieces that are not numbers are left out: read as 0 they would block.
        std::vector<int> ids = mapObjectIds(idText->str());
        // The table's buffs and the blocking 0, each once, at most.
        if (const size_t most = cfg->getBuffConfigCount() + 1; ids.size() > most) {
            engine::log(
                "battle: buff object \"%s\" lists %zu ids, more than the %zu buffs; left out", name,
                ids.size(), most);
            continue;
        }
        // An id counts once per object.
        std::vector<int> seen;
        // The record is captured by reference because the algorithm may copy the predicate, and a
        // copy with its own record could miss duplicates. The ids 5, 0, 5 become 5, 0.
        std::erase_if(ids, [&seen](int id) {
            if (std::find(seen.begin(), seen.end(), id) != seen.end()) return true;
            seen.push_back(id);
            return false;
        });
        MapObjectCells area;
        if (ids.empty() || !mapObjectCells(*object, cs, rows, area)) continue;
        bool blocks = false;
        std::vector<BuffConfig*> listed;
        for (int id : ids) {
            if (id == 0)
                blocks = true;
            else if (BuffConfig* row = cfg->getBuffConfig(id))
                listed.push_back(row);
        }
        // The rectangle is cut to the grid. With 20 columns, an object over columns 18 to 22 keeps
        // 18 and 19.
        const int i0 = std::max(area.i0, 0), i1 = std::min(area.i1, columns - 1);
        const int j0 = std::max(area.j0, 0), j1 = std::min(area.j1, rows - 1);
        // An empty intersection is tested before the subtraction, since a negative width cast to
        // size_t would become a huge count.
        const size_t cells = i1 < i0 || j1 < j0 ? 0
                                                : static_cast<size_t>(i1 - i0 + 1) *
                                                      static_cast<size_t>(j1 - j0 + 1);
        // The limit is checked before any cell is touched, so an object is applied whole or not at
        // all, its blocking included. An area of 100 x 100 cells with 7 rows would need 70000
        // entries and is left out, while one that only blocks adds 0.
        if (entries + cells * listed.size() > kMaxTerrainEntries) {
            engine::log(
                "battle: the map's buff objects give more than %zu cell entries; \"%s\" left "
                "out",
                kMaxTerrainEntries, name);
            continue;
        }
        entries += cells * listed.size();
        // The icons units on these cells show, resolved before the frames.
        for (const BuffConfig* row : listed)
            if (row->iconEffect.id > 0)
                bullet::EffectCache::getInstance()->find(row->iconEffect.id);
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j) {
                MapNode* cell = map_->getNode(i, j);
                if (cell == nullptr) continue;
                // Where objects overlap, the flag of the last one read replaces the earlier flag,
                // whereas the buff rows below accumulate.
                cell->blocked = blocks;
                cell->buffs.insert(cell->buffs.end(), listed.begin(), listed.end());
            }
    }
}

// Units are not recomputed here; the buffs and their animations are just dropped. map_ is cleared
// last because removeEffect still needs it.
void BuffManager::cleanup() {
    while (!buffs_.empty()) {
        TerrarinBuff* buff = buffs_.back();
        buffs_.pop_back();
        if (bullet::Effect* start = buff->startEffect) {
            auto* loop = static_cast<bullet::Effect*>(start->getUserData());
            if (loop != nullptr) {
                // The end animation is reached through the loop's user data, so it is removed
                // before the loop, and the loop before the start.
                removeEffect(static_cast<bullet::Effect*>(loop->getUserData()));
                removeEffect(loop);
            }
            removeEffect(start);
        }
        delete buff;
    }
    map_ = nullptr;
}

// Accepts null, so callers can pass a link of the animation chain without testing it. With no map
// the effect is detached from its parent directly.
void BuffManager::removeEffect(bullet::Effect* effect) {
    if (effect == nullptr) return;
    effect->stop();
    if (map_ != nullptr)
        map_->removeEffect(effect);
    else
        effect->removeFromParentAndCleanup(true);
}

// Adds one row onto props, which the caller has prepared: dealTerrarinBuff starts from the basic
// values, specialTerrain from zeros, so the latter collects differences. With terrain defence 30,
// a harmful row has share 70, and -20 percent of a basic 200 gives 200 x -20 / 100 x 70 / 100 =
// -28.
void BuffManager::applyRow(const BuffConfig& row, const std::vector<float>& basic,
                           std::vector<float>& props, bool& opacitySet) {
    const float defence = basic.size() > PROP_DEF_TERRAIN ? basic[PROP_DEF_TERRAIN] : 0;
    const float share = row.harmful ? 100 - defence : 100;
    for (const ProTypeValueMode& p : row.props) {
        if (p.type < 0 || p.type >= static_cast<int>(props.size())) continue;
        const auto code = static_cast<size_t>(p.type);
        if (p.type == PROP_OPACITY) {
            props[code] = p.value;
            opacitySet = true;
        } else if (p.isPercent) {
            // Percentages refer to the basic value, not the running sum, so rows don't compound:
            // two unreduced +10 percent rows on 200 give 240, not 242.
            const float base = code < basic.size() ? basic[code] : 0;
            props[code] += base * p.value / 100 * share / 100;
        } else {
            props[code] += p.value * share / 100;
        }
    }
}

void BuffManager::dealTerrarinBuff(tank::_BaseTank* unit, std::vector<float>& props) {
    if (unit == nullptr) return;
    // The old set is copied before it is overwritten; the comparison further down decides whether
    // the final properties need a refresh.
    const std::vector<float> before = props;
    const std::vector<float>& basic = unit->getBasicProps();
    props = basic;
    // Guarantees that the opacity index and the other codes exist even when the basic list is
    // shorter.
    props.resize(kPropTypeCount, 0);
    bool opacitySet = false;
    if (const MapNode* cell = unit->getNode())
        for (auto it = cell->buffs.rbegin(); it != cell->buffs.rend(); ++it)
            if (*it != nullptr) applyRow(**it, basic, props, opacitySet);
    if (!opacitySet) props[PROP_OPACITY] = kUnsetOpacity;
    // A changed terrain set forces the refresh, because the final properties depend on it even
    // when the area buffs over the unit are the same as before.
    specialTerrain(unit, props != before);
    if (_Buff* list = unit->getBuff()) list->updateBuffEffect();
}

// Forces the refresh, so the final properties are recomputed even if the set comes out equal.
void BuffManager::dealSpecialTerrarinBuff(tank::_BaseTank* unit) { specialTerrain(unit, true); }

void BuffManager::specialTerrain(tank::_BaseTank* unit, bool refresh) {
    if (unit == nullptr) return;
    std::vector<float> set(kPropTypeCount, 0);
    set[PROP_OPACITY] = kUnsetOpacity;
    bool opacitySet = false;
    if (const MapNode* cell = unit->getNode())
        for (const TerrarinBuff* buff : buffs_)
            if (buff->config != nullptr && buff->side == unit->getTeam() &&
                buff->covers(cell->i, cell->j))
                applyRow(*buff->config, unit->getBasicProps(), set, opacitySet);
    if (!opacitySet) set[PROP_OPACITY] = kUnsetOpacity;
    std::vector<float>& current = unit->getSpecialTerrainProps();
    // A step onto a cell that changes nothing leaves the final set as it is.
    if (!refresh && set == current) return;
    current = set;
    unit->updateFinalProps();
}

// Uses the buff just for its rectangle and side; its effect on the units comes from whether it is
// in buffs_. Call it after adding the buff to the list or taking it out, and while the buff still
// exists.
void BuffManager::checkSpecialTerrarinBuff(TerrarinBuff* buff) {
    if (buff == nullptr || map_ == nullptr) return;
    const engine::Size size = map_->getMapSize();
    const int i0 = std::max(buff->i0, 0), j0 = std::max(buff->j0, 0);
    const int i1 = std::min(buff->i1, static_cast<int>(size.width) - 1);
    const int j1 = std::min(buff->j1, static_cast<int>(size.height) - 1);
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j) {
            MapNode* cell = map_->getNode(i, j);
            if (cell != nullptr && sameTeam(cell->unit, buff->side))
                dealSpecialTerrarinBuff(cell->unit);
        }
}

// The list keeps ownership of the returned buff, and tickTerrarinBuff deletes it on expiry, so a
// caller must not hold the pointer beyond that.
TerrarinBuff* BuffManager::addTerrarinBuff(GeneralSet* general, engine::Node* area) {
    const SkillConfig* skill = general ? general->skill : nullptr;
    BuffConfig* row = skill ? skill->buff : nullptr;
    if (row == nullptr || row->kind != kAreaBuffKind) return nullptr;
    auto* buff = new TerrarinBuff();
    buff->id = ++lastId_;
    buff->remaining = utils::ConfigManager::getInstance()->getLevelValue(
        general->level, row->duration.base, row->duration.add);
    buff->config = row;
    buff->i0 = general->targetX;
    buff->j0 = general->targetY;
    // The last cell is inclusive, hence the -1: a target column of 5 and a width of 3 cover
    // columns 5 to 7.
    buff->i1 = buff->i0 + skill->area.x - 1;
    buff->j1 = buff->j0 + skill->area.y - 1;
    // Subtracting from 3 swaps sides 1 and 2.
    buff->side = skill->opposingSide ? 3 - general->side : general->side;

    engine::Node* sign = area ? area->getChildByTag(kAreaChildTag) : nullptr;
    // Animations need the map, the marker node and all three effect ids. Without them the buff
    // still runs, unseen.
    if (map_ != nullptr && sign != nullptr && row->startEffect.id > 0 && row->bodyEffect.id > 0 &&
        row->endEffect.id > 0) {
        const engine::Size content = area->getContentSize();
        // Converts the marker's position inside the area node to the area's parent, measured from
        // the area's centre. With a width of 200 at scale 0.5, a cast offset of 10, the marker at
        // 100 and the area at 300, x is 100 - (50 + 10) + 300 = 340.
        const engine::Point at =
            sign->getPosition() -
            engine::Point{content.width * area->getScaleX() / 2 + skill->castEffect.x,
                          content.height * area->getScaleY() / 2 + skill->castEffect.y} +
            area->getPosition();
        const auto place = [&](const EffectData& data, engine::NodeHandler end, bool shown) {
            bullet::Effect* effect = map_->addEffect(data, at);
            if (effect == nullptr) return effect;
            if (end != nullptr) effect->bind(this, end);
            effect->setAnchorPoint({0.5f, 0.5f});
            effect->setScaleX(sign->getScaleX());
            effect->setScaleY(sign->getScaleY());
            effect->setRotation(area->getRotation());
            effect->setVisible(shown);
            return effect;
        };
        bullet::Effect* start =
            place(row->startEffect, engine::handler(&BuffManager::effectStartCallback), true);
        bullet::Effect* loop = place(row->bodyEffect, nullptr, false);
        bullet::Effect* end =
            place(row->endEffect, engine::handler(&BuffManager::effectEndCallback), false);
        // The links form a ring, so that the end callback, which receives just its own node, can
        // find the other two.
        if (start != nullptr) start->setUserData(loop);
        if (loop != nullptr) loop->setUserData(end);
        if (end != nullptr) end->setUserData(start);
        buff->startEffect = start;
        if (start != nullptr) start->start(false);
    }
    // Listed before the check below, or the units in the area would be recomputed without it.
    buffs_.push_back(buff);
    checkSpecialTerrarinBuff(buff);
    return buff;
}

// The start animation is hidden rather than removed, because buff->startEffect still points to it
// as the way into the chain.
void BuffManager::effectStartCallback(engine::Node* node) {
    if (node == nullptr) return;
    node->setVisible(false);
    if (auto* loop = static_cast<bullet::Effect*>(node->getUserData())) {
        loop->setVisible(true);
        loop->start(true);
    }
}

// Runs after the buff itself has been deleted, so it relies on the ring alone. The loop is read
// from the start node before that node is removed, and the end node goes last.
void BuffManager::effectEndCallback(engine::Node* node) {
    if (node == nullptr) return;
    if (auto* start = static_cast<bullet::Effect*>(node->getUserData())) {
        removeEffect(static_cast<bullet::Effect*>(start->getUserData()));
        removeEffect(start);
    }
    removeEffect(static_cast<bullet::Effect*>(node));
}

void BuffManager::tickTerrarinBuff(float dt) {
    for (size_t k = 0; k < buffs_.size();) {
        TerrarinBuff* buff = buffs_[k];
        buff->remaining -= dt;
        if (buff->remaining > 0) {
            ++k;
            continue;
        }
        // The index stays put, since erasing moves the next buff into this position.
        buffs_.erase(buffs_.begin() + static_cast<std::ptrdiff_t>(k));
        removeTerrarinBuff(buff);
    }
}

void BuffManager::removeTerrarinBuff(TerrarinBuff* buff) {
    if (buff == nullptr) return;
    // Does nothing when the tick has already taken the buff out. It must precede the check below,
    // which would otherwise count the ending buff again.
    std::erase(buffs_, buff);
    if (bullet::Effect* start = buff->startEffect) {
        if (auto* loop = static_cast<bullet::Effect*>(start->getUserData())) {
            if (auto* end = static_cast<bullet::Effect*>(loop->getUserData())) {
                end->setVisible(true);
                end->start(false);
            }
            loop->stop();
            loop->setVisible(false);
        }
        // The buff may expire while its start animation is still playing, so that one is stopped
        // too. The hidden nodes stay until effectEndCallback removes them.
        start->stop();
        start->setVisible(false);
    }
    checkSpecialTerrarinBuff(buff);
    delete buff;
}

// Outputs that already hold an effect are kept, and those without a matching row stay unchanged.
// With count 2 and a single row that has an icon, just first is filled. The pointers lead into the
// buff rows and are not owned by the caller.
void BuffManager::getTerrarinBuffEffect(int count, MapNode* cell, const EffectData** first,
                                        const EffectData** second) {
    if (cell == nullptr || first == nullptr || second == nullptr) return;
    if (count != 1 && count != 2) return;
    for (auto it = cell->buffs.rbegin(); it != cell->buffs.rend(); ++it) {
        const BuffConfig* row = *it;
        if (row == nullptr || row->iconEffect.id <= 0) continue;
        if (count == 1) {
            if (*second == nullptr) *second = &row->iconEffect;
            return;
        }
        if (*first == nullptr)
            *first = &row->iconEffect;
        else if (*second == nullptr)
            *second = &row->iconEffect;
        else
            return;
    }
}

// Example for an unreduced flat entry: value 100, both percentages 100 and 3 ticks give 33 a tick,
// so 99 in total, as the fraction is dropped each time.
void BuffManager::dealIntervl(tank::_BaseTank* unit, BattleBuff* buff) {
    if (buff == nullptr || buff->config == nullptr || unit == nullptr || unit->isDead()) return;
    const BuffConfig& row = *buff->config;
    utils::ConfigManager* cfg = utils::ConfigManager::getInstance();
    double total = 0;
    for (const ProTypeValueMode& p : row.props) {
        if (p.type != PROP_HP) continue;
        const double v =
            static_cast<double>(cfg->getLevelValue(buff->valueLevel, p.value, p.valuePerLevel)) *
            buff->damagePercent / 100;
        if (p.isPercent)
            total += unit->getProperty(PROP_HP) * v / 100 * buff->skillPercent / 100;
        else
            total += buff->skillPercent * v / 100;
    }
    // A row without ticks to split over deals nothing.
    if (row.ticks <= 0) return;
    int amount = truncated(total / row.ticks);
    // The reduction works on the already truncated amount and truncates again: 33 with a defence
    // of 25 gives 24.75, dealt as 24. Without a commander the defence is not applied.
    if (row.harmful && buff->general != nullptr)
        amount = truncated(amount * (100.0 - unit->getProperty(PROP_DEF_GENERAL)) / 100);
    if (amount != 0) unit->underAttack(1, amount, 0);
}

}  // namespace battlefield::buff
