// ui::window::prewar::PreTankSet: the map part of the battle preparation
// (window 14): the own and the enemy grid on a layer that slides between the
// two sides, the hint hand, and the tank list, formation and buff panels it
// makes on the window's layout. Made once by the window's init, bound at the
// window's entry and unbound at its exit.
//
// The edited side is the own side, except in the PvP defence editor (window
// type 5), whose plan (PvP plan 1) stands on the enemy side.
//
// The opening slide (showAgainst) shows the enemy side, waits 1 s, moves to
// the own side in 1 s and then gives the window its touches back.
#pragma once

#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/object.h"
#include "game/plan/plan.h"

namespace engine {
class ImageView;
class Node;
class Layout;
class Widget;
}  // namespace engine

namespace ui::window::prewar {

class BuffSet;
class LineupSet;
class PlanTank;
class ZhanQian;

class PreTankSet : public engine::EngineObject, private boost::noncopyable {
public:
    // The own side and the enemy side of "layer_map_info".
    static constexpr engine::Point kOwnSide{0, 0};
    static constexpr engine::Point kEnemySide{-760, -385};
    static constexpr engine::Point kDustbin{40, 160};
    static constexpr engine::Point kDefenceDustbin{1810, 470};
    static constexpr engine::Point kHandStart{100, -45};
    static constexpr engine::Point kHandEnd{40, -80};

    // Null when the layout lacks a widget the panel needs.
    static PreTankSet* create(engine::Layout* root);
    ~PreTankSet() override;

    void bind(ZhanQian* window);
    void unBind();
    // Reads the plans again and redraws; with a bound window, the own view.
    void updateShow(bool unused);

    // The edited side's tank sets: the enemy side's for window type 5.
    const std::vector<game::plan::PlanTankSet>& getTankInfoList() const;

    void showAgainst();
    void showAgainstEnd();
    bool isActing() const { return acting_; }
    void showEnemyTankIcon(bool visible);
    void showHand(bool visible);
    void stopHandAnimation();
    bool isTankListFull() const;
    bool isTankLeft() const;
    // The tutorial's next drag target; the grid's drag steps draw it.
    void addGuideTargetSign() {}

    PlanTank* getPlanTank() const { return planTank_.get(); }
    LineupSet* getLineupSet() const { return lineupSet_.get(); }
    BuffSet* getBuffSet() const { return buffSet_.get(); }
    engine::Widget* getMapInfoLayer() const { return mapInfo_; }
    engine::ImageView* getHintTitle() const { return hintTitle_; }
    engine::ImageView* getHintHand() const { return hintHand_; }

private:
    PreTankSet() = default;
    void updateMapShow();
    void handFadeIn();
    void onHandMoveEnd();
    void handFadeOut();
    void showSide(bool own);

    ZhanQian* window_ = nullptr;  // borrowed while bound
    int winType_ = 0;
    int gameId_ = -1;
    bool acting_ = false;
    engine::ImageView* mapImage_ = nullptr;  // widgets in the window's tree
    engine::Widget* mapInfo_ = nullptr;
    engine::Widget* dustbin_ = nullptr;
    engine::Widget* ownGrid_ = nullptr;
    engine::Widget* enemyGrid_ = nullptr;
    engine::ImageView* hintTitle_ = nullptr;  // made here, in ownGrid_'s tree
    engine::ImageView* hintHand_ = nullptr;
    std::vector<engine::Node*> enemySigns_;
    engine::Retained<PlanTank> planTank_;
    engine::Retained<LineupSet> lineupSet_;
    engine::Retained<BuffSet> buffSet_;
    std::vector<game::plan::PlanTankSet> ownSets_;
    std::vector<game::plan::PlanTankSet> enemySets_;
};

}  // namespace ui::window::prewar
