// The tank grid of the battle preparation (14): the strict diamond hit test,
// drags, swaps and the dustbin, the formation's cells and their blinking
// signs, the repair of server cells at entry, the sliding layer and its pan,
// clearing a side, and the tutorial's drag steps. Every save is read back as
// the plan frame the scripted server decoded.
#include "ui/window/prewar/pre_tank_set.h"

#include "tank_panels_fixture.h"

#include "engine/ui/layout.h"
#include "ui/window/xin_shou_yin_dao.h"
#include "utils/config/stage_tables.h"
#include "utils/config/text_tables.h"

namespace tank_panels {
namespace {

using Sets = std::vector<game::plan::PlanTankSet>;
using Placed = std::vector<std::pair<int, int>>;

// Works the tank grid by touch and checks four things against each other: the sets that hold each
// tank's cell, the sprites at the same index, the list's counts, and the plan frames the scripted
// server decoded. A test stores a plan first and opens the window after, since cells are read and
// repaired at opening. Touches are then dragged between cell centres. Most results come down to
// one question, whether a drop saves once or not at all. Tutorial steps and the sliding map change
// which touches the grid accepts.
class PreTankSetTest : public TankPanelsTest {
protected:
    // An ASSERT leaves only the function it stands in, so both calls are wrapped; otherwise a
    // failed login would let the test body run on.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TankPanelsTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(logIn());
    }
    engine::Node* sign(int n) { return grid()->getGrid(true)->getChildByTag(n); }
    // Three answers in one number: -1 when the cell has no sign, 0 when the sign stands still, and
    // the count of running actions while it blinks.
    int blinking(int c) {
        engine::Widget* w = static_cast<engine::Widget*>(
            grid()->getGrid(true)->getChildByName("grid_" + std::to_string(c)));
        engine::Node* mark = w ? w->getChildByName("img_sign") : nullptr;
        return mark ? static_cast<int>(mark->getNumberOfRunningActions()) : -1;
    }
    // Closes the window once its exit save has reached the server.
    void closeSaved() {
        // Waits for the frame and drops the count. Left pending, the exit save could be counted in
        // the next measurement.
        plansSentBy([&] { s.windows->close(WindowId::ZhanQian); });
    }
    void startTutorial(int step) {
        // The step number is set before the guide starts, so that it starts at this step.
        game::Game::getInstance()->setGuide(step);
        game::guide::GuideManager::getInstance()->startGuid();
    }
};

TEST_F(PreTankSetTest, APointIsInACellOnlyStrictlyInsideItsDiamond) {
    plan({});
    open();
    // Cell 6 lies in the middle of others, so the offsets below measure its diamond, 110 wide and
    // 55 high from the centre.
    const engine::Point c = grid()->getGridPosition(6, true);  // (330, 250)
    struct Case {
        const char* name;
        engine::Point offset;
        int cell;
    };
    // A point is inside when |dx| / 110 + |dy| / 55 is below 1. For (54, 27) that is 0.49 + 0.49 =
    // 0.98, inside; (55, 27.5) gives exactly 1 and belongs to no cell. The strict limit keeps a
    // point on a shared edge from matching two cells.
    const std::vector<Case> cases = {
        {"centre", {0, 0}, 6},
        {"just inside the right corner", {109, 0}, 6},
        {"on the right corner", {110, 0}, -1},
        {"just inside the top corner", {0, 54}, 6},
        {"on the top corner", {0, 55}, -1},
        {"on the upper right edge", {55, 27.5f}, -1},
        {"just inside the upper right edge", {54, 27}, 6},
        {"on the lower left edge", {-55, -27.5f}, -1},
        {"beside every diamond", {-400, -300}, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(grid()->getPosIndex(c + k.offset, true), k.cell);
    }
    // A number that is no cell, such as 20 or -1, gives the zero point. The tests of tanks without
    // a cell rely on this.
    EXPECT_EQ(grid()->getGridPosition(20, true).x, 0);
    EXPECT_EQ(grid()->getGridPosition(-1, false).y, 0);
}

TEST_F(PreTankSetTest, ADragSwapsTwoTanksAndSavesOnce) {
    plan({{kTank, 0, 0}, {kGun, 5, 0}});
    open();
    EXPECT_EQ(plansSentBy([&] { drag(cell(0), cell(5)); }), 1u);
    // The sets keep their order and only exchange cell numbers, so index 0 is still kTank, now on
    // cell 5.
    EXPECT_EQ(cells(grid()->getOwnSets()), (std::vector<int>{5, 0}));
    EXPECT_EQ(placed(sentPlans().back()), (Placed{{kTank, 5}, {kGun, 0}}));
    // The frame carries the power of the plan as saved, so the power must be worked out from the
    // updated plan.
    EXPECT_EQ(sentPlans().back().power, plans()->getPlanPower(plans()->getPlan(1, true)));
    engine::Node* picture = grid()->getOwnSprites()[0];
    // Sprites share the index of the sets. Position, depth and opacity are all checked because a
    // drag changes each of them and the drop must restore them.
    EXPECT_EQ(picture->getPosition().x, grid()->getGridPosition(5, true).x);
    EXPECT_EQ(picture->getZOrder(), PreTankSet::kTankZ);
    EXPECT_EQ(picture->getOpacity(), 255);
    EXPECT_EQ(grid()->getOwnSprites()[1]->getPosition().y, grid()->getGridPosition(0, true).y);

    // Back on its own cell: nothing moved, and still saved.
    EXPECT_EQ(plansSentBy([&] { drag(cell(0), cell(0) + engine::Point{10, 5}); }), 1u);
    EXPECT_EQ(placed(sentPlans().back()), (Placed{{kTank, 5}, {kGun, 0}}));
}

TEST_F(PreTankSetTest, TheDragShowsThePictureAboveAndHalfSeen) {
    plan({{kTank, 0, 0}});
    open();
    // The touch is left down after the move, to look at the state in the middle of a drag that a
    // complete drag would hide.
    s.h.touch().down(cell(0));
    s.h.touch().move(cell(0) + engine::Point{30, 20});
    engine::Node* picture = grid()->getOwnSprites()[0];
    EXPECT_TRUE(grid()->isDragging());
    // Giving up the cell during the drag means the tank does not block its own return. The old
    // cell must be remembered elsewhere, as the cancel below shows.
    EXPECT_EQ(grid()->getOwnSets()[0].cell, -1) << "a dragged tank holds no cell";
    EXPECT_EQ(picture->getZOrder(), PreTankSet::kDragZ);
    EXPECT_EQ(picture->getOpacity(), PreTankSet::kDragOpacity);
    // A cancel ends the drag without a drop: cell and opacity return to what they were before the
    // touch.
    s.h.touch().cancel();
    EXPECT_FALSE(grid()->isDragging());
    EXPECT_EQ(grid()->getOwnSets()[0].cell, 0);
    EXPECT_EQ(picture->getOpacity(), 255);
}

TEST_F(PreTankSetTest, ATouchThatFindsAnEarlierDragUnderWayPutsThatTankBackFirst) {
    plan({{kTank, 0, 0}, {kGun, 5, 0}});
    open();
    s.h.touch().down(cell(0));
    s.h.touch().move(cell(7));
    // The map is off the stage when the finger lifts: that drag never ends.
    engine::Widget* map = widget("img_bg/layer_map");
    // Holds a reference while the map has no parent; without it the removal could destroy the map
    // that is added back below.
    engine::Retained<engine::Widget> hold(map);
    engine::Node* parent = map->getParent();
    map->removeFromParentAndCleanup(false);
    s.h.touch().up(cell(7));
    parent->addChild(map);
    // Guards the setup: if the lost release had ended the drag, the rest of the test would prove
    // nothing.
    ASSERT_TRUE(grid()->isDragging());

    s.h.touch().down(cell(5));
    EXPECT_EQ(grid()->getOwnSets()[0].cell, 0) << "put back first";
    EXPECT_EQ(grid()->getOwnSprites()[0]->getPosition().x, grid()->getGridPosition(0, true).x);
    EXPECT_EQ(grid()->getOwnSprites()[0]->getOpacity(), 255);
    EXPECT_EQ(grid()->getDragIndex(), 1) << "the new touch drags its own tank";
    // One frame for both drags. kTank is back on cell 0, not on cell 7 where the lost drag had
    // carried it, and only the gun moved.
    EXPECT_EQ(plansSentBy([&] { s.h.touch().up(cell(6)); }), 1u);
    EXPECT_EQ(placed(sentPlans().back()), (Placed{{kTank, 0}, {kGun, 6}}));
}

TEST_F(PreTankSetTest, TheDustbinRemovesAndADropBesideItPutsTheTankBack) {
    plan({{kTank, 0, 0}, {kGun, 5, 0}});
    open();
    // The list makes one button per tick, so time must pass before its button can be looked up.
    s.h.advance(0.2);
    ASSERT_NE(button(kTank), nullptr);
    auto* count = static_cast<engine::Text*>(button(kTank)->getChildByTag(PlanTank::kCountTag));
    EXPECT_EQ(count->getStringValue(), "x1");

    // 47 to the right of the dustbin's centre is just outside it. This drop is no move at all and
    // sends nothing, unlike a drop on the tank's own cell, which saves.
    const engine::Point beside = dustbin() + engine::Point{47, 0};
    EXPECT_EQ(plansSentBy([&] { drag(cell(0), beside); }), 0u);
    EXPECT_EQ(cells(grid()->getOwnSets()), (std::vector<int>{0, 5}));

    s.h.touch().down(cell(0));
    s.h.touch().move(dustbin());
    // The scale is read before the release, since the release sets it back to 1.
    EXPECT_FLOAT_EQ(grid()->getDustbin()->getScale(), 1.1f) << "the dustbin grows under a tank";
    EXPECT_EQ(plansSentBy([&] { s.h.touch().up(dustbin()); }), 1u);
    EXPECT_FLOAT_EQ(grid()->getDustbin()->getScale(), 1.0f);
    EXPECT_EQ(placed(sentPlans().back()), (Placed{{kGun, 5}}));
    EXPECT_EQ(grid()->getOwnSprites().size(), 1u);
    // The label was fetched before the drop, so the list has to update its existing button when
    // the grid changes.
    EXPECT_EQ(count->getStringValue(), "x2") << "the list's counts follow";
}

TEST_F(PreTankSetTest, AFormationRefusesOtherCellsWhileItsSignsOfTheTypeBlink) {
    plan({{kTank, 0, 0}}, kLineup);
    open();
    // Signs on the formation's cells only.
    EXPECT_EQ(blinking(0), 0);
    EXPECT_EQ(blinking(5), 0);
    // Cell 6 has no slot in this formation, so it carries no sign; -1 sets that apart from a sign
    // at rest.
    EXPECT_EQ(blinking(6), -1);

    s.h.touch().down(cell(0));
    // kTank is type 1, so the signs on cells 0 and 1 blink. Cell 0 counts although the tank came
    // from there, and cell 5, a type-2 slot, stays still.
    s.h.touch().move(cell(5));
    EXPECT_EQ(blinking(0), 1);
    EXPECT_EQ(blinking(1), 1);
    EXPECT_EQ(blinking(5), 0) << "another type's sign";
    size_t sent = plansSentBy([&] { s.h.touch().up(cell(5)); });
    EXPECT_EQ(sent, 0u);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"\"text of LineupGridDisable\""}));
    EXPECT_EQ(cells(grid()->getOwnSets()), (std::vector<int>{0}));
    // A refused drop must stop the blinking as well, or the signs would run on with no drag under
    // way.
    EXPECT_EQ(blinking(0), 0);
    EXPECT_EQ(blinking(1), 0);

    // A cell without a slot is refused too; the type's own slot is taken.
    EXPECT_EQ(plansSentBy([&] { drag(cell(0), cell(7)); }), 0u);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"\"text of LineupGridDisable\""}));
    // Cell 1 is the other type-1 slot and free, so the same tank that was refused twice is now
    // taken and saved.
    EXPECT_EQ(plansSentBy([&] { drag(cell(0), cell(1)); }), 1u);
    EXPECT_EQ(placed(sentPlans().back()), (Placed{{kTank, 1}}));
    // A drag that ends in the dustbin stops the blinking too.
    drag(cell(1), dustbin());
    EXPECT_TRUE(grid()->getOwnSets().empty());
    EXPECT_EQ(blinking(0), 0);
    EXPECT_EQ(blinking(1), 0);
}

TEST_F(PreTankSetTest, DoubledAndOutOfRangeOwnCellsAreRepairedAndSavedOnceAtEntry) {
    plan({{kTank, 3, 0}, {kGun, 3, 0}, {kArtillery, 25, 0}, {kNoRow, 40, 0}});
    // Opening is itself the measured action, because the repair and its save happen during it.
    size_t sent = plansSentBy([&] { open(); });
    EXPECT_EQ(sent, 1u);
    // The first on a cell keeps it; the others take the lowest free cells; a
    // tank without configuration keeps its set and has no picture.
    EXPECT_EQ(cells(grid()->getOwnSets()), (std::vector<int>{3, 0, 1, 40}));
    // kTank keeps cell 3, the gun doubled on it takes 0, and the artillery from 25 takes 1. kNoRow
    // stays on 40 even though that is out of range: it is neither moved nor dropped from the saved
    // plan.
    EXPECT_EQ(placed(sentPlans().back()),
              (Placed{{kTank, 3}, {kGun, 0}, {kArtillery, 1}, {kNoRow, 40}}));
    // A null sprite fills the place, which keeps sprites and sets on the same index. Code that
    // walks the sprites must expect it.
    EXPECT_EQ(grid()->getOwnSprites()[3], nullptr);
    closeSaved();

    // Distinct cells: nothing to save.
    plan({{kTank, 3, 0}, {kGun, 4, 0}});
    EXPECT_EQ(plansSentBy([&] { open(); }), 0u);
}

TEST_F(PreTankSetTest, ARepairWithAFormationUsesTheTypesFreeSlotOrLeavesTheTankOut) {
    // Slots are 0 and 1 for type 1 and 5 for type 2. The first tank keeps cell 0, the second takes
    // 1, the first gun takes 5, and the second gun keeps 9, a valid cell that is not doubled.
    plan({{kTank, 0, 0}, {kTank, 0, 0}, {kGun, 0, 0}, {kGun, 9, 0}}, kLineup);
    open();
    // The second type-1 tank takes slot 1, the type-2 tank slot 5; a valid
    // cell of its own stays, slot or not.
    EXPECT_EQ(cells(grid()->getOwnSets()), (std::vector<int>{0, 1, 5, 9}));
    plan({{kGun, 0, 0}, {kGun, 0, 0}}, kLineup);
    s.windows->close(WindowId::ZhanQian);
    open();
    // The first gun keeps cell 0 although that is a type-1 slot; only the doubled one is sent to
    // its own type's slot.
    EXPECT_EQ(cells(grid()->getOwnSets()), (std::vector<int>{0, 5}));
    plan({{kGun, 5, 0}, {kGun, 5, 0}}, kLineup);
    s.windows->close(WindowId::ZhanQian);
    open();
    // The only type-2 slot is held by the first gun, so the second gets -1. It stays in the sets,
    // and its sprite stands at the zero point given for no cell.
    EXPECT_EQ(cells(grid()->getOwnSets()), (std::vector<int>{5, -1}));
    EXPECT_EQ(grid()->getOwnSprites()[1]->getPosition().x, 0);
}

TEST_F(PreTankSetTest, AStagesDoubledEnemyCellsShowApartAndTheStageRowFollows) {
    plan({{kTank, 0, 0}});
    open(PrewarData::campaignStage(1, kStage, 0, false));
    EXPECT_EQ(cells(grid()->getEnemySets()), (std::vector<int>{3, 0, 1}));
    // Read after the opening on purpose: the repaired cells are written back to the stage row in
    // the table, where x holds the cell number. Whoever reads the row later gets the separated
    // cells.
    const GameConfig* stage = utils::ConfigManager::getInstance()->getGameCfg(kStage);
    ASSERT_EQ(stage->enemyTanks.size(), 3u);
    EXPECT_EQ(stage->enemyTanks[0].x, 3);
    EXPECT_EQ(stage->enemyTanks[1].x, 0);
    EXPECT_EQ(stage->enemyTanks[2].x, 1);
    ASSERT_EQ(grid()->getEnemySigns().size(), 3u);
    // A sign stands 50 to the right of its cell's centre. The check uses index 1, whose cell was
    // changed, so the signs must be placed after the repair.
    EXPECT_EQ(grid()->getEnemySigns()[1]->getPosition().x,
              grid()->getGridPosition(0, false).x + 50);
    EXPECT_FALSE(grid()->getEnemySigns()[0]->isVisible()) << "the own view hides the signs";
}

TEST_F(PreTankSetTest, TheOpeningSlideBlocksTouchesThenPansAlongTheSlope) {
    plan({{kTank, 0, 0}});
    // 0.05 s catch the window just after opening, with the layer still exactly at the enemy side.
    open(PrewarData::campaignStage(1, kStage, 0, false), 0.05);
    engine::Widget* layer = grid()->getMapInfoLayer();
    EXPECT_TRUE(grid()->isActing());
    EXPECT_EQ(layer->getPosition().x, PreTankSet::kEnemySide.x);
    EXPECT_TRUE(widget("panel_mask")->isTouchEnabled());
    // Counted with the 0.05 s from the opening this is 1.95 s, still sliding; 0.1 s more makes
    // 2.05 s, and the slide is over. The mask takes touches exactly as long.
    s.h.advance(1.9);
    EXPECT_TRUE(grid()->isActing());
    s.h.advance(0.1);
    EXPECT_FALSE(grid()->isActing());
    EXPECT_EQ(layer->getPosition().x, 0);
    EXPECT_FALSE(widget("panel_mask")->isTouchEnabled());
    EXPECT_TRUE(widget("img_bg/layer_general")->isVisible());

    // A pan on the empty map follows the finger along y = x * 385 / 760.
    const engine::Point empty{700, 650};
    // The finger moves only sideways, yet the layer drops too: -600 x 385 / 760 is about -303.9.
    // Height is derived from x, not from the finger.
    s.h.touch().drag(empty, empty + engine::Point{-600, 0});
    EXPECT_FLOAT_EQ(layer->getPosition().x, -600);
    EXPECT_NEAR(layer->getPosition().y, -600.0 * 385 / 760, 0.01);
    EXPECT_FALSE(widget("img_bg/layer_general")->isVisible()) << "past -570 the enemy view";
    EXPECT_TRUE(grid()->getEnemySigns()[0]->isVisible());
    // The next pan starts where this one left the layer, clamped at the ends.
    s.h.touch().drag(empty, empty + engine::Point{-400, 0});
    // -600 - 400 would be -1000, so x stops at -760 and y at its matching -385.
    EXPECT_EQ(layer->getPosition().x, -760);
    EXPECT_EQ(layer->getPosition().y, -385);
    s.h.touch().drag(empty, empty + engine::Point{300, 0});
    // -760 + 300 = -460, counted from the clamped place and not from -1000. That is right of -570,
    // so the own view is back.
    EXPECT_FLOAT_EQ(layer->getPosition().x, -460);
    EXPECT_TRUE(widget("img_bg/layer_general")->isVisible());
}

TEST_F(PreTankSetTest, AnOverlayOpenedDuringTheSlideShowsAtItsEnd) {
    plan({{kTank, 0, 0}});
    open(PrewarData::campaignStage(1, kStage, 0, false), 0.05);
    // Opened while the map is still sliding, with no target or handler, because only the overlay's
    // visibility matters here.
    ASSERT_TRUE(ui::window::open<ui::window::XinShouYinDao>(
        kClearStep, static_cast<engine::EngineObject*>(nullptr),
        static_cast<engine::VoidHandler>(nullptr)));
    engine::Layout* overlay = s.window(WindowId::XinShouYinDao)->getRoot();
    EXPECT_FALSE(overlay->isVisible()) << "hidden while the map slides";
    // Past the end of the slide, which has to show the overlay again; otherwise the tutorial would
    // stay invisible.
    s.h.advance(2.1);
    EXPECT_FALSE(grid()->isActing());
    EXPECT_TRUE(overlay->isVisible());
}

TEST_F(PreTankSetTest, APanAfterARefusedTutorialDragStartsFromThatTouch) {
    plan({{kTank, 0, 0}, {kGun, 1, 0}});
    open(PrewarData::campaignStage(1, kStage, 0, false));
    startTutorial(kDragStep);
    // The step's source is cell 0: a drag from cell 1 is refused and pans.
    s.h.touch().drag(cell(1), cell(1) + engine::Point{-100, 0});
    EXPECT_FALSE(grid()->isDragging());
    EXPECT_FLOAT_EQ(grid()->getMapInfoLayer()->getPosition().x, -100);
}

TEST_F(PreTankSetTest, EditorsNeverPanAndTheDefenceEditorWorksOnTheEnemyGrid) {
    plan({{kTank, 0, 0}});
    open();
    s.h.touch().drag({700, 650}, {100, 650});
    EXPECT_EQ(grid()->getMapInfoLayer()->getPosition().x, 0);
    closeSaved();

    plan({{kTank, 2, 0}, {kGun, 3, 0}}, 0, false);
    open(PrewarData::ladderDefencePlan());
    // The defence editor rests at the enemy side from the start, and the pan further down must
    // leave it there.
    EXPECT_EQ(grid()->getMapInfoLayer()->getPosition().x, PreTankSet::kEnemySide.x);
    EXPECT_EQ(grid()->getDustbin()->getPosition().x, PreTankSet::kDefenceDustbin.x);
    EXPECT_EQ(grid()->getDustbin()->getPosition().y, PreTankSet::kDefenceDustbin.y);
    EXPECT_TRUE(grid()->getOwnSets().empty());
    // getTankInfoList gives the side being edited, here the enemy grid, while the own sets stay
    // empty.
    EXPECT_EQ(cells(grid()->getTankInfoList()), (std::vector<int>{2, 3}));
    s.h.touch().drag({700, 650}, {100, 650});
    EXPECT_EQ(grid()->getMapInfoLayer()->getPosition().x, PreTankSet::kEnemySide.x);

    // The false picks cells of the enemy grid. Dropping 2 on 3 swaps the two tanks, as on the own
    // grid.
    EXPECT_EQ(plansSentBy([&] { drag(cell(2, false), cell(3, false)); }), 1u);
    game::plan::Plan sent = sentPlans().back();
    EXPECT_FALSE(sent.isPve);
    EXPECT_EQ(placed(sent), (Placed{{kTank, 3}, {kGun, 2}}));
    EXPECT_EQ(plansSentBy([&] { drag(cell(3, false), dustbin()); }), 1u);
    EXPECT_EQ(placed(sentPlans().back()), (Placed{{kGun, 2}}));
}

TEST_F(PreTankSetTest, ClearingEmptiesTheSideOnlyWhenConfirmed) {
    plan({{kTank, 0, 0}, {kGun, 5, 0}});
    open();
    // A tap on the dustbin without a tank asks for confirmation first. The fixture keeps the
    // alert's target and callback, so confirm can answer in the player's place.
    s.h.touch().tap(grid()->getDustbin());
    EXPECT_TRUE(s.windows->isOpen(WindowId::Alert));
    EXPECT_EQ(confirmTarget, grid());
    ASSERT_NE(confirmCallback, nullptr);
    EXPECT_EQ(plansSentBy([&] { confirm(false); }), 0u);
    EXPECT_EQ(grid()->getOwnSets().size(), 2u);

    // The step is started only now, after the refusal, so the confirmed clear is what completes
    // it. The second answer reuses the callback kept from the same alert.
    startTutorial(kClearStep);
    EXPECT_EQ(plansSentBy([&] { confirm(true); }), 1u);
    EXPECT_TRUE(grid()->getOwnSets().empty());
    EXPECT_TRUE(grid()->getOwnSprites().empty());
    EXPECT_TRUE(placed(sentPlans().back()).empty());
    EXPECT_EQ(game::Game::getInstance()->getGuide(), kAfterSteps) << "the clear step is done";
}

TEST_F(PreTankSetTest, TheClearStepHidesTheOverlayUntilTheAnswer) {
    plan({{kTank, 0, 0}});
    open();
    startTutorial(kClearStep);
    ASSERT_TRUE(ui::window::open<ui::window::XinShouYinDao>(
        kClearStep, static_cast<engine::EngineObject*>(nullptr),
        static_cast<engine::VoidHandler>(nullptr)));
    engine::Layout* overlay = s.window(WindowId::XinShouYinDao)->getRoot();
    EXPECT_TRUE(overlay->isVisible());
    // The overlay must give way while the question is open, as the player has to reach the alert.
    s.h.touch().tap(grid()->getDustbin());
    EXPECT_FALSE(overlay->isVisible());
    confirm(false);
    // A refusal brings the overlay back as well. The step is not done, so the player still needs
    // its guidance.
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(grid()->getOwnSets().size(), 1u);
}

TEST_F(PreTankSetTest, ATutorialDragStepTakesOnlyItsSourceAndItsTarget) {
    plan({{kTank, 0, 0}, {kGun, 1, 0}});
    open();
    startTutorial(kDragStep);
    // Marks the step's target, cell 6, on the own grid. The step allows a drag from cell 0 only.
    grid()->addGuideTargetSign();
    ASSERT_NE(sign(PreTankSet::kGuideSignTag), nullptr);
    EXPECT_EQ(sign(PreTankSet::kGuideSignTag)->getPosition().x, grid()->getGridPosition(6, true).x);

    s.h.touch().down(cell(1));
    EXPECT_FALSE(grid()->isDragging()) << "not the step's source";
    s.h.touch().up(cell(1));

    // A wrong drop goes back, unsaved; the formation check does not apply.
    EXPECT_EQ(plansSentBy([&] { drag(cell(0), cell(7)); }), 0u);
    // The wrong drop restores the cell and leaves the step where it was, so the player can try
    // again.
    EXPECT_EQ(cells(grid()->getOwnSets()), (std::vector<int>{0, 1}));
    EXPECT_EQ(game::Game::getInstance()->getGuide(), kDragStep);

    EXPECT_EQ(plansSentBy([&] { drag(cell(0), cell(6)); }), 1u);
    EXPECT_EQ(placed(sentPlans().back()), (Placed{{kTank, 6}, {kGun, 1}}));
    EXPECT_EQ(game::Game::getInstance()->getGuide(), kAfterSteps);
    // Completing the step removes the mark; left in place, it would point at a target that no
    // longer counts.
    EXPECT_EQ(sign(PreTankSet::kGuideSignTag), nullptr);
}

TEST_F(PreTankSetTest, TheDustbinStepFollowsTheFirstTankWithItsHoleAndPointer) {
    plan({{kTank, 3, 0}, {kGun, 1, 0}});
    open();
    startTutorial(kDustbinStep);
    grid()->addGuideTargetSign();
    GuideConfig* step = utils::ConfigManager::getInstance()->getGuideConfig(kDustbinStep);
    // The step's row in the table is rewritten with the cell of the first tank in the plan, so the
    // tutorial fits whatever the player has placed.
    EXPECT_EQ(step->params[0], "3");
    const engine::Point at = cell(3);
    // The hole is measured from the top of a 720-high screen and the pointer from the bottom. For
    // a cell centre at (330, 250) the hole starts at (270, 420), while the pointer sits at (330,
    // 100). Only the hole's y is flipped.
    EXPECT_EQ(step->maskOrigin.x, static_cast<int>(at.x - 60));
    EXPECT_EQ(step->maskOrigin.y, static_cast<int>(720 - at.y - 50));
    EXPECT_EQ(step->handPos.x, static_cast<int>(at.x));
    EXPECT_EQ(step->handPos.y, static_cast<int>(at.y - 150));
    ASSERT_NE(sign(PreTankSet::kGuideSignTag), nullptr);

    // Beside the dustbin the tank returns; into it the step is done.
    EXPECT_EQ(plansSentBy([&] { drag(cell(3), dustbin() + engine::Point{47, 0}); }), 0u);
    EXPECT_EQ(game::Game::getInstance()->getGuide(), kDustbinStep);
    EXPECT_EQ(plansSentBy([&] { drag(cell(3), dustbin()); }), 1u);
    EXPECT_EQ(placed(sentPlans().back()), (Placed{{kGun, 1}}));
    EXPECT_EQ(game::Game::getInstance()->getGuide(), kAfterSteps);
}

TEST_F(PreTankSetTest, TheDustbinStepOnAnEmptySideIsDoneAtOnce) {
    plan({});
    open();
    startTutorial(kDustbinStep);
    // With no tank on the side there is nothing to drag, so waiting would block the tutorial for
    // good. Asking for the sign completes the step instead, and no sign is made.
    grid()->addGuideTargetSign();
    EXPECT_EQ(game::Game::getInstance()->getGuide(), kAfterSteps);
    EXPECT_EQ(sign(PreTankSet::kGuideSignTag), nullptr);
}

}  // namespace
}  // namespace tank_panels
