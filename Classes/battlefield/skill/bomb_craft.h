// _BombCraft: a commander's bombardment (skill kind 14). Shells fall one
// after another, 0.3 s apart, from 1 s after the cast; each lands on a cell
// of the aimed area and hits the whole area. When the last explosion ends
// it leaves the commander's terrain buff at the aimed point if the skill has
// a buff chance.
//
// Made and started by the commanders like the air strike; it registers with
// the scene (addBombCraft), which calls clearAll when the battle stops.
// clearAll is idempotent, and the pointer is removed once. Its delays run on
// a timer node in the plane layer, paused with the battle.
//
// Engine thread only.
#pragma once

#include <vector>

#include "battlefield/damage_manager.h"
#include "engine/base/object.h"
#include "engine/base/values.h"

struct BulletConfig;
struct GeneralSet;

namespace engine {
class Node;
}

namespace battlefield {
class BaseMap;
class _BattleMap;
struct MapNode;
}  // namespace battlefield

namespace battlefield::skill {

class _BombCraft : public engine::EngineObject {
public:
    static constexpr float kFirstShell = 1.0f;
    static constexpr float kShellInterval = 0.3f;

    _BombCraft(BaseMap* map, MapNode* target, int side, GeneralSet* general, engine::Node* pointer);
    ~_BombCraft() override;

    void start();
    void startBomb();
    // The next shell's cell: the cell under the pointer for a single shell,
    // else a random cell of the area other than the previous one (the one
    // cell again when the area has one).
    MapNode* getBombDestNode();
    void startDamageByStep();
    void effectCallBack(engine::Node* effect);
    void testTargetCallBack(engine::Node* node);
    void clearAll();
    void onBattlePause(engine::EngineObject* map);

    int getShellCount() const { return shellCount_; }
    int getFired() const { return fired_; }
    engine::Node* getTimer() const { return timer_.get(); }
    engine::Array* getEffects() const { return effects_.get(); }
    const std::vector<MapNode*>& getCells() const { return cells_; }

private:
    void finish();
    // Every shell fired and every explosion over: the bombardment ends.
    void endTest();

    _BattleMap* map_;
    engine::Retained<engine::Node> pointer_;
    GeneralSet* general_;
    MapNode* current_ = nullptr;
    std::vector<MapNode*> cells_;
    const BulletConfig* bullet_ = nullptr;
    engine::Retained<engine::Node> timer_;
    engine::Retained<engine::Array> effects_;
    DamageManager::DamageNeed need_;
    int shellCount_ = 0;
    int fired_ = 0;
    bool listening_ = false;
};

}  // namespace battlefield::skill
