// Buildings of a battle map. The map's object group "build" places them:
// each object names a building row (its "name") and the building's first
// cell (its "x", "y" and "height" over "CellSide"). A building covers a
// rectangle of cells that units can neither enter nor path through, intact,
// damaged or destroyed, and takes the damage of area attacks.
//
// _BuildSprite: one building. Its status goes 1 intact -> 2 damaged (below
// three quarters of its hit points, a quarter taken in whole points) -> 3
// destroyed (below 1), never back; each look has its picture, its effects
// (MovieClip) and its sound.
//
// BuildManager: the singleton that reads the objects at a battle's start and
// keeps the buildings until the reset. A building is held by the map's build
// layer and the manager's array only, so nothing of it outlives the reset.
// Running ids go 1, 2, 3 ... in the objects' order, also past a building
// whose creation failed; an area attack hits each id once.
//
// Map objects are outside input: a "name" that does not parse as a number
// places nothing, as do an unknown building id and a first cell off the
// grid; a footprint past the grid's edge marks only the cells that exist.
//
// Engine thread only.
#pragma once

#include <boost/noncopyable.hpp>
#include <string>

#include "engine/base/object.h"
#include "engine/base/values.h"
#include "engine/core/node.h"
#include "utils/singleton.h"

struct BuildingConfig;
struct FrameData;
class MovieClip;

namespace engine {
class Action;
class Sprite;
}  // namespace engine

namespace battlefield {
class BaseMap;
struct MapNode;
}  // namespace battlefield

namespace battlefield::build {

enum BuildStausCode : int {
    BUILD_NONE = 0,
    BUILD_INTACT = 1,
    BUILD_DAMAGED = 2,
    BUILD_DESTROYED = 3,
};

class _BuildSprite : public engine::Node {
public:
    // Autoreleased; null without a cell or when initWithData fails.
    static _BuildSprite* CreateWithData(BuildingConfig* config, int runningId, void* cell);
    ~_BuildSprite() override;

    // Builds the intact look; false without a row or an image.
    bool initWithData(BuildingConfig* config);
    bool IsDead() const { return hp_ < 1; }
    // Ignored once dead; otherwise hurt or, below 1, dead.
    void SetDamage(int amount);
    void hurt();
    void dead();
    MapNode* getNode() const { return cell_; }
    const BuildingConfig* getConfig() const { return config_; }
    engine::Sprite* getImage() const { return image_; }
    MovieClip* getIntactEffect() const { return intactEffect_; }
    MovieClip* getDamagedEffect() const { return damagedEffect_; }
    MovieClip* getDestroyEffect() const { return destroyEffect1_; }
    MovieClip* getDestroyEffect2() const { return destroyEffect2_; }
    // A looping frame animation of "%s%04d.png" of prefix, first to last,
    // as the action of that status; nothing for an empty prefix or a last
    // frame below 1.
    void initBuildAction(BuildStausCode status, const std::string& prefix, FrameData& frames);
    void Release() {}
    void shack() {}

    virtual int getRunningID() const { return runningId_; }
    virtual void setRunningID(int id) { runningId_ = id; }
    virtual int getnStatus() const { return nStatus_; }
    virtual void setnStatus(int status) { nStatus_ = status; }
    virtual int getHP() const { return hp_; }
    virtual void setHP(int hp) { hp_ = hp; }
    virtual BuildStausCode getStaus() const { return status_; }
    virtual void setStaus(BuildStausCode status) { status_ = status; }
    virtual void* getStartCell() const { return startCell_; }
    virtual void setStartCell(void* cell) { startCell_ = cell; }
    virtual engine::Action* getIdleAction() const { return idleAction_; }
    virtual void setIdleAction(engine::Action* action);
    virtual engine::Action* getHurtAction() const { return hurtAction_; }
    virtual void setHurtAction(engine::Action* action);
    virtual engine::Action* getDeadAction() const { return deadAction_; }
    virtual void setDeadAction(engine::Action* action);

private:
    _BuildSprite() = default;
    // A clip of the effect id on the image at (x, y), replayed; null for an
    // id of 0 or below.
    MovieClip* showEffect(int id, float x, float y, bool flipX, bool disposeWhenDone);
    // Sets the clip to dispose itself, disposes it and forgets it.
    static void dropEffect(MovieClip*& clip);

    int runningId_ = 0;
    int nStatus_ = 0;
    int hp_ = 0;
    BuildStausCode status_ = BUILD_NONE;
    void* startCell_ = nullptr;
    engine::Action* idleAction_ = nullptr;  // retained
    engine::Action* hurtAction_ = nullptr;
    engine::Action* deadAction_ = nullptr;
    BuildingConfig* config_ = nullptr;
    std::string imageFile_;
    engine::Sprite* image_ = nullptr;  // a child
    MapNode* cell_ = nullptr;
    // Children of the image while shown.
    MovieClip* destroyEffect1_ = nullptr;
    MovieClip* damagedEffect_ = nullptr;
    MovieClip* intactEffect_ = nullptr;
    MovieClip* destroyEffect2_ = nullptr;
};

class BuildManager : public engine::EngineObject,
                     public utils::Singleton::Of<BuildManager>,
                     private boost::noncopyable {
    friend class utils::Singleton::Of<BuildManager>;
    BuildManager();

public:
    ~BuildManager() override;

    void initialize(BaseMap* map);
    void cleanup();
    void onUpdate(float) {}
    void hurtBuild();

    // The buildings, in the objects' order.
    engine::Array* getBuilds() const { return builds_.get(); }
    BaseMap* getMap() const { return map_; }

private:
    BaseMap* map_ = nullptr;
    engine::Retained<engine::Array> builds_;
    int nextId_ = 1;
};

}  // namespace battlefield::build
