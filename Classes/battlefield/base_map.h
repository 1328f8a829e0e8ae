// BaseMap: the running battle as units, projectiles, commanders, terrain
// buffs, buildings, the battle managers and the battle screens see it: its
// type and configuration, its tiled map and cell grid, its drawing layers,
// its frame effects and its own event centre. MapNode: one cell of the grid.
//
// The battle scene (_BattleMap, battle_map.h) is the one implementation; the
// map is plain classes over its one unit type.
//
// Events are posted on the map's own centre, created and destroyed with the
// map and never shared: a listener registers with addEventListener on the
// map and outlives a battle reset, so it removes itself. Delivery is
// synchronous and tolerates listeners removing themselves (or others) while
// an event is delivered; the names are the constants below.
//
// Geometry. Positions are points in the tiled map's own space. A cell's
// position is its tile's centre (the tile of the "basic" layer, or (0, 0)
// for a cell without one); isoCoordsForPoint inverts that placement and
// clamps every point, however far, to a cell of the grid.
//
// Effects placed by addEffect share one batch node per effect id in the
// effect layer; the batch node stays when its effects go.
//
// Engine thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battlefield/battle_records.h"
#include "battlefield/battle_source.h"
#include "battlefield/battle_type.h"
#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/core/touch.h"

class NodeArena;
struct BuffConfig;
struct EffectData;
struct GameConfig;

namespace engine {
class Array;
class EngineObject;
class Node;
class NotificationCenter;
class ObjectGroup;
class Sprite;
class TileLayer;
class TileMap;
}  // namespace engine

namespace battlefield {

namespace tank {
class _BaseTank;
}
namespace build {
class _BuildSprite;
}
namespace bullet {
class Effect;
}
namespace path {
class GridView;
}

// One cell. The tile belongs to the map's "basic" layer and lives as long as
// the tiled map; the cells go before it.
namespace detail {
// The cells' blocked, unit and building fields write through to the grid's
// arrays the path search reads (path::DenseCells), so a search never calls
// back into the map per cell and the arrays never fall behind a write. A
// copied field keeps the value only: the arrays belong to the map's cells.
inline void setBit(std::uint8_t* byte, std::uint8_t bit, bool on) {
    if (byte != nullptr) *byte = on ? std::uint8_t(*byte | bit) : std::uint8_t(*byte & ~bit);
}

template <std::uint8_t Bit>
class MirroredFlag {
public:
    MirroredFlag() = default;
    MirroredFlag(const MirroredFlag& other) : on_(other.on_) {}
    MirroredFlag& operator=(const MirroredFlag& other) { return *this = other.on_; }
    MirroredFlag& operator=(bool on) {
        on_ = on;
        setBit(byte_, Bit, on);
        return *this;
    }
    operator bool() const { return on_; }
    void mirrorTo(std::uint8_t* byte) {
        byte_ = byte;
        setBit(byte_, Bit, on_);
    }

private:
    bool on_ = false;
    std::uint8_t* byte_ = nullptr;
};

template <class T, std::uint8_t Bit>
class MirroredPointer {
public:
    MirroredPointer() = default;
    MirroredPointer(const MirroredPointer& other) : p_(other.p_) {}
    MirroredPointer& operator=(const MirroredPointer& other) { return *this = other.p_; }
    MirroredPointer& operator=(T* p) {
        p_ = p;
        setBit(byte_, Bit, p != nullptr);
        if (ref_ != nullptr) *ref_ = p;
        return *this;
    }
    operator T*() const { return p_; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    void mirrorTo(std::uint8_t* byte, const void** ref = nullptr) {
        byte_ = byte;
        ref_ = ref;
        *this = p_;
    }

private:
    T* p_ = nullptr;
    std::uint8_t* byte_ = nullptr;
    const void** ref_ = nullptr;
};
}  // namespace detail

struct MapNode {
    // The flag bits of the search's arrays (path::DenseCells::Flag).
    static constexpr std::uint8_t kBlockedBit = 1, kBuildingBit = 2, kUnitBit = 4;

    int i = 0;  // column
    int j = 0;  // row
    detail::MirroredFlag<kBlockedBit> blocked;
    engine::Sprite* tile = nullptr;
    engine::Sprite* crater = nullptr;
    detail::MirroredPointer<tank::_BaseTank, kUnitBit> unit;  // at most one per cell
    std::vector<BuffConfig*> buffs;                           // terrain buffs, in the order added
    detail::MirroredPointer<build::_BuildSprite, kBuildingBit> building;

    // The tile's centre; (0, 0) without a tile.
    engine::Point getNodePosition() const;
};

class BaseMap : public engine::TouchDelegate {
public:
    // The map's events (posted object in brackets).
    static constexpr const char* BATTLE_START = "Map::BATTLE_START";  // the map
    static constexpr const char* BATTLE_PLAY = "Map::BATTLE_PLAY";    // the map
    static constexpr const char* BATTLE_PAUSE = "Map::BATTLE_PAUSE";  // the map
    // engine::Integer: 1 won, 2 lost
    static constexpr const char* BATTLE_STOP = "Map::BATTLE_STOP";
    // engine::Integer: the change of the side's hit points
    static constexpr const char* BATTLE_BLUE_DAMAGE = "Map::BATTLE_BLUE_DAMAGE";
    static constexpr const char* BATTLE_RED_DAMAGE = "Map::BATTLE_RED_DAMAGE";
    // engine::Integer: the change of the side's total maximum hit points
    static constexpr const char* BATTLE_BLUE_MAXHP = "Map::BATTLE_BLUE_MAXHP";
    static constexpr const char* BATTLE_RED_MAXHP = "Map::BATTLE_RED_MAXHP";
    // the unit that died
    static constexpr const char* BATTLE_DESTROY_TANK = "Map::BATTLE_DESTROY_TANK";
    // engine::Integer: the general's configuration id
    static constexpr const char* BATTLE_LAUNCH_BLUE_GENERAL = "Map::BATTLE_LAUNCH_BLUE_GENERAL";
    static constexpr const char* BATTLE_LAUNCH_RED_GENERAL = "Map::BATTLE_LAUNCH_RED_GENERAL";

    // The tiled map's content size, whatever its tiles.
    static constexpr float kMapWidth = 3976;
    static constexpr float kMapHeight = 2016;
    // A touch moves the map once it has gone further than this from its start.
    static constexpr int kDragSlop = 11;

    BaseMap();
    ~BaseMap() override;
    BaseMap(const BaseMap&) = delete;
    BaseMap& operator=(const BaseMap&) = delete;

    int getBattleType() const { return battleType_; }
    bool isPveBattle() const { return battleType_ == BattleType::Pve; }
    bool isPvpBattle() const { return battleType_ == BattleType::Pvp; }
    bool isGuideBattle() const { return battleType_ == BattleType::Guide; }
    bool isConquestBattle() const { return battleType_ == BattleType::Conquest; }
    bool isRobberyBattle() const { return battleType_ == BattleType::Robbery; }
    bool isHardBattle() const { return battleType_ == BattleType::Hard; }
    // Null when the battle's game id has no row; owned by the configuration.
    GameConfig* getGameConfig() const { return gameConfig_; }
    // The plan the battle is fought with (null: none); not owned.
    const BattlePlan* getBattlePlan() const { return plan_; }
    // What the battle reads of the game (battle_source.h), not owned; a map
    // keeps it across its battles. Null: BattleSource::none().
    void setSource(BattleSource* source) { source_ = source; }
    BattleSource& getSource() const { return source_ != nullptr ? *source_ : BattleSource::none(); }
    // The range of the tiled map's position while it is dragged.
    const engine::Rect& getDragBounds() const { return dragBounds_; }

    bool addEventListener(const std::string& name, engine::EngineObject* target,
                          engine::ObjectHandler handler);
    bool removeEventListener(const std::string& name, engine::EngineObject* target);
    void postNotification(const std::string& name, engine::EngineObject* object);

    // In cells, and in map units; zero without a tiled map.
    engine::Size getMapSize() const;
    engine::Size getTileSize() const;
    // The cell (i, j) under a point, clamped into the grid; (0, 0) without a
    // tiled map.
    engine::Point isoCoordsForPoint(const engine::Point& point) const;
    MapNode* nodeFromPoint(const engine::Point& point);
    engine::ObjectGroup* objectGroupNamed(const std::string& name) const;

    // The default drag: a touch claims when there is a map, and moves it
    // within the drag bounds once it has gone past the slop.
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;

    // Loads the tiled map, sets its content size and the drag bounds and adds
    // it to the parent; false (nothing else changed but the file name) when
    // the map does not load.
    virtual bool initMap(engine::Node* parent, const std::string& file);

    virtual float getScale() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool isPause() const = 0;
    virtual void surrender() = 0;
    virtual void reset() = 0;
    virtual void stop(int result) = 0;
    // 1 own units, 2 enemy units, anything else all units.
    virtual engine::Array* getTanks(int team) const = 0;
    // A copy of a unit beside it; nothing here.
    virtual void addConfuseTank(tank::_BaseTank* unit, int confuse, EffectData& data);

    virtual engine::TileLayer* getBasicLayer() const = 0;
    virtual engine::Node* getFogLayer() const = 0;
    virtual engine::Node* getTankLayer() const = 0;
    virtual engine::Node* getTrackLayer() const = 0;
    virtual engine::Node* getBulletLayer() const = 0;
    virtual engine::Node* getCraterLayer() const = 0;
    virtual engine::Node* getEffectLayer() const = 0;
    virtual engine::Node* getPlaneLayer() const = 0;
    virtual engine::Node* getBuildLayer() const = 0;
    virtual engine::Node* getPlaneTargetLayer() const = 0;

    // Null off the grid.
    virtual MapNode* getNode(int i, int j) = 0;
    // Only for indices made from a cell of the grid.
    virtual MapNode* getNode(unsigned index) = 0;
    virtual engine::TileMap* getTitleMap() const = 0;
    // What the path search reads of the grid; null when the map offers none.
    virtual const path::GridView* getGridView() const { return nullptr; }
    // The nodes of the units' path searches, reused from one to the next.
    ::NodeArena& getPathArena() { return *pathArena_; }
    // Shakes the view.
    virtual void shack() = 0;
    // The miss sign and a crater of the shooter's where the shot fell.
    virtual void miss(tank::_BaseTank* shooter, engine::Node* shot) = 0;

    // A new effect of data.id at the point, under its id's batch node in the
    // effect layer, not started (the caller binds its end and starts it);
    // null, with nothing added, when the effect cannot be made, the batch
    // picture is missing or there is no effect layer.
    bullet::Effect* addEffect(const EffectData& data, float x, float y);
    bullet::Effect* addEffect(const EffectData& data, const engine::Point& point);
    // Takes an effect placed by addEffect off its batch node, with clean-up.
    void removeEffect(bullet::Effect* effect);

protected:
    int battleType_ = BattleType::None;
    std::string mapFile_;
    engine::TileMap* tiledMap_ = nullptr;  // a child of the scene while set
    engine::Rect dragBounds_;
    engine::Point touchStart_;
    GameConfig* gameConfig_ = nullptr;
    const BattlePlan* plan_ = nullptr;
    BattleSource* source_ = nullptr;

private:
    engine::NotificationCenter* centre_;  // owned
    std::unique_ptr<::NodeArena> pathArena_;
};

}  // namespace battlefield
