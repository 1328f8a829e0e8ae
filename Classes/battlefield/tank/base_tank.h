// _BaseTank: one unit of the battle (a tank, an anti-tank gun or a piece of
// artillery) that drives itself: it takes a target, steps cell by cell, turns
// its turret and fires, takes hits, dies and may be reborn or change side.
// Targets, damage, buffs and commanders read and change it only through the
// operations below.
//
// Life: made by the factory (tank_factory.h) for a battle record, placed by
// the scene (setGridIndex, setConfuse, setIsNew, bind, setNode), started by
// go(), stepped by onUpdate every frame, dead or alive, and kept by the
// scene's arrays until the battle is reset (a wreck stays a live object).
// onExit hands it back to the factory.
//
// bind resolves everything the frame step reads: the configuration rows of
// its record (tank, attack and special skill, their bullet and effect rows)
// and the ini values it uses; nothing is looked up by id afterwards.
//
// HP lives in the unit (current and maximum); the HP bar, when it could be
// made, shows them.
//
// Engine thread only.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "battlefield/battle_records.h"
#include "engine/core/node.h"

struct BulletConfig;
struct EffectConfig;
struct GameConfig;
struct SkillConfig;
struct TankConfig;

namespace battlefield {
class BaseMap;
struct MapNode;
}  // namespace battlefield

namespace battlefield::skill {
class _Skill;
}

namespace battlefield::buff {
class _Buff;
}

namespace battlefield::tank {

namespace component {
class Body;
class _BloodBar;
class _BuffEffect;
}  // namespace component

// State bits.
enum TankState : int {
    STATE_FIRST_SHOT = 2,
    STATE_WANT_MOVE = 4,
    STATE_MOVING = 8,
    STATE_FIRING = 16,
    STATE_SEARCH = 64,
    STATE_DEAD = 128,
    STATE_PASSABLE = 256,
    STATE_START_SHAKE = 512,
};

// A rectangle of cells: columns x to x + width, rows y to y + height, the
// bounds included.
struct CellRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool contains(int i, int j) const {
        return i >= x && i <= x + width && j >= y && j <= y + height;
    }
};

// The ini values a unit reads after bind, read once per bind.
struct TankIni {
    bool firstAI = false;              // "FirstAI" > 0: the mask applies before the first shot too
    int teamDeadSound[3] = {0, 0, 0};  // "TeamDeadSound1" .. 3, by type
    int skillSoundRand = 0;
    int skillSoundStartBlue = 0;
    int skillSoundStartRed = 0;
    int confuseFireEffect = 0;
    int tankHurtEffect = 0;
    // The divisors of the record's battle values.
    BattleRatios battleRatios;
};

class _BaseTank : public engine::Node {
public:
    using TankData = battlefield::TankData;
    using DamageReduceData = battlefield::DamageReduceData;

    // Steps a unit must exceed before it plans whole paths; a copy and a
    // unit that changed side start above it.
    static constexpr float kPlanningSteps = 11;

    ~_BaseTank() override;

    // ---- placement ----
    bool init() override;
    void setGridIndex(int index) { gridIndex_ = index; }
    int getGridIndex() const { return gridIndex_; }
    void setConfuse(int percent) { confuse_ = percent; }
    int getConfuse() const { return confuse_; }
    void setIsNew(bool isNew) { isNew_ = isNew; }
    bool isNew() const { return isNew_; }
    bool isConfuse() const { return confuse_ > 0; }
    virtual void bind(BaseMap* map);
    void unbind() { map_ = nullptr; }
    // False, nothing changed, when the cell has an occupant.
    bool setNode(MapNode* node);
    virtual void go();

    // ---- reading ----
    TankData* getTankData() const { return record_; }
    TankData* metadata() const { return record_; }
    const TankConfig* getConfig() const { return config_; }
    // The attack skill of the tank row and the record's own skill.
    const SkillConfig* getAttackSkill() const { return attackSkill_; }
    const SkillConfig* getTankSkill() const { return tankSkill_; }
    const TankIni& ini() const { return ini_; }
    int getType() const { return type_; }
    bool hasTurret() const { return hasTurret_; }
    int getTeam() const { return team_; }
    MapNode* getNode() const { return node_; }
    BaseMap* getMap() const { return map_; }
    component::Body* getBody() const { return body_; }
    component::_BloodBar* getBloodBar() const { return bloodBar_; }
    component::_BuffEffect* getBuffEffect() const { return buffEffect_; }
    skill::_Skill* getSkill() const { return skill_.get(); }
    // The unit's buff list; null before bind and without a TankConfig.
    buff::_Buff* getBuff() const { return buff_.get(); }
    _BaseTank* getTarget() const { return target_; }
    void setTarget(_BaseTank* target) { target_ = target; }
    std::list<MapNode*>& getPath() { return path_; }
    float getStepCount() const { return stepCount_; }
    void setStepCount(float steps) { stepCount_ = steps; }

    // ---- hit points (kept here; the bar shows them) ----
    int getHP() const { return hp_; }
    int getMaxHP() const { return maxHp_; }
    // Removes d (negative: adds), within 0 and the maximum; gives the HP
    // removed (old - new).
    int subHP(int d);
    void setMaxHP(int maximum);

    // ---- state ----
    bool isDead() const { return hasState(STATE_DEAD); }
    bool isMoving() const { return hasState(STATE_MOVING); }
    bool isOpenFire() const { return hasState(STATE_FIRING); }
    bool hasState(int bits) const { return (state_ & bits) != 0; }
    void enableState(int bits) { state_ |= bits; }
    void disableState(int bits) { state_ &= ~bits; }
    int getState() const { return state_; }

    // ---- properties ----
    float getProperty(int code) const;
    void setProperty(int code, float value);
    float getBuffProperty(int code) const;
    void setBuffProperty(int code, float value);
    std::vector<float>& getBasicProps() { return basic_; }
    std::vector<float>& getTerrainProps() { return terrain_; }
    std::vector<float>& getSpecialTerrainProps() { return specialTerrain_; }
    std::vector<float>& getBuffProps() { return buffProps_; }
    std::vector<float>& getFinalProps() { return final_; }
    void updateFinalProps();
    float getDamageReduceByAttackerType(int country, int tankType) const;
    const std::vector<DamageReduceData>& getDamageReduces() const { return reduces_; }
    int getFireSound() const { return fireSound_; }
    // Shots handed to the projectiles so far.
    int getLaunchCount() const { return launches_; }
    // The turret's one call into the projectiles.
    void launchShot(int i, int j);
    int getExplosionSound() const { return explosionSound_; }

    // ---- extra shots of a kind-5 skill ----
    int getMoreBullet() const { return moreBullet_; }
    void randSpecialSkill();
    void fireMoreBullet();

    // ---- acting (kinds override) ----
    // Vision: every column, the rows within the vision of the unit's row.
    // Attack: the cells within the attack range in both directions.
    virtual CellRect getVisionRange() const;
    virtual CellRect getAttackRange() const;
    // searchEnemy applies this rule through isEnemyInside, the vision
    // rectangle taken once per search.
    virtual bool isTankInVisionRange(const _BaseTank* t) const;
    virtual bool isTankInAttackRange(const _BaseTank* t) const;
    virtual void moveTo(_BaseTank* t);
    virtual void moveTo(int i, int j);
    virtual void moveTo(MapNode* node);
    virtual bool fire(_BaseTank* t);
    virtual bool fire(int i, int j);
    virtual bool fire(MapNode* node);
    virtual void underAttack(int hitCode, int damage, int extra);
    virtual _BaseTank* searchEnemy();
    virtual void onUpdate(float dt);
    virtual void onMoveComplete();
    virtual void onTurretRotateComplete();
    virtual void onTurretFireComplete();
    virtual void onChassisRotateComplete();
    virtual void onSearchEnemy() = 0;
    // The next cell of the way: the next cell of the planned path once the
    // unit has a target or more than ten steps, else a cell ahead or beside;
    // null when none.
    MapNode* calcNextNode();
    // Distance in cells to t's cell, truncated; 0 without a cell.
    int getGridDistance(const _BaseTank* t) const;
    // The same untruncated.
    float getSearchDistance(const _BaseTank* t) const;
    // Whether the unit may not enter the cell: off the grid, blocked, under a
    // building, or held by another unit that does not let others in.
    bool isBlockedFor(const MapNode* node) const;
    MapNode* getMoveNode() const { return moveNode_; }

    void selfDestroy() { underAttack(1, getHP(), 0); }
    // Back to life at full HP in its own cell; when another unit took that
    // cell (a wreck's, once passable), in the nearest free open one; with
    // none, it stays a wreck.
    void reborn();
    void changeSide();
    void reSearch();
    void dealSkillSound(const SkillConfig* skill);
    static void resetSkillSound();
    static int skillSoundCount(int team) { return team == 1 ? skillSoundBlue_ : skillSoundRed_; }

    void onExit() override;

protected:
    _BaseTank(int team, TankData* record);

    // A living enemy of this unit standing inside the rectangle.
    bool isEnemyInside(const _BaseTank* t, const CellRect& r) const;

    void dealTeamDeadSound();
    // Plans the path to the cell (i, j): the goal first, the next step last.
    void planPath(int i, int j);
    MapNode* nextStepCell();
    // The blink of a joining unit ended.
    void onJoined();
    // Resolves the effect and sound rows the unit's rows name, so that its
    // frames look none up.
    void resolveShowAndSounds();

    TankData* record_;
    const TankConfig* config_ = nullptr;
    const SkillConfig* attackSkill_ = nullptr;
    const SkillConfig* tankSkill_ = nullptr;
    TankIni ini_;
    int type_ = 0;
    bool hasTurret_ = false;

    std::vector<float> basic_;
    std::vector<float> terrain_;
    std::vector<float> specialTerrain_;
    std::vector<float> buffProps_;
    std::vector<float> reserved_;
    std::vector<float> final_;
    std::vector<DamageReduceData> reduces_;

    float stepCount_ = 0;
    int gridIndex_ = -1;
    int state_ = STATE_FIRST_SHOT;
    BaseMap* map_ = nullptr;
    int team_;
    component::Body* body_ = nullptr;
    component::_BuffEffect* buffEffect_ = nullptr;
    MapNode* node_ = nullptr;
    MapNode* moveNode_ = nullptr;
    std::list<MapNode*> path_;
    _BaseTank* target_ = nullptr;
    component::_BloodBar* bloodBar_ = nullptr;
    std::unique_ptr<skill::_Skill> skill_;
    std::unique_ptr<buff::_Buff> buff_;
    int moreBullet_ = -1;
    bool rebornArmed_ = true;
    bool isNew_ = false;
    bool joining_ = false;  // from a joining unit's bind until its blink ends
    int confuse_ = 0;
    int fireSound_ = 0;
    int explosionSound_ = 0;
    int hp_ = 0;
    int maxHp_ = 0;
    int launches_ = 0;

    static int skillSoundBlue_;
    static int skillSoundRed_;

    friend class component::Body;
};

// The factory body of a unit's parts: the part autoreleased once its
// init(unit) succeeds, else deleted and null.
template <class T>
T* initialisedFor(T* part, _BaseTank* unit) {
    if (!part->init(unit)) {
        delete part;
        return nullptr;
    }
    return engine::autoreleased(part);
}

}  // namespace battlefield::tank
