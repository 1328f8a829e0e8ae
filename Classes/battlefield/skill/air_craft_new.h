// _AirCraftNew: a commander's air strike (skill kind 4). One plane per row
// of the aimed area crosses the map and drops a bomb on every second cell of
// its row; the damage then sweeps the area column by column, from the first
// bomb's landing, one column per interval.
//
// Made by the commanders with the map, the side's target cell, the side, the
// commander's entry and the aiming pointer, and started at once: it registers
// with the scene (addPlane), which calls clearAll when the battle stops.
// clearAll is idempotent, and the pointer is removed once.
//
// Its clock (onUpdate every 0.016 s) stands still while the battle is
// paused, and so do its planes and bombs. Engine thread only.
#pragma once

#include "battlefield/skill/air_strike.h"

namespace battlefield::skill {

class _AirCraftNew : public AirStrike {
public:
    static constexpr float kStep = 0.016f;

    _AirCraftNew(BaseMap* map, MapNode* target, int side, GeneralSet* general,
                 engine::Node* pointer);
    ~_AirCraftNew() override;

    void start();
    void onUpdate(float dt) override;
    void createPlan(int row);
    MapNode* getPlanDestNode(int row);
    void onBombMoveEnd(engine::Node* bomb);
    void effectCallBack(engine::Node* effect);
    void startDamageByStep();

    // Seconds; -1 while unset.
    float getFirstBombWait() const { return firstWait_; }
    float getColumnInterval() const { return interval_; }
    float getTimeLeft() const { return timeLeft_; }
    int getStep() const { return step_; }
    bool isStepping() const { return stepping_; }

private:
    bool stepping_ = false;
    int step_ = 0;
    int x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
    float firstWait_ = -1;
    float interval_ = -1;
    float timer_ = 0;
    float timeLeft_ = -1;
    // The landings of a plane's first two bombs while the interval is unset.
    float landing_[2] = {0, 0};
};

}  // namespace battlefield::skill
