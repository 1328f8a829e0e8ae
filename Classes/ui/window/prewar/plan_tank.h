// ui::window::prewar::PlanTank: the list of the player's tanks in the battle
// preparation (window 14), made by the tank grid panel on the window's
// layout and bound with it. It answers the window's two questions before a
// battle: whether the plan is full ("TankSetMax" tanks) and whether a roster
// tank could still be placed.
//
// The roster is read at each fill (updateTankListShow); the list keeps the
// tank configuration ids of that fill, not the roster's records.
#pragma once

#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/object.h"

namespace engine {
class Layout;
}  // namespace engine

namespace ui::window::prewar {

class PreTankSet;
class ZhanQian;

class PlanTank : public engine::EngineObject, private boost::noncopyable {
public:
    static PlanTank* create(engine::Layout* root);

    void bind(ZhanQian* window, PreTankSet* grid);
    void unBind();
    // True: the roster's tanks again; false: none.
    void updateTankListShow(bool show);

    // How many more copies of the tank the plan may take (0 or less: none):
    // its per-plan maximum less the copies placed, 0 when the formation has
    // no slot of its type left. captainOver: the tank's command cost would
    // take the placed tanks over the window's maximum.
    int checkTankFull(int tankId, bool& captainOver) const;
    // Something is placed and at least "TankSetMax" tanks are.
    bool checkListFull() const;
    // A roster tank of the list has a copy left.
    bool isTankLeft() const;

    const std::vector<int>& listedTanks() const { return tanks_; }

private:
    PlanTank() = default;

    ZhanQian* window_ = nullptr;  // borrowed while bound
    PreTankSet* grid_ = nullptr;
    int winType_ = 0;
    std::vector<int> tanks_;  // TankConfig ids, in roster order
};

}  // namespace ui::window::prewar
