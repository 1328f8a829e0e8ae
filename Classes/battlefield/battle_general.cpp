// The commanders' life, morale, tick, aiming and casting; the kinds are in
// battle_general_skills.cpp.
#include "battlefield/battle_general.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "assert/sound_engine.h"
#include "battlefield/battle_map.h"
#include "battlefield/battle_random.h"
#include "battlefield/tank/base_tank.h"
#include "engine/base/values.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/draw/sprite.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/general_tables.h"
#include "utils/config/stage_tables.h"
#include "utils/config/text_tables.h"
#include "utils/config/unit_tables.h"

namespace battlefield {

namespace {

const char* const kPointerPicture = "ui/common/point.png";
// setSkillImg and mapScaleEnd find the area picture under its pointer by this tag.
constexpr int kAreaTag = 1;
// The area's diamond is this much wider and taller than its cells' centres.
constexpr float kAreaPadWidth = 142;
// For a single cell the distance between centres is 0, so its diamond is drawn 142 wide and 72
// high.
constexpr float kAreaPadHeight = 72;

// Any side but 1 becomes 2, so that 3 - side gives the opponent in searchTank.
int sideOf(const GeneralSet* entry) { return entry->side == 1 ? 1 : 2; }

engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }

// A picture, or an empty sprite when the picture is missing, so that the
// aiming works the same without its art.
engine::Sprite* spriteOrEmpty(const std::string& file) {
    if (engine::Sprite* sprite = engine::Sprite::create(file)) return sprite;
    return engine::Sprite::create();
}

// Tells whether an id is one of the items of a list joined by underscores. Whole items are
// compared: "12_7" holds 12 and 7 but not 1. An empty list is one empty item and matches no id.
bool listed(const std::string& ids, RecordId id) {
    const std::string wanted = std::to_string(id);
    size_t start = 0;
    while (start <= ids.size()) {
        // The last item has no underscore after it, so its end is the end of the text; start then
        // passes the size and the loop stops.
        const size_t end = std::min(ids.find('_', start), ids.size());
        if (ids.compare(start, end - start, wanted) == 0 && end - start == wanted.size())
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

// Uses the commanders only if they already exist and does not create them. They also drop their
// own and the map's reference to the pointer; without them there is none of theirs to drop.
void removeSkillPointer(engine::Node* pointer) {
    if (pointer == nullptr) return;
    if (BattleGeneral* generals = BattleGeneral::existingInstance())
        generals->cleanSkillTarget(pointer);
    else
        pointer->removeFromParentAndCleanup(true);
}

BattleGeneral::BattleGeneral() = default;

// unbind checks the map, the effects and the tick before it touches them, so it may run again
// after an earlier unbind.
BattleGeneral::~BattleGeneral() { unbind(); }

// ---- life ----

void BattleGeneral::bind(_BattleMap* map) {
    if (map == nullptr) return;
    // The old map is still called here to remove the listeners, so a map must stay alive until it
    // is unbound.
    if (map_ != nullptr) unbind();
    clearLists();
    // The retain keeps the array until unbind releases it.
    effects_ = engine::Array::create();
    effects_->retain();

    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    bluePower_ = GeneralPowerInfo{};
    bluePower_.tick = config->getFloat("MeraleTick");
    // Copied after the tick is set, so both sides start from the same value.
    redPower_ = bluePower_;
    // -1 is no commander: getGeneral answers null for it.
    blueRunning_ = redRunning_ = -1;
    zooming_ = aiming_ = castAfterZoom_ = false;
    waitTime_ = 0;
    blueForbid_.clear();
    redForbid_.clear();
    map_ = map;

    const BattleSource& source = map->getSource();
    if (const BattlePlan* plan = map->getBattlePlan()) {
        // An id the source cannot resolve is skipped, so a commander's index in the list can be
        // lower than its index in the plan.
        for (RecordId id : plan->generals) {
            Commander g;
            if (!source.ownCommander(id, g)) continue;
            addGeneral(1, g.generalId, g.level, g.skillLevel, g.stage, g.config, g.skill);
        }
    }
    // The enemy's commanders come from the game row in stage and tutorial battles, and from the
    // source in the others. A stage or tutorial battle without a game row has none.
    if ((map->isPveBattle() || map->isGuideBattle()) && map->getGameConfig() != nullptr) {
        for (const GeneralSet& g : map->getGameConfig()->enemyGenerals)
            addGeneral(2, g.id, g.level, g.skillLevel, g.stage, g.config, g.skill);
    } else if (!map->isPveBattle() && !map->isGuideBattle()) {
        for (const Commander& g : source.enemyCommanders(map->getBattleType()))
            addGeneral(2, g.generalId, g.level, g.skillLevel, g.stage, g.config, g.skill);
    }

    // Both events share one handler, which asks the map whether it is paused. The map must
    // therefore change its state before it posts either of them.
    map->addEventListener(BaseMap::BATTLE_PAUSE, this,
                          engine::handler(&BattleGeneral::onBattlePause));
    map->addEventListener(BaseMap::BATTLE_PLAY, this,
                          engine::handler(&BattleGeneral::onBattlePause));
    scheduler()->schedule(this, engine::handler(&BattleGeneral::tick), kTickInterval);
    ticking_ = true;
}

void BattleGeneral::unbind() {
    if (map_ != nullptr) {
        map_->removeEventListener(BaseMap::BATTLE_PAUSE, this);
        map_->removeEventListener(BaseMap::BATTLE_PLAY, this);
    }
    clearLists();
    if (effects_ != nullptr) {
        // Works on a snapshot, since removing nodes may change the array.
        for (engine::EngineObject* o : effects_->snapshot()) {
            auto* node = dynamic_cast<engine::Node*>(o);
            if (node == nullptr) continue;
            // A tracked effect's user data must be null or a second node that goes with it; the
            // cast does not check this.
            if (auto* data = static_cast<engine::Node*>(node->getUserData()))
                data->removeFromParentAndCleanup(true);
            node->removeFromParentAndCleanup(true);
        }
        effects_->release();
        effects_ = nullptr;
    }
    // The clock, aiming and casting methods return at once without a map, so a late callback after
    // this does nothing.
    map_ = nullptr;
    blueTarget_ = redTarget_ = nullptr;
    pointer_ = nullptr;
    aiming_ = zooming_ = castAfterZoom_ = false;
    if (ticking_) {
        // The director may already be gone when the last unbind comes from the destructor.
        if (engine::Director* director = engine::Director::instance())
            director->getScheduler()->unschedule(this, engine::handler(&BattleGeneral::tick));
        ticking_ = false;
    }
    stopPowerUpdaters();
}

// The lists own their entries; getGeneral, the pointers' user data and the running indices merely
// borrow them.
void BattleGeneral::clearLists() {
    for (std::vector<GeneralSet*>* list : {&blue_, &red_}) {
        for (GeneralSet* entry : *list) delete entry;
        list->clear();
    }
}

void BattleGeneral::addGeneral(int side, int id, int level, int skillLevel, int stage,
                               GeneralConfig* config, SkillConfig* skill) {
    auto* entry = new GeneralSet();
    entry->id = id;
    entry->level = level;
    entry->skillLevel = skillLevel;
    entry->stage = stage;
    entry->side = side;
    entry->config = config;
    entry->skill = skill;
    // Below zero is ready to cast: tick counts down only values of 0 or more, so a finished
    // cool-down rests just under zero.
    entry->coolDown = -1;
    entry->targetX = entry->targetY = 0;
    entry->inEffect = false;
    (side == 1 ? blue_ : red_).push_back(entry);
}

std::vector<GeneralSet*>& BattleGeneral::getGeneralList(int side) {
    return side == 1 ? blue_ : red_;
}

// Also sets the strength for the coming cast, anew each time. It is 100 unless the player's
// commander has a skill with aimedStrength, which takes the given percent. An index outside the
// list gives null.
GeneralSet* BattleGeneral::getGeneral(int side, int index, int percent) {
    std::vector<GeneralSet*>& list = getGeneralList(side);
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    GeneralSet* entry = list[static_cast<size_t>(index)];
    entry->skillPercent = 100;
    if (side == 1 && entry->skill != nullptr && entry->skill->aimedStrength)
        entry->skillPercent = static_cast<float>(percent);
    return entry;
}

// Aimed and immediate casts look their commander up by this index, so it must name the entry
// passed to chooseSkillArea and stay unchanged until the cast.
void BattleGeneral::setRunningGeneral(int side, int index) {
    (side == 1 ? blueRunning_ : redRunning_) = index;
}

// ---- the clocks ----

void BattleGeneral::tick(float dt) {
    if (map_ == nullptr) return;
    // A pause stops the cool-downs but not the aiming wait or the zoom below, because aiming
    // itself pauses the battle.
    if (!map_->isPause()) {
        for (std::vector<GeneralSet*>* list : {&blue_, &red_})
            for (GeneralSet* entry : *list)
                if (entry->coolDown >= 0) entry->coolDown -= dt;
    }
    if (aiming_) {
        // Once the wait has run below zero, the next tick ends the aim for the player where the
        // pointer stands.
        if (waitTime_ >= 0)
            waitTime_ -= dt;
        else
            chooseSkillAreaEnd(pointer_);
    }
    // Moves the scale one step per tick towards scaleTo_. The direction comes from comparing the
    // two ends, so with equal ends the first tick already arrives.
    if (zooming_ && map_ != nullptr) {
        float scale = map_->getScale();
        bool reached;
        if (scaleTo_ <= scaleBack_) {
            scale -= kZoomStep;
            reached = scale <= scaleTo_;
        } else {
            scale += kZoomStep;
            reached = scale >= scaleTo_;
        }
        if (!reached) {
            map_->setScale(scale);
            return;
        }
        // Sets the exact goal, since a step may pass it, then swaps the ends so that the next zoom
        // runs the other way.
        map_->setScale(scaleTo_);
        zooming_ = false;
        std::swap(scaleBack_, scaleTo_);
        // The cast waits for the zoom. The flag is cleared first, so that the next zoom to end
        // does not cast again.
        if (castAfterZoom_) {
            castAfterZoom_ = false;
            mapScaleEnd(pointer_);
        }
    }
}

// Each call takes one off buffSeconds, whatever time has passed, so the updaters count seconds
// only when scheduled once a second. Paused calls do not count.
void BattleGeneral::powerUpdate(int side) {
    if (map_ == nullptr || map_->isPause()) return;
    GeneralPowerInfo* info = getGeneralPowerInfo(side);
    info->buffSeconds -= 1;
    if (info->buffSeconds <= 0) endPowerBuff(side);
}

void BattleGeneral::onSkillPowerUpdateBlue(float) { powerUpdate(1); }
void BattleGeneral::onSkillPowerUpdateRed(float) { powerUpdate(2); }

void BattleGeneral::endPowerBuff(int side) {
    GeneralPowerInfo* info = getGeneralPowerInfo(side);
    // Gives back what the buff took off the tick. The amount is zeroed afterwards, so ending the
    // same buff twice changes nothing more.
    info->tick += info->buffAmount;
    info->buffAmount = 0;
    info->buffSeconds = 0;
    if (engine::Director* director = engine::Director::instance())
        director->getScheduler()->unschedule(
            this, side == 1 ? engine::handler(&BattleGeneral::onSkillPowerUpdateBlue)
                            : engine::handler(&BattleGeneral::onSkillPowerUpdateRed));
}

// Stops both updaters without giving the buff amounts back, unlike endPowerBuff; bind sets up
// fresh power records.
void BattleGeneral::stopPowerUpdaters() {
    if (engine::Director* director = engine::Director::instance()) {
        director->getScheduler()->unschedule(
            this, engine::handler(&BattleGeneral::onSkillPowerUpdateBlue));
        director->getScheduler()->unschedule(
            this, engine::handler(&BattleGeneral::onSkillPowerUpdateRed));
    }
}

void BattleGeneral::onBattlePause(engine::EngineObject*) {
    if (map_ == nullptr || effects_ == nullptr) return;
    for (engine::EngineObject* o : effects_->snapshot()) {
        auto* node = dynamic_cast<engine::Node*>(o);
        if (node == nullptr) continue;
        if (map_->isPause())
            node->pauseSchedulerAndActions();
        else
            node->resumeSchedulerAndActions();
    }
}

// ---- casting ----

float BattleGeneral::startSkill(int side, int index, int percent, engine::Node* target) {
    // Returns the new cool-down in seconds, or 0 when nothing was cast. A commander still cooling
    // down is not refused here.
    if (map_ == nullptr) return 0;
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    if (config->getInteger("SkillPercentOpen") != 0) {
        // The minimum is applied last and wins if the two settings cross. With the setting
        // switched off, the strength is 100 whatever was asked for.
        percent = std::min(percent, config->getInteger("SkillPercentMax"));
        percent = std::max(percent, config->getInteger("SkillPercentMin"));
    } else {
        percent = 100;
    }
    GeneralSet* entry = getGeneral(side, index, percent);
    if (entry == nullptr || entry->skill == nullptr) return 0;
    // Listeners hear of the launch before the skill takes effect, because delivery is synchronous.
    map_->postNotification(
        side == 1 ? BaseMap::BATTLE_LAUNCH_BLUE_GENERAL : BaseMap::BATTLE_LAUNCH_RED_GENERAL,
        engine::Integer::create(entry->id));
    dealSkill(entry, target, index);
    const BaseAddProData& cd = entry->skill->coolDown;
    // A base of 30 with 0.5 per level gives 28 at skill level 4.
    entry->coolDown = cd.base - static_cast<float>(entry->skillLevel) * cd.add;
    return entry->coolDown;
}

engine::Node* BattleGeneral::skillAreaLayer() const {
    return map_ != nullptr ? map_->getSkillAreaLayer() : nullptr;
}

// Returns -1 when the cast was blocked, the skill's kind when it was cast at once, and 0 in all
// other cases, whether an aim began or there was nothing to aim at.
int BattleGeneral::chooseSkillArea(GeneralSet* entry, engine::Sprite** pointerOut, int showId) {
    if (entry == nullptr || entry->skill == nullptr || map_ == nullptr) return 0;
    const int side = sideOf(entry);
    std::vector<int>& blocks = side == 1 ? blueForbid_ : redForbid_;
    if (!blocks.empty()) {
        // Each block stops one attempt and is used up by it. The event packs blocker and side into
        // one number: blocker 3 on side 2 posts 23.
        const int blocker = blocks.front();
        blocks.erase(blocks.begin());
        post(SKILL_FOBID_EVENT, engine::Integer::create(blocker + 10 * side));
        return -1;
    }
    const int index = getRunningGeneral(side);
    const SkillConfig* skill = entry->skill;
    if (castAtOnce(skill->kind)) {
        startSkill(side, index, 100, nullptr);
        return skill->kind;
    }
    // With a showId the target cell comes from that row instead of a search, and the player's cast
    // follows at once, without pause or zoom.
    const bool showStep = showId >= 1;
    bool paused = false;
    if (side == 1) {
        if (skill->aimSound > 0) assert::SoundEngine::getInstance()->play(skill->aimSound);
        // Remembers whether the pause was made here, so that a battle already paused by someone
        // else is not resumed when there is no target.
        if (!showStep && !map_->isPause()) {
            map_->pause();
            paused = true;
        }
    }
    // Nothing to aim at: the battle goes on.
    const auto nothing = [&] {
        if (paused) map_->play();
        return 0;
    };
    if (!showStep) {
        findTarget(entry);
    } else {
        const GuideGameShow* row = utils::ConfigManager::getInstance()->getGameShowConfig(showId);
        setTargetNode(side, row ? map_->getNode(row->cell.x, row->cell.y) : nullptr);
    }
    MapNode* target = getTargetNode(side);
    engine::Node* layer = skillAreaLayer();
    if (target == nullptr || layer == nullptr) return nothing();

    engine::Sprite* pointer = spriteOrEmpty(kPointerPicture);
    engine::Sprite* area = spriteOrEmpty(skill->areaImage + std::to_string(side) + ".png");
    if (pointer == nullptr || area == nullptr) return nothing();
    // The later steps find their commander through this user data, so the entry has to outlive the
    // pointer.
    pointer->setUserData(entry);
    pointer->setPosition(target->getNodePosition());
    layer->addChild(pointer);
    pointer->addChild(area, 0, kAreaTag);
    // Needs the pointer's position and the area child to be in place: it works out the cell from
    // the one and finds the other by tag.
    setSkillImg(pointer, true);
    // Pulses between opacity 100 and 255 every 1.2 s until setSkillImg is called for the final
    // placement, which stops it.
    area->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::FadeTo::create(0.5f, 100), engine::FadeTo::create(0.7f, 255))));
    if (pointerOut != nullptr) *pointerOut = pointer;

    // The player's aim is left to touches and tick. The other side goes through
    // chooseSkillAreaEnd, which casts for it at once.
    if (side == 1 && !showStep) {
        map_->setSkillArea(pointer);
        pointer_ = pointer;
        waitTime_ = utils::ConfigManager::getInstance()->getFloat("GeneralSkillTargetWaitTime");
        aiming_ = zooming_ = true;
        // Both ends are the present scale, so this zoom ends on the next tick without a visible
        // change.
        scaleBack_ = scaleTo_ = map_->getScale();
    } else if (side == 1) {
        mapScaleEnd(pointer);
    } else {
        chooseSkillAreaEnd(pointer);
    }
    return 0;
}

// Fits the skill's area to the cell under the pointer, keeps it on the grid, and records the
// target cell and the corner that searchTank tests. With aimed set it also sizes and turns the
// picture; without it, it keeps that size and ends the pulse.
void BattleGeneral::setSkillImg(engine::Node* pointer, bool aimed) {
    if (pointer == nullptr || map_ == nullptr) return;
    auto* entry = static_cast<GeneralSet*>(pointer->getUserData());
    if (entry == nullptr || entry->skill == nullptr) return;
    MapNode* cell = map_->nodeFromPoint(pointer->getPosition());
    if (cell == nullptr) return;
    const int w = std::max(1, entry->skill->area.x);
    const int h = std::max(1, entry->skill->area.y);
    const engine::Size cells = map_->getMapSize();
    const int columns = static_cast<int>(cells.width), rows = static_cast<int>(cells.height);

    // The corner lies half the size back, rounded down: around column 10, a width of 3 covers 9 to
    // 11 and a width of 4 covers 8 to 11.
    const int x = cell->i - w / 2, y = cell->j - h / 2;
    int x0 = std::max(0, x), y0 = std::max(0, y);
    // At column 39 of 40, a width of 4 would span 37 to 40, so it moves back to 36 to 39 and its
    // centre becomes column 38. An area larger than the map starts at 0.
    if (x0 + w > columns) x0 = std::max(0, columns - w);
    if (y0 + h > rows) y0 = std::max(0, rows - h);
    MapNode* centre = cell;
    if (x0 != x || y0 != y) centre = map_->getNode(x0 + w / 2, y0 + h / 2);
    if (centre == nullptr) return;
    const int side = sideOf(entry);
    setTargetNode(side, centre);
    entry->targetX = x0;
    entry->targetY = y0;

    const auto at = [&](int i, int j) {
        MapNode* n = map_->getNode(i, j);
        return n ? n->getNodePosition() : centre->getNodePosition();
    };
    engine::Node* area = pointer->getChildByTag(kAreaTag);
    if (area != nullptr && aimed) {
        const int c0 = x0, c1 = x0 + w - 1, r0 = y0, r1 = y0 + h - 1;
        // The grid is drawn as diamonds, so the opposite corners (c0, r1) and (c1, r0) give the
        // width on screen, and (c0, r0) and (c1, r1) the height.
        float width = std::abs(at(c0, r1).x - at(c1, r0).x) + kAreaPadWidth;
        float height = std::abs(at(c0, r0).y - at(c1, r1).y) + kAreaPadHeight;
        // An oblong area is turned as well as scaled, with its shorter drawn dimension taken from
        // the tile's size. An area of 2 by 4 turns by -15 degrees, one of 4 by 2 by 15.
        if (entry->skill->kind != 4 && w != h) {
            const engine::Size tile = map_->getTileSize();
            if (tile.width > 0 && tile.height > 0) {
                const float a = std::atan(2 * tile.height / tile.width);
                const float side = tile.height / std::sin(a);
                const float shorter = static_cast<float>(std::min(w, h)) * side;
                if (width < height)
                    width = shorter;
                else
                    height = shorter;
            }
            const float fw = static_cast<float>(w), fh = static_cast<float>(h);
            pointer->setRotation(w < h ? -(1 - fw / fh) * 30 : (1 - fh / fw) * 30);
        }
        const engine::Size size = area->getContentSize();
        // The picture's size is the divisor, so one without a size stays unscaled.
        if (size.width > 0 && size.height > 0) {
            area->setScaleX(width / size.width);
            area->setScaleY(height / size.height);
        }
    } else if (area != nullptr) {
        area->stopAllActions();
        area->setOpacity(255);
    }

    const engine::Point middle = centre->getNodePosition();
    pointer->setPosition(middle);
    if (area != nullptr) {
        const engine::Size size = area->getContentSize();
        const engine::Size scaled{size.width * area->getScaleX(), size.height * area->getScaleY()};
        pointer->setContentSize(scaled);
        // An even size covers whole cells only when shifted half a cell.
        engine::Point shift = engine::Point::Zero;
        // Columns 8 to 11 have their middle at 9.5 while the centre cell is 10, so the picture
        // moves half a cell towards column 9.
        if (w % 2 == 0) shift = shift + (at(centre->i - 1, centre->j) - middle) * 0.5f;
        if (h % 2 == 0) shift = shift + (at(centre->i, centre->j - 1) - middle) * 0.5f;
        area->setPosition(engine::Point{scaled.width / 2, scaled.height / 2} + shift);
    }
    if (aimed && side == 1) map_->setMapFocus(centre->i, centre->j, true);
}

void BattleGeneral::chooseSkillAreaEnd(engine::Node* pointer) {
    if (pointer == nullptr || map_ == nullptr) return;
    auto* entry = static_cast<GeneralSet*>(pointer->getUserData());
    if (entry == nullptr) return;
    // The other side has no zoom to wait for and casts now. The player's cast is left to tick,
    // which calls mapScaleEnd when the zoom has ended.
    if (entry->side != 1) {
        mapScaleEnd(pointer);
        return;
    }
    aiming_ = false;
    waitTime_ = -1;
    // The map lets go of the pointer first, so touches during the zoom no longer move it. The call
    // below then takes the target from where it was dragged.
    map_->setSkillArea(nullptr);
    setSkillImg(pointer, false);
    pointer_ = pointer;
    zooming_ = true;
    castAfterZoom_ = true;
}

// Casts at the pointer's target and returns the skill's kind, or 0 when there is nothing to cast.
int BattleGeneral::mapScaleEnd(engine::Node* pointer) {
    if (pointer == nullptr || map_ == nullptr) return 0;
    auto* entry = static_cast<GeneralSet*>(pointer->getUserData());
    if (entry == nullptr || entry->skill == nullptr) return 0;
    // Forgotten before the cast, so that tick cannot end the same aim again.
    if (pointer == pointer_) pointer_ = nullptr;
    const int side = sideOf(entry);
    const int kind = entry->skill->kind;
    if (side == 1 && kind == 14 && !map_->isGuideBattle()) post(SKILL_SHOW_FIRE_EVENT);
    if (kind == 2) {
        // The area picture swells, shrinks to nothing and then reports to onSkillEffectEnd, which
        // removes the pointer above it. The pointer must stay until then.
        if (engine::Node* area = pointer->getChildByTag(kAreaTag)) {
            area->stopAllActions();
            area->runAction(engine::Sequence::create(
                engine::DelayTime::create(0.3f), engine::ScaleBy::create(0.1f, 1.08f),
                engine::EaseOut::create(engine::ScaleTo::create(0.3f, 0), 2),
                engine::CallFuncN::create(this,
                                          engine::handler(&BattleGeneral::onSkillEffectEnd))));
        } else {
            onSkillEffectEnd(nullptr);
        }
    }
    // Lifts the pause that aiming made, before the skill takes effect.
    map_->play();
    // The pointer stays in the layer while the cast runs.
    engine::Retained<engine::Node> hold(pointer);
    startSkill(side, getRunningGeneral(side), 100, pointer);
    // These three kinds keep their pointer past the cast; for kind 2 the animation above takes it
    // away.
    if (kind != 2 && kind != 4 && kind != 14) cleanSkillTarget(pointer);
    return kind;
}

void BattleGeneral::onSkillEffectEnd(engine::Node* area) {
    if (area != nullptr) cleanSkillTarget(area->getParent());
}

void BattleGeneral::cleanSkillTarget(engine::Node* pointer) {
    if (pointer == nullptr) return;
    // Both references are cleared before the node goes, since neither this class nor the map may
    // keep a pointer that has been removed.
    if (pointer == pointer_) pointer_ = nullptr;
    if (map_ != nullptr && map_->getSkillArea() == pointer) map_->setSkillArea(nullptr);
    pointer->removeAllChildrenWithCleanup(true);
    pointer->removeFromParentAndCleanup(true);
}

// ---- targets ----

void BattleGeneral::findTarget(GeneralSet* entry) {
    if (entry == nullptr || map_ == nullptr) return;
    const int side = sideOf(entry);
    setTargetNode(side, nullptr);
    // Considers every living unit that passes the skill's filters, wherever it stands, and takes
    // one at random.
    const std::vector<tank::_BaseTank*> candidates = searchTank(entry, false, true);
    if (!candidates.empty()) {
        tank::_BaseTank* pick = candidates[static_cast<size_t>(
            BattleRandom::below(static_cast<long>(candidates.size())))];
        setTargetNode(side, pick->getNode());
        return;
    }
    // Anywhere past the tenth column and row; a narrow map still rolls.
    const engine::Size size = map_->getMapSize();
    // A map 40 columns wide gives columns 10 to 39. One of 10 or fewer still rolls column 10,
    // which is off its grid, so the target is null and chooseSkillArea finds nothing to aim at.
    const long columns = std::max(1L, static_cast<long>(size.width) - 10);
    const long rows = std::max(1L, static_cast<long>(size.height) - 10);
    const int i = static_cast<int>(10 + BattleRandom::below(columns));
    const int j = static_cast<int>(10 + BattleRandom::below(rows));
    setTargetNode(side, map_->getNode(i, j));
}

// Collects the living units a skill can reach. firstOnly returns the first that passes the type
// and country filters, before any test of place; anywhere takes all that pass them; otherwise the
// unit must also stand in the area set by setSkillImg.
std::vector<tank::_BaseTank*> BattleGeneral::searchTank(GeneralSet* entry, bool firstOnly,
                                                        bool anywhere) {
    std::vector<tank::_BaseTank*> found;
    if (entry == nullptr || entry->skill == nullptr || map_ == nullptr) return found;
    const SkillConfig* skill = entry->skill;
    int side = sideOf(entry);
    if (skill->opposingSide) side = 3 - side;
    engine::Array* units = map_->getTanks(side);
    if (units == nullptr) return found;
    const int w = std::max(1, skill->area.x), h = std::max(1, skill->area.y);
    for (engine::EngineObject* o : units->snapshot()) {
        auto* unit = static_cast<tank::_BaseTank*>(o);
        if (unit->isDead() || unit->getConfig() == nullptr) continue;
        // A filter of 0 lets all types, or all countries, through.
        if (skill->tankType != 0 && unit->getType() != skill->tankType) continue;
        if (skill->tankFilter != 0 && unit->getConfig()->country != skill->tankFilter) continue;
        if (firstOnly) {
            found.push_back(unit);
            return found;
        }
        if (anywhere) {
            // Kind 15 has no area: it takes the units whose record id is not yet listed in the
            // entry's text.
            found.push_back(unit);
        } else if (skill->kind == 15) {
            if (unit->getTankData() != nullptr && !listed(entry->text, unit->getTankData()->id))
                found.push_back(unit);
        } else if (const MapNode* cell = unit->getNode()) {
            // Both ends count: a corner at column 8 with a width of 4 takes columns 8 to 11. A
            // unit without a cell is left out.
            if (cell->i >= entry->targetX && cell->i <= entry->targetX + w - 1 &&
                cell->j >= entry->targetY && cell->j <= entry->targetY + h - 1)
                found.push_back(unit);
        }
    }
    return found;
}

// Asks whether any unit passes the filters at all, not whether one stands in the aimed area.
bool BattleGeneral::hasTarget(GeneralSet* entry) { return !searchTank(entry, true, false).empty(); }

}  // namespace battlefield
