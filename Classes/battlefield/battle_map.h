// _BattleMap: the battle scene. One node that holds the tiled map with its
// layers, the cell grid, the units of both sides and the registries of the
// running air strikes, and that drives one battle frame by frame until a side
// has no unit left.
//
// Life: created and handed to the window manager, put on the stage (onEnter
// registers it as a standard touch delegate at priority 99 and listens to the
// window manager), started once with runWithMap, ended by stop (won 1, lost
// 2; every unit's step under way and its actions stop, and the frame update
// then does nothing, for the battle stays paused), and cleared by reset when
// it leaves the stage, where a tutorial battle also takes the tutorial's
// generals out of the player's roster.
//
// The start, in order: reset; type and game row; music; the plan (without
// one, the tutorial plan when the player's tutorial step is a battle step,
// which makes it a tutorial battle); map (no game row or no map file: nothing
// more happens, no event, no update); the map, refused (nothing more
// happens) when checkTiledMap finds it unfit; the map's position; backgrounds,
// layers, cells, units; every unit's go; the frame update;
// "Map::BATTLE_START"; scale 0.8. A frame: nothing while paused; projectiles,
// then every unit in placement order, then the end test: a side none of
// whose units lives after the walk has lost (the own side first, so a frame
// that empties both is lost). Dead units stay in the arrays.
//
// Layers that the map file lacks stay null and nothing is ever added to
// them; initLayers logs one line for a missing required layer.
//
// The story dialogue window pauses the battle while it is shown.
//
// The map is also the path search's view of the grid (path::GridView).
//
// Engine thread only. Listeners of the map's events run inside the call that
// posts them; those of "Map::BATTLE_STOP" must not delete the scene.
#pragma once

#include <memory>
#include <vector>

#include "battlefield/base_map.h"
#include "battlefield/path/grid_view.h"
#include "engine/base/object.h"
#include "engine/core/node.h"

namespace engine {
class Layer;
}
namespace battlefield::skill {
class AirStrike;
}

namespace battlefield {

class _BattleMap : public engine::Node, public BaseMap, public path::GridView {
public:
    // Where runWithMap puts the tiled map, and the scene's scale then.
    static constexpr float kMapStartX = 1160;
    static constexpr float kMapStartY = -836;
    static constexpr float kStartScale = 0.8f;
    static constexpr int kTouchPriority = 99;
    // The sound function of the music of every battle but a campaign stage.
    static constexpr int kBattleMusicFunction = 12;

    // Autoreleased; null when the node cannot be initialised.
    static _BattleMap* create();
    ~_BattleMap() override;
    // Content size 1280 x 720, anchor (0.5, 0.5).
    bool init() override;

    // A tank of a plan: its TankConfig id, its formation cell (0 to 19, else
    // not placed) and a spare value the battle does not read.
    using PlanTank = PlanTankSet;

    // Sets up and starts a battle; see the banner. Team 1 comes from the
    // plan's tanks (a game::plan::Plan is one); without a plan the tutorial
    // plan is built when the player's tutorial step is a battle step. What
    // the battle reads of the game comes from the map's source
    // (getSource). False, with a log line, when no battle started (no game
    // row, a map that does not load or is unfit).
    bool runWithMap(int battleType, int gameId, const BattlePlan* plan = nullptr);

    // The smallest grid both sides' formations fit on.
    static constexpr int kMinColumns = 16;
    static constexpr int kMinRows = 24;
    // Why the battle of a game row cannot be fought on its map, empty when it
    // can: no row, a map file name outside the resource folders (absolute, or
    // climbing with ".."), a map that does not load, or one checkTiledMap
    // refuses. Loads the map; for the battle managers, before they take the
    // battle's cost or send its start.
    static std::string checkBattleMap(int gameId);
    // Why a loaded map cannot carry a battle, empty when it can: no "basic" or
    // "tank" layer, or a grid smaller than kMinColumns x kMinRows.
    static std::string checkTiledMap(const engine::TileMap& map);
    // The frame update scheduled by runWithMap.
    void onUpdate(float dt);

    float getScale() const override { return engine::Node::getScale(); }
    void play() override;
    void pause() override;
    bool isPause() const override { return paused_; }
    void surrender() override { stop(2); }
    void reset() override;
    void stop(int result) override;
    engine::Array* getTanks(int team) const override;
    void setNeedResearch() { needResearch_ = true; }

    // Running air strikes and bombardments (retained while registered).
    void addPlane(skill::AirStrike* strike);
    void removePlane(engine::EngineObject* strike);
    void addBombCraft(engine::EngineObject* bombardment);
    void removeBombCraft(engine::EngineObject* bombardment);
    engine::Array* getPlanes() const { return planes_.get(); }
    engine::Array* getBombCrafts() const { return bombCrafts_.get(); }

    // Set-up steps of runWithMap. The backgrounds need the game row; the
    // layers fail at the first required layer the map lacks; the cells
    // cover the map.
    bool initBackgrounds();
    bool initLayers();
    bool initNodes();

    engine::TileLayer* getBasicLayer() const override { return basicLayer_; }
    engine::Node* getFogLayer() const override { return fogLayer_; }
    engine::Node* getTankLayer() const override { return tankLayer_; }
    engine::Node* getTrackLayer() const override { return trackLayer_; }
    engine::Node* getBulletLayer() const override { return bulletLayer_; }
    engine::Node* getCraterLayer() const override { return craterLayer_; }
    engine::Node* getEffectLayer() const override { return effectLayer_; }
    engine::Node* getPlaneLayer() const override { return planeLayer_; }
    engine::Node* getBuildLayer() const override { return buildLayer_; }
    engine::Node* getPlaneTargetLayer() const override { return planeTargetLayer_; }
    engine::Node* getSkillAreaLayer() const { return skillAreaLayer_; }
    engine::Layer* getBackgroundLayer() const { return backgroundLayer_; }

    MapNode* getNode(int i, int j) override;
    MapNode* getNode(unsigned index) override;
    engine::TileMap* getTitleMap() const override { return tiledMap_; }

    bool readCell(int i, int j, path::CellView& out) const override;
    const path::DenseCells* denseCells() const override {
        return cells_.empty() ? nullptr : &dense_;
    }
    const path::GridView* getGridView() const override { return this; }

    // ---- units (battle_units.cpp) ----
    using TankData = battlefield::TankData;
    // A battle record, the scene's own copy: of source when given, else of
    // the tank id and level; appended to the records and put in out (null,
    // nothing appended, for a tank id without a row).
    void addTankData(int team, TankData* source, TankData** out, int tankId, int level);
    // Makes the unit of the record, binds it, places it on (i, j) and adds
    // it to the arrays and the tank layer; null when no unit can be made or
    // (i, j) is outside the grid (logged).
    tank::_BaseTank* addTank(int team, TankData* record, int i, int j, int gridIndex, int confuse,
                             bool isNew);
    // ---- set-up (battle_formation.cpp) ----
    static constexpr int kFormationCells = battlefield::kFormationCells;
    // One unit of a side's formation: a copy of source when given, else made
    // from the tank id and level.
    struct FormationEntry {
        TankData* source = nullptr;
        int tankId = 0;
        int level = 0;
        int cell = -1;
    };
    // Formation cell to grid cell: on entry cell is the formation cell, on
    // return the column, and j the row; k the place in the cell's 3 x 3
    // block (0 front centre, 1 back left, 2 back right, else the centre).
    void getTankCreateNode(int k, int team, int& cell, int& j) const;
    // Both sides' units; nothing without a game row.
    void initTanks(const std::vector<PlanTank>& planTanks);
    // Team 1 of the tutorial battle from its game row; false (nothing
    // placed) for any other battle or without a game row.
    bool initGuideTanks();
    // The tutorial plan, when the player's tutorial step is a battle step.
    void initGuidePlan();
    // Reinforcements on formation cells 10-12 and 16-18 of the side, on
    // random free grid cells; stops when none of the 18 is free. Gives the
    // number placed.
    int addAssistTank(int tankId, int level, int team, int count);
    // Places one side's entries in order, one unit per formation cell on
    // the front centre of its block. Entries without a tank row are
    // skipped; an entry whose cell is outside 0 to 19 or taken by an
    // earlier entry gets the side's first free cell, none free: skipped.
    void placeFormation(int team, const std::vector<FormationEntry>& entries);
    // The tutorial plan built by initGuidePlan (null when none): its tank
    // sets and the tutorial's generals, which leave the roster with the scene.
    const BattlePlan* getGuidePlan() const { return hasGuidePlan_ ? &guidePlan_ : nullptr; }

    // The battle records, in the order made.
    const std::vector<TankData*>& getTankDataList() const { return tankRecords_; }

    // ---- camera, touch and marks on the map (battle_camera.cpp) ----
    // Action tags: the scene's shake, the tiled map's focus move.
    static constexpr int kShakeTag = 100;
    static constexpr int kFocusTag = 101;
    // A touch drags the map once it is this far from its start (map units).
    static constexpr float kDragThreshold = 12;
    // Pinching keeps the scale strictly inside this range.
    static constexpr float kMinScale = 0.5f;
    static constexpr float kMaxScale = 1.2f;
    // Seconds a crater shows before it fades, the fade, and the fade of a
    // crater replaced on its cell.
    static constexpr float kCraterShow = 6;
    static constexpr float kCraterFade = 5;
    static constexpr float kCraterReplacedFade = 1;

    // Two touches zoom, one drags the map or, while a commander aims, the
    // skill-area pointer (with the view following it).
    void touchesBegan(const engine::TouchSet& touches) override;
    void touchesMoved(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;
    void touchesCancelled(const engine::TouchSet& touches) override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    // The range of the tiled map's position at the scene's current scale:
    // the drag bounds widened (zoomed out) or centred (zoomed in).
    struct ViewBounds {
        int minX, maxX, minY, maxY;
    };
    ViewBounds getViewBounds() const;
    engine::Point clampToView(const engine::Point& position) const;
    // Brings map point p into view (p becomes the tiled map's position that
    // shows it); animated moves replace each other.
    void setMapFocus(engine::Point& p, bool animate);
    void setMapFocus(int i, int j, bool animate);
    void shack() override;
    void miss(tank::_BaseTank* shooter, engine::Node* shot) override;
    // Crater types 1 to 6; any other type only lets the cell's crater fade.
    void addCrater(int type, const engine::Point& point);
    void addCrater(int type, float x, float y) { addCrater(type, engine::Point{x, y}); }
    void removeCrater(engine::Node* crater);
    // Indices of the free cells (no unit, not blocked) nearest (i, j): in
    // rings 1 to 3 for radius 0, the first that has any; else in that ring.
    std::vector<int> getNearNode(int i, int j, int radius);
    void addConfuseTank(tank::_BaseTank* unit, int confuse, EffectData& data) override;
    // The pointer being aimed, not retained (null: none).
    void setSkillArea(engine::Node* pointer) { skillArea_ = pointer; }
    engine::Node* getSkillArea() const { return skillArea_; }
    bool isAiming() const { return aiming_; }
    void effectCallBack(engine::Node* effect);
    void onEffectCallback(engine::Node* effect);

    void onEnter() override;
    void onExit() override;

private:
    _BattleMap();

    // Columns and rows of the grid; 0 before initNodes.
    int columns() const { return columns_; }
    const MapNode* cellAt(int i, int j) const;
    void onWindowOpen(engine::EngineObject* window);
    void onWindowClose(engine::EngineObject* window);
    void listenToWindows(bool on);

    // Layers: children of the tiled map, handles cleared by reset.
    engine::TileLayer* basicLayer_ = nullptr;
    engine::Node* fogLayer_ = nullptr;  // never created
    engine::Node* tankLayer_ = nullptr;
    engine::Node* trackLayer_ = nullptr;
    engine::Node* bulletLayer_ = nullptr;
    engine::Node* craterLayer_ = nullptr;
    engine::Node* effectLayer_ = nullptr;
    engine::Node* planeLayer_ = nullptr;
    engine::Node* buildLayer_ = nullptr;
    engine::Node* planeTargetLayer_ = nullptr;
    engine::Node* skillAreaLayer_ = nullptr;
    engine::Layer* backgroundLayer_ = nullptr;

    std::vector<MapNode> cells_;  // j x columns + i
    int columns_ = 0;
    int rows_ = 0;
    // The path search's copy of the cells, written through by their fields.
    std::vector<std::uint8_t> cellFlags_;
    std::vector<path::UnitRef> cellUnits_;
    path::DenseCells dense_;

    engine::Retained<engine::Array> tanks_;       // every unit, in placement order
    engine::Retained<engine::Array> blueTanks_;   // team 1
    engine::Retained<engine::Array> redTanks_;    // team 2
    engine::Retained<engine::Array> planes_;      // running air strikes
    engine::Retained<engine::Array> bombCrafts_;  // running bombardments

    // Every unit's frame step (after its reSearch when research is set),
    // then the move sounds of kinds with no live unit left. A unit dead
    // after its step takes 1 off alive[its team] (teams 1 and 2).
    void stepUnits(float dt, bool research, int alive[3]);
    std::vector<engine::EngineObject*> walk_;
    // Units leave, then their records go.
    void resetUnits();

    // Ends every running air strike, then every bombardment, last to first.
    void clearStrikes();

    std::vector<TankData*> tankRecords_;  // owned, freed by reset
    BattlePlan guidePlan_;                // tank sets and generals
    bool hasGuidePlan_ = false;

    engine::Node* skillArea_ = nullptr;
    bool aiming_ = false;
    bool pinching_ = false;
    float lastPinch_ = 0;

    int missEffect_ = 0;  // "BulletMissEffect", read at the start
    bool paused_ = false;
    bool needResearch_ = false;
    bool listening_ = false;
};

}  // namespace battlefield
