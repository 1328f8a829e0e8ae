// ui::window::prewar::PreTankSet: the map part of the battle preparation
// (window 14): the own and the enemy grid of 20 isometric cells each on a
// layer that slides between the two sides, the hint hand, and the tank
// list, formation and buff panels it makes on the window's layout. Made
// once by the window's init, bound at the window's entry and unbound at its
// exit.
//
// The edited side is the own side, except in the PvP defence editor (window
// type 5), whose plan (PvP plan 1) stands on the enemy side. Every change of
// the edited side (a drop that moved a tank, a placement from the list, a
// removal, a clear, the repair of the own side at entry) is saved at once:
// the plan is stored, written and sent to the game server.
//
// Cells come from the server and the tables: a cell outside 0-19, or one a
// set before it already holds, is moved to a free cell of the tank's type
// when the side is drawn (none free: not placed, cell -1). A tank without
// configuration keeps its set with no picture and cannot be dragged.
//
// The panels keep tank configuration ids, never roster records. The opening
// slide (showAgainst) shows the enemy side, waits 1 s, moves to the own side
// in 1 s and then gives the window its touches back.
#pragma once

#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/object.h"
#include "game/plan/plan.h"

struct GuideConfig;
struct LineupConfig;

namespace engine {
class ImageView;
class Node;
class Layout;
class Widget;
enum class TouchEventType;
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
    // A pan left of this shows the enemy view.
    static constexpr float kEnemyViewX = -570;
    // Diamond cells: a point is inside when |dy -+ dx / 2| < kCellHalfHeight.
    static constexpr float kCellHalfHeight = 55;
    static constexpr int kTankZ = 10;
    static constexpr int kDragZ = 100;
    static constexpr int kDragOpacity = 150;
    static constexpr int kEnemySignZ = 11;
    static constexpr int kGuideSignTag = 500;
    static constexpr int kGuideDragStep = 1;
    static constexpr int kClearButton = 12;

    // Null when the layout lacks a widget the panel needs.
    static PreTankSet* create(engine::Layout* root);
    ~PreTankSet() override;

    void bind(ZhanQian* window);
    void unBind();
    // Reads the plans again and redraws; with a bound window, the own view.
    void updateShow(bool unused);

    // The edited side's tank sets: the enemy side's for window type 5.
    const std::vector<game::plan::PlanTankSet>& getTankInfoList() const;
    const std::vector<game::plan::PlanTankSet>& getOwnSets() const { return ownSets_; }
    const std::vector<game::plan::PlanTankSet>& getEnemySets() const { return enemySets_; }
    // The pictures, index as the sets; null for a tank without configuration.
    const std::vector<engine::Node*>& getOwnSprites() const { return ownSprites_; }
    const std::vector<engine::Node*>& getEnemySprites() const { return enemySprites_; }
    const std::vector<engine::Node*>& getEnemySigns() const { return enemySigns_; }

    // Grid geometry, in the grid image's coordinates of that side.
    int getPosIndex(engine::Point point, bool ownSide) const;
    int getCellTankIdx(int cell, bool ownSide) const;
    int touchTankIdx(engine::Point point, bool ownSide) const;
    bool checkGridHasTank(int cell, bool ownSide) const;
    int getOneEmptyPosIdx(bool ownSide) const;
    // With a formation, the first of its free slots of the type; -1 when none.
    int getOneEmptyPosIdxWithType(int tankType, bool ownSide) const;
    // With a formation only its cells are allowed, each for its type.
    bool checkLineupGridVisable(int tankType, int cell) const;
    engine::Point getGridPosition(int cell, bool ownSide) const;
    engine::Point convertGridPosToWorld(engine::Point point, bool ownSide) const;

    // A tank from the list on `cell` of the edited side, saved.
    void addTank(int cell, int tankId);
    // Without saving; the caller saves.
    void removeTank(int index);
    // Empties the edited side and saves.
    void removeAllTanks();
    void clearTankCallBack(bool yes);

    void showAgainst();
    void showAgainstEnd();
    bool isActing() const { return acting_; }
    void showEnemyTankIcon(bool visible);
    void showHand(bool visible);
    void stopHandAnimation();
    bool isTankListFull() const;
    bool isTankLeft() const;
    // The tutorial's next drag target on the own grid, with the overlay's hand.
    void addGuideTargetSign();

    bool isDragging() const { return dragging_; }
    int getDragIndex() const { return dragIndex_; }

    PlanTank* getPlanTank() const { return planTank_.get(); }
    LineupSet* getLineupSet() const { return lineupSet_.get(); }
    BuffSet* getBuffSet() const { return buffSet_.get(); }
    engine::Widget* getMapInfoLayer() const { return mapInfo_; }
    engine::Widget* getDustbin() const { return dustbin_; }
    engine::Widget* getGrid(bool ownSide) const { return ownSide ? ownGrid_ : enemyGrid_; }
    engine::ImageView* getHintTitle() const { return hintTitle_; }
    engine::ImageView* getHintHand() const { return hintHand_; }

private:
    PreTankSet() = default;
    bool editsOwnSide() const;
    std::vector<game::plan::PlanTankSet>& editedSets();
    std::vector<engine::Node*>& editedSprites();
    const LineupConfig* formation() const;
    engine::Widget* cellWidget(int cell, bool ownSide) const;
    engine::Node* makePicture(int tankId, bool enemyFacing) const;

    void updateMapShow();
    void updateSelfTank();
    void updateAgainstTank();
    void clearTanks();
    void clearTanksAgainst();
    void save();

    void updateLineupSign();
    void blinkLineupSign(bool on);
    void clearLineupSign();

    void onTouchMap(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchClear(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchBegin(engine::Point world);
    void onTouchMoved(engine::Point world);
    void onTouchEnded(engine::Point world);
    void onTouchCancel();
    // The dragged set back on its origin cell; the drag ends.
    void putBack();
    void endDrag();
    bool dustbinContains(engine::Point world) const;

    // The current tutorial step when it is a drag step of this window.
    GuideConfig* dragStep() const;
    bool onGuideTouchBegin(int cell);
    bool onGuideMoveTank(engine::Point world);
    void removeGuideSign();

    void handFadeIn();
    void onHandMoveEnd();
    void handFadeOut();
    void showSide(bool own);

    ZhanQian* window_ = nullptr;  // borrowed while bound
    int winType_ = 0;
    int gameId_ = -1;
    bool acting_ = false;
    engine::ImageView* mapImage_ = nullptr;  // widgets in the window's tree
    engine::Widget* mapLayer_ = nullptr;
    engine::Widget* mapInfo_ = nullptr;
    engine::Widget* dustbin_ = nullptr;
    engine::Widget* ownGrid_ = nullptr;
    engine::Widget* enemyGrid_ = nullptr;
    std::vector<engine::Widget*> ownCells_;
    std::vector<engine::Widget*> enemyCells_;
    engine::ImageView* hintTitle_ = nullptr;  // made here, in ownGrid_'s tree
    engine::ImageView* hintHand_ = nullptr;
    // Pictures and signs in the grids' trees while listed.
    std::vector<engine::Node*> ownSprites_;
    std::vector<engine::Node*> enemySprites_;
    std::vector<engine::Node*> enemySigns_;
    engine::Retained<PlanTank> planTank_;
    engine::Retained<LineupSet> lineupSet_;
    engine::Retained<BuffSet> buffSet_;
    std::vector<game::plan::PlanTankSet> ownSets_;
    std::vector<game::plan::PlanTankSet> enemySets_;

    bool dragging_ = false;
    int dragIndex_ = -1;
    int dragOriginCell_ = -1;
    engine::Point panTouchStart_;
    engine::Point panLayerStart_;
};

}  // namespace ui::window::prewar
