// BattleGeneral: the battle's commanders. It builds both sides' commander
// entries when a battle with a plan starts, keeps each side's morale record,
// runs the cool-downs, the aiming count-down and the map's zoom on a 0.01 s
// tick, lets the player aim a skill's area on the map (the battle pauses while
// aiming), casts the skills by kind (battle_general_skills.cpp), queues the
// blocks of casts and posts its events.
//
// One battle at a time: the scene calls bind at the start of a battle that
// has a plan and unbind when it resets. The entries are the controller's own
// copies (made at bind, deleted at bind and unbind); configuration rows are
// never written. The battle HUD reads and drives it once a second: it raises
// morale, pays the costs and calls setRunningGeneral and chooseSkillArea.
//
// Sides: 1 the player's, 2 the enemy's; any side other than 1 reads as 2.
//
// Engine thread only; the tick and the morale-buff updaters are scheduler
// callbacks that never outlive the battle.
#pragma once

#include <boost/noncopyable.hpp>
#include <string>
#include <vector>

#include "engine/base/notification.h"
#include "engine/base/object.h"
#include "utils/config/cells.h"
#include "utils/singleton.h"

struct BuffConfig;
struct SkillConfig;

namespace engine {
class Array;
class Node;
class Sprite;
}  // namespace engine

namespace battlefield {

class _BattleMap;
struct MapNode;

namespace tank {
class _BaseTank;
}

// A side's morale.
struct GeneralPowerInfo {
    int point = 0;         // 0 to 9
    float tick = 0;        // seconds per point ("MeraleTick")
    int extraCost = 0;     // added to every skill cost by the HUD
    float counted = 0;     // seconds counted towards the next point
    float buffAmount = 0;  // seconds taken off `tick` while a morale buff lasts
    int buffSeconds = 0;   // seconds the morale buff has left
};

// Removes an aiming pointer through the commanders while they exist (the
// strikes' pointers may outlive them at shut-down).
void removeSkillPointer(engine::Node* pointer);

class BattleGeneral : public engine::NotificationCenter,
                      public utils::Singleton::Of<BattleGeneral>,
                      private boost::noncopyable {
    friend class utils::Singleton::Of<BattleGeneral>;
    BattleGeneral();

public:
    // engine::Integer: index of the blocking general + 10 x side of the blocked one.
    static constexpr const char* SKILL_FOBID_EVENT = "BattleGeneral::SKILL_FOBID_EVENT";
    // No object.
    static constexpr const char* SKILL_SHOW_FIRE_EVENT = "BattleGeneral::SKILL_SHOW_FIRE_EVENT";

    static constexpr float kTickInterval = 0.01f;
    static constexpr float kZoomStep = 0.03f;
    static constexpr int kMaxPoint = 9;
    // The kinds cast at once, without an area.
    static bool castAtOnce(int kind) {
        return kind == 15 || kind == 16 || kind == 17 || kind == 19;
    }

    ~BattleGeneral() override;

    // ---- life ----
    void bind(_BattleMap* map);
    void unbind();
    _BattleMap* getMap() const { return map_; }

    // ---- commanders ----
    std::vector<GeneralSet*>& getGeneralList(int side);
    int getGainstGeneralSize() const { return static_cast<int>(red_.size()); }
    // Null outside the list. Sets the entry's skill percent: 100, or the
    // percent for side 1 when its skill lets the player choose it.
    GeneralSet* getGeneral(int side, int index, int percent);
    GeneralPowerInfo* getGeneralPowerInfo(int side) { return side == 1 ? &bluePower_ : &redPower_; }
    void setRunningGeneral(int side, int index);
    int getRunningGeneral(int side) const { return side == 1 ? blueRunning_ : redRunning_; }
    MapNode* getTargetNode(int side) const { return side == 1 ? blueTarget_ : redTarget_; }
    const std::vector<int>& getForbidQueue(int side) const {
        return side == 1 ? blueForbid_ : redForbid_;
    }

    // ---- casting ----
    // -1 when a queued block swallowed the cast, the kind when it was cast at
    // once, 0 otherwise (aiming, placed, or nothing to aim at).
    int chooseSkillArea(GeneralSet* entry, engine::Sprite** pointerOut, int showId);
    // Ends aiming (the time-out, the player's release): zoom back, then cast.
    void chooseSkillAreaEnd(engine::Node* pointer);
    // Gives the new cool-down (0 when nothing was cast).
    float startSkill(int side, int index, int percent, engine::Node* target);
    // The cast by kind (battle_general_skills.cpp).
    void dealSkill(GeneralSet* entry, engine::Node* target, int index);
    bool hasTarget(GeneralSet* entry);
    void findTarget(GeneralSet* entry);
    std::vector<tank::_BaseTank*> searchTank(GeneralSet* entry, bool firstOnly, bool anywhere);
    // Aiming seconds left: 0 before the first aim, -1 after an aim ended.
    float getWaitTime() const { return waitTime_; }
    bool isAiming() const { return aiming_; }
    bool isZooming() const { return zooming_; }

    // ---- internal steps ----
    void tick(float dt);
    void setSkillImg(engine::Node* pointer, bool aimed);
    int mapScaleEnd(engine::Node* pointer);
    void cleanSkillTarget(engine::Node* pointer);
    void onSkillEffectEnd(engine::Node* area);
    void onBattlePause(engine::EngineObject* map);
    void onSkillPowerUpdateBlue(float dt);
    void onSkillPowerUpdateRed(float dt);
    void showTargetTank() {}
    void showTargetTankOver() {}
    void setAirTargetOver() {}
    void onAirTargetOver() {}
    void showSkillTargetTest() {}

    // ---- the kinds (battle_general_skills.cpp) ----
    void skillBuff(GeneralSet* entry, engine::Node* target, int index);
    void skillAirCraft(GeneralSet* entry, engine::Node* target, int index);
    void skillReborn(GeneralSet* entry, engine::Node* target, int index);
    void skillRemoveBuff(GeneralSet* entry, bool harmful, engine::Node* target);
    void skillDamage(GeneralSet* entry, engine::Node* target, int index);
    // Also called when a unit carrying the point buff dies or changes side.
    void skillPoint(GeneralSet* entry);
    void skillForbid(GeneralSet* entry, engine::Node* target, int index);
    void skillPower(GeneralSet* entry);
    void skillBuffTerrarin(GeneralSet* entry, engine::Node* target, int index);
    void skillAssist(GeneralSet* entry);
    void skillNormal(GeneralSet*, engine::Node*, int) {}

    // The joints with the buffs (battle_general_buffs.cpp): a commander's
    // buff on a unit (true when the unit took it), a cleansing, an area buff.
    bool addUnitBuff(tank::_BaseTank* unit, BuffConfig* buff, GeneralSet* entry, float delay);
    void removeUnitBuffs(tank::_BaseTank* unit, bool harmful);
    void addAreaBuff(GeneralSet* entry, engine::Node* pointer);

private:
    void clearLists();
    void stopPowerUpdaters();
    // Gives the morale buff's amount back to the side and ends it.
    void endPowerBuff(int side);
    void powerUpdate(int side);
    void addGeneral(int side, int id, int level, int skillLevel, int stage, GeneralConfig* config,
                    SkillConfig* skill);
    engine::Node* skillAreaLayer() const;
    void setTargetNode(int side, MapNode* node) { (side == 1 ? blueTarget_ : redTarget_) = node; }

    std::vector<GeneralSet*> blue_;  // owned
    std::vector<GeneralSet*> red_;   // owned
    _BattleMap* map_ = nullptr;
    MapNode* blueTarget_ = nullptr;
    MapNode* redTarget_ = nullptr;
    engine::Array* effects_ = nullptr;  // pending skill effects, retained while bound
    engine::Node* pointer_ = nullptr;   // the pointer being aimed (side 1), not retained
    GeneralPowerInfo bluePower_;
    GeneralPowerInfo redPower_;
    int blueRunning_ = -1;
    int redRunning_ = -1;
    float scaleBack_ = 1;  // the scale to return to
    float scaleTo_ = 1;    // the scale to reach
    std::vector<int> blueForbid_;
    std::vector<int> redForbid_;
    bool zooming_ = false;
    bool aiming_ = false;
    bool castAfterZoom_ = false;
    float waitTime_ = 0;
    bool ticking_ = false;
};

}  // namespace battlefield
