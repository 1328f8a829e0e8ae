// _AirCraft: the earlier air strike, a fixed pattern of planes around the
// target cell. With a the skill's area width and (i, j) the target cell it
// sends a planes, aimed at (i - a, j - a), (i, j), (i - a, j + a), (i - a, j),
// (i + a, j), (i + a/2 + 1, j - a), (i + a/2 + 1, j + a) and (i, j) for every
// plane beyond the seventh. Every 1/24 s each plane moves by (plane speed,
// -plane speed); 1 s after the start each plane drops its bomb, which falls
// onto its cell in 2 + 0.4 k s (k the plane's place), hits that cell and
// sets off three explosions about it, a little apart.
//
// The planes leave once they have flown the path; the strike ends when they
// are out and its last bomb's explosions have gone off, so that every bomb
// lands. The skill's aiming sound plays once and its cast sound loops while
// the strike lasts. The clock stands still while the battle is paused.
//
// Nothing in the battle makes one; it is made and started like _AirCraftNew.
// Engine thread only.
#pragma once

#include <vector>

#include "battlefield/skill/air_strike.h"

namespace battlefield::skill {

class _AirCraft : public AirStrike {
public:
    static constexpr float kStep = 1.0f / 24;
    static constexpr float kReleaseTime = 1.0f;
    static constexpr float kFallTime = 2.0f;
    static constexpr float kFallTimeStep = 0.4f;  // more for each later plane
    static constexpr int kExplosionsPerBomb = 3;
    // The explosions of a bomb go off within this many seconds of its landing.
    static constexpr int kExplosionSpreadCentiseconds = 30;

    _AirCraft(BaseMap* map, MapNode* target, int side, GeneralSet* general, engine::Node* pointer);
    ~_AirCraft() override;

    void start();
    void onUpdate(float dt) override;
    // Plane k's cell; null outside the map.
    MapNode* getPlanDestNode(int k);
    void onBombMoveEnd(engine::Node* bomb);
    void clearAll() override;

    // The distance every plane has flown, in points.
    float getFlown() const { return flown_; }
    bool isReleased() const { return released_; }
    size_t getPendingExplosions() const { return pending_.size(); }
    // Explosions gone off so far.
    int getExplosions() const { return explosions_; }

private:
    struct Flight {
        engine::Node* plane;  // held by the planes until they are out
        MapNode* cell;
        int k;
        engine::Point at;  // where the plane is
    };
    struct Explosion {
        engine::Point at;
        float wait;
    };
    void releaseBombs();
    void planesOut();

    std::vector<Flight> flights_;
    std::vector<Explosion> pending_;
    float speed_ = 0;
    float flown_ = 0;
    float clock_ = 0;
    int explosions_ = 0;
    bool released_ = false;
    bool out_ = false;
};

}  // namespace battlefield::skill
