// BuffManager: what the terrain does to units. At a battle's start it reads
// the map's terrain objects (object group "buff") into the cells they cover:
// a list of buff rows per cell, and the blocked flag. It keeps the area
// buffs commanders lay on rectangles of cells, counts them down each frame
// and ends them with their end animation. It computes a unit's terrain set
// (basic properties changed by its cell's buffs) and special-terrain set
// (the area buffs over its cell) when the unit takes a cell or an area
// buff starts or ends, and it deals the ticks of the units' interval buffs.
//
// Terrain objects are outside input: an "id" piece that does not parse is
// skipped (it never reads as 0, which blocks); a rectangle off the grid
// changes no cell, and one past its edge only the cells that exist.
//
// Per entry of a buff row (code, base, step, percent flag), with share =
// 100 - the unit's basic terrain defence (26) when the row is reduced by
// defence, else 100: code 6 (opacity) is set to the base, a percent entry
// adds basic x base / 100 x share / 100, any other base x share / 100.
// Rows are applied from the last to the first, so of two rows setting the
// opacity the earlier wins; without one the opacity is 255.
//
// A singleton of the registry, driven by the battle scene (initialize,
// tickTerrarinBuff, cleanup). Engine thread only.
#pragma once

#include <boost/noncopyable.hpp>
#include <vector>

#include "engine/base/object.h"
#include "utils/singleton.h"

struct BuffConfig;
struct EffectData;
struct GeneralSet;

namespace engine {
class Node;
}

namespace battlefield {
class BaseMap;
struct MapNode;
namespace bullet {
class Effect;
}
namespace tank {
class _BaseTank;
}
}  // namespace battlefield

namespace battlefield::buff {

struct BattleBuff;

// One running area buff.
struct TerrarinBuff {
    int id = 0;
    int spare = 0;
    int side = 0;  // the team whose units it affects
    BuffConfig* config = nullptr;
    double remaining = 0;  // seconds
    int i0 = 0, j0 = 0;    // top-left cell
    int i1 = 0, j1 = 0;    // bottom-right cell, inclusive
    // The start animation; its user data chains start -> loop -> end -> start.
    bullet::Effect* startEffect = nullptr;

    bool covers(int i, int j) const { return i >= i0 && i <= i1 && j >= j0 && j <= j1; }
};

class BuffManager : public engine::EngineObject,
                    public utils::Singleton::Of<BuffManager>,
                    private boost::noncopyable {
    friend class utils::Singleton::Of<BuffManager>;
    BuffManager() = default;

public:
    // The area buff kind of the buff table.
    static constexpr int kAreaBuffKind = 3;
    // The skill kind that holds its area buff's row itself.
    static constexpr int kOwnBuffSkillKind = 18;

    ~BuffManager() override;

    void initialize(BaseMap* map);
    void cleanup();
    void tickTerrarinBuff(float dt);

    // The unit's terrain set into props, then its special-terrain set, then
    // its buff icons.
    void dealTerrarinBuff(tank::_BaseTank* unit, std::vector<float>& props);
    void dealSpecialTerrarinBuff(tank::_BaseTank* unit);
    void checkSpecialTerrarinBuff(TerrarinBuff* buff);
    // A commander's area buff at its area's top-left cell; area is the aimed
    // pointer node (its child of tag 1 places the animations). Null when the
    // skill's row is missing or not an area buff.
    TerrarinBuff* addTerrarinBuff(GeneralSet* general, engine::Node* area);
    // Ends the buff (out of the running list or not) and deletes it.
    void removeTerrarinBuff(TerrarinBuff* buff);
    // Count 1 fills second, count 2 first then second, from the cell's
    // terrain buffs with a unit effect, newest first.
    void getTerrarinBuffEffect(int count, MapNode* cell, const EffectData** first,
                               const EffectData** second);
    // One tick of an interval buff: its hit-point entries, split over the
    // row's tick count (0 or below: nothing), reduced by the unit's defence
    // against commanders when the row says so and a commander cast it.
    void dealIntervl(tank::_BaseTank* unit, BattleBuff* buff);

    void effectStartCallback(engine::Node* node);
    void effectEndCallback(engine::Node* node);

    BaseMap* getMap() const { return map_; }
    const std::vector<TerrarinBuff*>& getTerrarinBuffs() const { return buffs_; }

private:
    // The cells of the map's object group "buff".
    void readTerrain();
    // The per-entry rule of the banner over one row.
    static void applyRow(const BuffConfig& row, const std::vector<float>& basic,
                         std::vector<float>& props, bool& opacitySet);
    void removeEffect(bullet::Effect* effect);

    BaseMap* map_ = nullptr;
    std::vector<TerrarinBuff*> buffs_;  // owned, in the order laid
    int lastId_ = 0;
};

}  // namespace battlefield::buff
