/*
 * Runs the board on which tanks are arranged before a battle: it draws both grids, handles
 * dragging, panning and clearing, and saves the result. bind() must come first, as the window type
 * it reads decides which grid is edited. Each side keeps tank entries and pictures in two lists
 * matched by index. A touch lifts a tank by setting its cell to -1; the release places, swaps,
 * removes or restores it, and a change goes through save() to the plan manager. An active tutorial
 * step narrows what a drag may do.
 */
#include "ui/window/prewar/pre_tank_set.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "assert/lang_helper.h"
#include "assert/resource_manager.h"
#include "battlefield/battle_type.h"
#include "engine/core/action.h"
#include "engine/draw/sprite.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "game/battles/conquest_manager.h"
#include "game/battles/hard_manager.h"
#include "game/battles/rob_manager.h"
#include "game/guide/guide_manager.h"
#include "game/plan/plan_manager.h"
#include "game/pvp/pvp_manager.h"
#include "game/root/game.h"
#include "ui/controls/feedback.h"
#include "ui/prewar_data.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/alert.h"
#include "ui/window/prewar/buff_set.h"
#include "ui/window/prewar/lineup_set.h"
#include "ui/window/prewar/plan_tank.h"
#include "ui/window/prewar/zhan_qian.h"
#include "ui/window/xin_shou_yin_dao.h"
#include "ui/window_manager.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"
#include "utils/config/text_tables.h"

namespace ui::window::prewar {
namespace {

using game::plan::kGridCells;
using game::plan::PlanTankSet;
namespace BattleType = battlefield::BattleType;

// Seconds the enemy side stays in view before the slide starts; with kSlideTime the whole
// showAgainst() sequence lasts 2 seconds.
constexpr float kSlideWait = 1.0f;
constexpr float kSlideTime = 1.0f;
constexpr int kHintZ = 100;
// Used to turn a y counted from the bottom into one counted from the top when the tutorial mask is
// placed.
constexpr float kScreenHeight = 720;
constexpr float kPointerAbove = 150;

game::plan::PlanManager* plans() { return game::plan::PlanManager::getInstance(); }
utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }
WindowManager* windows() { return WindowManager::getInstance(); }
game::guide::GuideManager* guide() { return game::guide::GuideManager::getInstance(); }

// A cell of -1 marks a tank that has no place, among them the one being dragged, so it has to fail
// this test.
bool validCell(int cell) { return cell >= 0 && cell < kGridCells; }

// A decimal parameter of a tutorial step; anything else reads as no cell.
int stepCell(const std::string& text) {
    // The result is -2 for unusable text because -1 already has a meaning as a target: the
    // dustbin. "3" gives 3 and "-1" gives -1, while "", "3x" and "-5" give -2, which matches no
    // cell and no target.
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || value < -1 || value >= kGridCells) return -2;
    return static_cast<int>(value);
}

// Ends the lifted look that onTouchBegin() gave the picture: back to the layer of the other tanks,
// fully opaque.
void dropPicture(engine::Node* picture, engine::Point centre) {
    picture->setPosition(centre);
    picture->setZOrder(PreTankSet::kTankZ);
    picture->setOpacity(255);
}

// Null for a battle type without a manager here; updateAgainstTank() then leaves the enemy grid
// empty.
const game::battles::BattleManager* modeManager(int battleType) {
    switch (battleType) {
        case BattleType::Conquest: return game::battles::ConquestManager::getInstance();
        case BattleType::Robbery: return game::battles::RobManager::getInstance();
        case BattleType::Hard: return game::battles::HardManager::getInstance();
        default: return nullptr;
    }
}

}  // namespace

// Looks up all widgets first and checks them once, then builds the three sub-panels, and creates
// the panel object last. A missing widget or sub-panel therefore gives nullptr and never a
// half-filled panel.
PreTankSet* PreTankSet::create(engine::Layout* root) {
    Private::WidgetBinder bind(root, ZhanQian::FILE_NAME);
    engine::Widget* bg = bind.need<engine::Widget>("img_bg");
    engine::Widget* mapLayer = bind.need<engine::Widget>("layer_map", bg);
    engine::Widget* mapInfo = bind.need<engine::Widget>("layer_map_info", mapLayer);
    engine::Widget* dustbin = bind.need<engine::Widget>("img_dustbin", mapInfo);
    auto* mapImage = bind.need<engine::ImageView>("img_map", mapInfo);
    engine::Widget* ownGrid = bind.need<engine::Widget>("img_grid", mapInfo);
    engine::Widget* enemyGrid = bind.need<engine::Widget>("img_grid_against", mapInfo);
    std::vector<engine::Widget*> cells[2];
    for (int side = 0; side < 2; ++side) {
        engine::Widget* grid = side == 0 ? ownGrid : enemyGrid;
        // Widgets are pushed in the order grid_0, grid_1 and so on, so the index in the vector is
        // the cell number. The test on grid skips the lookups when the grid itself was not found.
        for (int n = 0; n < kGridCells && grid; ++n)
            cells[side].push_back(
                bind.need<engine::Widget>(("grid_" + std::to_string(n)).c_str(), grid));
    }
    if (!bind.ok()) return nullptr;
    PlanTank* planTank = PlanTank::create(root);
    LineupSet* lineupSet = LineupSet::create(root);
    BuffSet* buffSet = BuffSet::create(root);
    if (!planTank || !lineupSet || !buffSet) return nullptr;

    auto* panel = new PreTankSet();
    panel->autorelease();
    panel->mapImage_ = mapImage;
    panel->mapLayer_ = mapLayer;
    panel->mapInfo_ = mapInfo;
    panel->dustbin_ = dustbin;
    panel->ownGrid_ = ownGrid;
    panel->enemyGrid_ = enemyGrid;
    panel->ownCells_ = cells[0];
    panel->enemyCells_ = cells[1];
    panel->planTank_.reset(planTank);
    panel->lineupSet_.reset(lineupSet);
    panel->buffSet_.reset(buffSet);
    // With the anchor in the corner, the positions used for panning and sliding refer to the lower
    // left corner of the map.
    mapInfo->setAnchorPoint({0, 0});
    dustbin->setTouchEnabled(true);

    panel->hintTitle_ = engine::ImageView::create("battle/title_armyInfo.png");
    panel->hintTitle_->setPosition({350, 210});
    panel->hintTitle_->setVisible(false);
    engine::ImageView* arrow = engine::ImageView::create("battle/arrow_army.png");
    arrow->setScaleX(-1);
    arrow->setScaleY(-1);
    arrow->setPosition({30, -25});
    panel->hintTitle_->addChild(arrow);
    panel->hintHand_ = engine::ImageView::create("battle/hand.png");
    panel->hintHand_->setScaleX(-1);
    panel->hintHand_->setPosition(kHandStart);
    // The hand is a child of the title, so kHandStart and kHandEnd are in the title's coordinates.
    panel->hintTitle_->addChild(panel->hintHand_);
    ownGrid->addChild(panel->hintTitle_, kHintZ);
    return panel;
}

PreTankSet::~PreTankSet() = default;

// ---- binding and drawing ----

void PreTankSet::bind(ZhanQian* window) {
    // Stores the window, game id and window type before the sub-panels are bound, because they
    // receive this panel and may ask it for state that depends on those values. Nothing is drawn
    // yet; updateShow() does that.
    mapLayer_->addTouchEventListener(this, engine::handler(&PreTankSet::onTouchMap));
    dustbin_->addTouchEventListener(this, engine::handler(&PreTankSet::onTouchClear));
    window_ = window;
    gameId_ = window->getGameId();
    winType_ = window->getWinType();
    planTank_->bind(window, this);
    lineupSet_->bind(window, this);
    buffSet_->bind(window, this);
}

void PreTankSet::unBind() {
    mapLayer_->addTouchEventListener(nullptr, nullptr);
    dustbin_->addTouchEventListener(nullptr, nullptr);
    // A slide still running would otherwise call showAgainstEnd() after the window is gone.
    if (mapInfo_) mapInfo_->stopAllActions();
    stopHandAnimation();
    removeGuideSign();
    clearLineupSign();
    window_ = nullptr;
    acting_ = false;
    planTank_->unBind();
    lineupSet_->unBind();
    buffSet_->unBind();
    // An unfinished drag is dropped without putBack(): the lists are cleared just below, and they
    // are copies, so the stored plan still has the tank in its old cell.
    dragging_ = false;
    dragIndex_ = -1;
    dragOriginCell_ = -1;
    gameId_ = -1;
    clearTanks();
    clearTanksAgainst();
}

// In a DefencePlan window the player arranges tanks on the enemy grid, drawn facing the other way.
// All code that edits goes through this choice, so it must not change while tanks are shown.
bool PreTankSet::editsOwnSide() const { return winType_ != ZhanQianWinType::DefencePlan; }

const std::vector<PlanTankSet>& PreTankSet::getTankInfoList() const {
    return editsOwnSide() ? ownSets_ : enemySets_;
}

// Writable twin of getTankInfoList(). An entry added or erased here needs the same change at the
// same index in editedSprites().
std::vector<PlanTankSet>& PreTankSet::editedSets() {
    return editsOwnSide() ? ownSets_ : enemySets_;
}

std::vector<engine::Node*>& PreTankSet::editedSprites() {
    return editsOwnSide() ? ownSprites_ : enemySprites_;
}

// The argument is ignored. The map comes first so that the tank lists are filled again before the
// sub-panels refresh.
void PreTankSet::updateShow(bool) {
    updateMapShow();
    planTank_->updateTankListShow(true);
    lineupSet_->updateCurLineupInfo();
    buffSet_->updateBuffShow();
    if (window_) showSide(true);
}

void PreTankSet::updateMapShow() {
    if (!window_) return;
    // Without a stage, or with a stage that names no picture, the default map is loaded. A defence
    // plan can be shown with no game id at all.
    const GameConfig* stage = gameId_ > 0 ? config()->getGameCfg(gameId_) : nullptr;
    mapImage_->loadTexture(stage && !stage->mapPicture.empty() ? stage->mapPicture
                                                               : "battle/map/mapPic/default.png");
    updateLineupSign();
    updateSelfTank();
    updateAgainstTank();
    const bool defence = !editsOwnSide();
    // A defence plan starts on the enemy side and stays there, since onTouchMoved() does not pan
    // in that mode.
    mapInfo_->setPosition(defence ? kEnemySide : kOwnSide);
    dustbin_->setPosition(defence ? kDefenceDustbin : kDustbin);
    lineupSet_->updateTankLeftNum();
}

// Returns null only when the tank id has no configuration. The "_1" image is the one for tanks on
// the enemy grid.
engine::Node* PreTankSet::makePicture(int tankId, bool enemyFacing) const {
    const TankConfig* tank = config()->getTankCfg(tankId);
    if (!tank) return nullptr;
    const std::string name = tank->planImage + (enemyFacing ? "_1.png" : ".png");
    engine::Node* picture = assert::ResourceManager::getInstance()->getSprite(name.c_str());
    // A missing picture still leaves a tank that can be dragged.
    return picture ? picture : engine::Sprite::create();
}

void PreTankSet::clearTanks() {
    // Entries can be null: a tank without configuration keeps its place in the list but has no
    // picture.
    for (engine::Node* picture : ownSprites_)
        if (picture) picture->removeFromParent();
    ownSprites_.clear();
    ownSets_.clear();
}

void PreTankSet::clearTanksAgainst() {
    for (engine::Node* picture : enemySprites_)
        if (picture) picture->removeFromParent();
    // Signs are not matched by index with the tanks, since tanks without configuration get none;
    // the list holds no nulls, so no check is needed.
    for (engine::Node* sign : enemySigns_) sign->removeFromParent();
    enemySigns_.clear();
    enemySprites_.clear();
    enemySets_.clear();
}

// Rebuilds the own grid from the chosen plan and repairs bad cells on the way. In a defence window
// the own grid is just cleared, so the own list stays empty there.
void PreTankSet::updateSelfTank() {
    clearTanks();
    if (!editsOwnSide() || !window_) return;
    const game::plan::Plan* plan = plans()->getPlan(window_->getPlanChoosed(), true);
    if (!plan) return;
    // The whole list is copied before the loop, so cells of tanks further down already count as
    // taken when an earlier tank needs a new one.
    ownSets_ = plan->tankSets;
    bool changed = false;
    for (size_t i = 0; i < ownSets_.size(); ++i) {
        PlanTankSet& set = ownSets_[i];
        const TankConfig* tank = config()->getTankCfg(set.tankId);
        engine::Node* picture = makePicture(set.tankId, false);
        if (!tank || !picture) {
            // The null keeps pictures and entries at equal indexes. Without it each later tank
            // would be paired with the wrong picture.
            ownSprites_.push_back(nullptr);
            continue;
        }
        // The first tank in the list that names a cell is its holder. If entries 0 and 1 both say
        // cell 4, entry 0 stays, while entry 1 finds holder 0 instead of itself and is moved to a
        // free cell that suits its type.
        const int holder = getCellTankIdx(set.cell, true);
        if (!validCell(set.cell) || holder != static_cast<int>(i)) {
            set.cell = -1;
            set.cell = getOneEmptyPosIdxWithType(tank->type, true);
            changed = true;
        }
        picture->setPosition(getGridPosition(set.cell, true));
        ownGrid_->addChild(picture, kTankZ);
        ownSprites_.push_back(picture);
    }
    // Repaired cells are written back, so the same plan does not need the repair at the next
    // opening.
    if (changed) save();
}

// Fills the enemy grid from the source that fits the window type, then draws it. Outside a defence
// window a stage is required, even when the tanks come from an opponent or a mode manager.
void PreTankSet::updateAgainstTank() {
    clearTanksAgainst();
    if (!window_) return;
    const bool defence = !editsOwnSide();
    if (gameId_ < 1 && !defence) return;
    GameConfig* stage = config()->getGameCfg(gameId_);
    // After this line a null stage is possible only in a defence window, which is why the Campaign
    // case can use it unchecked.
    if (!stage && !defence) return;

    switch (winType_) {
        case ZhanQianWinType::Campaign:
            // In a stage's tank record x holds the cell number.
            for (const TankSet& set : stage->enemyTanks) enemySets_.push_back({set.id, set.x, 0});
            break;
        case ZhanQianWinType::DefencePlan:
            if (const game::plan::Plan* plan = plans()->getPlan(1, false))
                enemySets_ = plan->tankSets;
            break;
        case ZhanQianWinType::PvpAttack:
            if (const auto* opponent = game::pvp::PvpManager::getInstance()->getPvpData())
                for (const auto& tank : opponent->tanks)
                    enemySets_.push_back({tank.tankId, tank.position, 0});
            break;
        case ZhanQianWinType::ModeBattle:
            if (const game::battles::BattleManager* mode = modeManager(window_->getBattleType())) {
                // Null tanks are skipped, so in this mode the index in enemySets_ can differ from
                // the index in the source list.
                if (const auto* enemy = mode->getEnemyData())
                    for (const auto* tank : enemy->tanks)
                        if (tank) enemySets_.push_back({tank->tankId, tank->cell, 0});
            }
            break;
        default: break;
    }

    for (size_t i = 0; i < enemySets_.size(); ++i) {
        PlanTankSet& set = enemySets_[i];
        const TankConfig* tank = config()->getTankCfg(set.tankId);
        engine::Node* picture = makePicture(set.tankId, true);
        if (!tank || !picture) {
            enemySprites_.push_back(nullptr);
            continue;
        }
        const int holder = getCellTankIdx(set.cell, false);
        if (!validCell(set.cell) || holder != static_cast<int>(i)) {
            // Writing back by index works for Campaign because that case added exactly one entry
            // for each stage tank, in the same order.
            set.cell = -1;
            set.cell = getOneEmptyPosIdxWithType(tank->type, false);
            // The battle places the stage's tanks where this screen shows them.
            if (winType_ == ZhanQianWinType::Campaign && i < stage->enemyTanks.size())
                stage->enemyTanks[i].x = set.cell;
        }
        // The small type sign is a separate child of the grid, 50 units to the right of the tank,
        // so showEnemyTankIcon() can hide it without touching the picture.
        const engine::Point at = getGridPosition(set.cell, false);
        picture->setPosition(at);
        enemyGrid_->addChild(picture, kTankZ);
        enemySprites_.push_back(picture);
        const std::string signName =
            "ui/Lineup/tank_sign_small_" + std::to_string(tank->type) + ".png";
        engine::Node* sign = assert::ResourceManager::getInstance()->getSprite(signName.c_str());
        if (!sign) sign = engine::Sprite::create();
        sign->setPosition({at.x + 50, at.y});
        enemyGrid_->addChild(sign, kEnemySignZ);
        enemySigns_.push_back(sign);
    }
}

// Hands the edited list to the plan first, then refreshes the tank count and the window's
// messages, and finally stores the plan. It does nothing without a window, because the window
// names the plan.
void PreTankSet::save() {
    if (!window_) return;
    const bool isPve = editsOwnSide();
    const int planId = window_->getPlanChoosed();
    plans()->savePlanTank(planId, getTankInfoList(), isPve);
    lineupSet_->updateTankLeftNum();
    window_->updateMsgShow(false);
    plans()->savePlanToDataBase(planId, isPve);
}

// ---- geometry ----

engine::Widget* PreTankSet::cellWidget(int cell, bool ownSide) const {
    if (!validCell(cell)) return nullptr;
    const std::vector<engine::Widget*>& cells = ownSide ? ownCells_ : enemyCells_;
    return static_cast<size_t>(cell) < cells.size() ? cells[static_cast<size_t>(cell)] : nullptr;
}

// The result is in the grid's coordinates, so it can be used directly for pictures added to that
// grid. A cell that does not exist gives the origin.
engine::Point PreTankSet::getGridPosition(int cell, bool ownSide) const {
    const engine::Widget* widget = cellWidget(cell, ownSide);
    return widget ? widget->getPosition() : engine::Point{0, 0};
}

engine::Point PreTankSet::convertGridPosToWorld(engine::Point point, bool ownSide) const {
    return (ownSide ? ownGrid_ : enemyGrid_)->convertToWorldSpace(point);
}

// Finds the cell whose diamond contains the point. The two tests bound dy - dx/2 and dy + dx/2 by
// the half height H, which makes a diamond twice as wide as it is high: an offset of (H, 0) gives
// -H/2 and H/2 and is inside, (0, H) lies on the edge and is outside. A point on an edge belongs
// to no cell by this test, and -1 means no cell was hit.
int PreTankSet::getPosIndex(engine::Point point, bool ownSide) const {
    for (int c = 0; c < kGridCells; ++c) {
        const engine::Point d = getGridPosition(c, ownSide) - point;
        const float a = d.y - 0.5f * d.x;
        const float b = d.y + 0.5f * d.x;
        if (a > -kCellHalfHeight && a < kCellHalfHeight && b > -kCellHalfHeight &&
            b < kCellHalfHeight)
            return c;
    }
    return -1;
}

int PreTankSet::getCellTankIdx(int cell, bool ownSide) const {
    // Without this guard a search for -1 would find the tank being dragged, whose cell is -1.
    if (!validCell(cell)) return -1;
    const std::vector<PlanTankSet>& sets = ownSide ? ownSets_ : enemySets_;
    for (size_t i = 0; i < sets.size(); ++i)
        if (sets[i].cell == cell) return static_cast<int>(i);
    return -1;
}

// A point outside the cells becomes -1 in the first lookup and stays -1 in the second.
int PreTankSet::touchTankIdx(engine::Point point, bool ownSide) const {
    return getCellTankIdx(getPosIndex(point, ownSide), ownSide);
}

bool PreTankSet::checkGridHasTank(int cell, bool ownSide) const {
    return getCellTankIdx(cell, ownSide) >= 0;
}

// Takes the free cell with the lowest number, or gives -1 when the grid is full.
int PreTankSet::getOneEmptyPosIdx(bool ownSide) const {
    for (int c = 0; c < kGridCells; ++c)
        if (!checkGridHasTank(c, ownSide)) return c;
    return -1;
}

// Null means that no formation applies, and callers then treat cells as open to any type. A
// defence window reads plan 1 of the defence plans, not the plan chosen in the window.
const LineupConfig* PreTankSet::formation() const {
    if (!window_) return nullptr;
    const game::plan::Plan* plan = editsOwnSide()
                                       ? plans()->getPlan(window_->getPlanChoosed(), true)
                                       : plans()->getPlan(1, false);
    if (!plan || plan->lineupId < 1) return nullptr;
    return config()->getLineupConfig(plan->lineupId);
}

int PreTankSet::getOneEmptyPosIdxWithType(int tankType, bool ownSide) const {
    // True only for the enemy grid in a window that edits the own side. The player's formation has
    // no say over enemy tanks, so any free cell will do.
    if (ownSide != editsOwnSide() && editsOwnSide()) return getOneEmptyPosIdx(false);
    const LineupConfig* lineup = formation();
    if (!lineup) return getOneEmptyPosIdx(ownSide);
    // Slots are tried in the order of the formation. The result is -1 when the slots for this type
    // are all taken or there are none, even if other cells are free.
    for (const LineupTankSetInfo& slot : lineup->cells)
        if (slot.tankType == tankType && validCell(slot.cell) &&
            !checkGridHasTank(slot.cell, ownSide))
            return slot.cell;
    return -1;
}

// With a formation, a cell it does not list is closed to every type, and a listed cell takes only
// the type of its slot.
bool PreTankSet::checkLineupGridVisable(int tankType, int cell) const {
    const LineupConfig* lineup = formation();
    if (!lineup) return true;
    for (const LineupTankSetInfo& slot : lineup->cells)
        if (slot.cell == cell) return slot.tankType == tankType;
    return false;
}

bool PreTankSet::dustbinContains(engine::Point world) const {
    // The bin grows to 1.1 while a tank hovers over it. Taking the content size keeps the hit area
    // from growing with it. The box is in the coordinates of the map node, hence the conversion of
    // the point.
    engine::Rect area = dustbin_->getBoundingBox();
    area.size = dustbin_->getContentSize();
    return area.containsPoint(mapInfo_->convertToNodeSpace(world));
}

// ---- placing, removing, clearing ----

void PreTankSet::addTank(int cell, int tankId) {
    // Nothing is added for an invalid cell, an unknown tank or an unbound panel.
    if (!validCell(cell) || !config()->getTankCfg(tankId) || !window_) return;
    const bool own = editsOwnSide();
    engine::Node* picture = makePicture(tankId, !own);
    editedSets().push_back({tankId, cell, 0});
    picture->setPosition(getGridPosition(cell, own));
    getGrid(own)->addChild(picture, kTankZ);
    editedSprites().push_back(picture);
    save();
    // The tutorial sign may need the new tank as its source, so it is set up once the tank is in
    // the lists.
    addGuideTargetSign();
}

// Erases entry and picture together and moves later tanks down by one index. It does not save, and
// a dragIndex_ that pointed here is stale afterwards; callers handle both.
void PreTankSet::removeTank(int index) {
    std::vector<PlanTankSet>& sets = editedSets();
    std::vector<engine::Node*>& sprites = editedSprites();
    if (index < 0 || static_cast<size_t>(index) >= sets.size() ||
        static_cast<size_t>(index) >= sprites.size())
        return;
    if (engine::Node* picture = sprites[static_cast<size_t>(index)]) picture->removeFromParent();
    sprites.erase(sprites.begin() + index);
    sets.erase(sets.begin() + index);
}

void PreTankSet::removeAllTanks() {
    if (editsOwnSide())
        clearTanks();
    else
        clearTanksAgainst();
    // Saves the now empty list, so clearing takes effect in the stored plan at once.
    save();
    planTank_->updateTankListShow(true);
    if (window_) window_->updateMsgShow(false);
}

// Asks before clearing. If the tutorial is waiting for this very button, its mask is hidden while
// the question is open, and clearTankCallBack() brings it back on a "no".
void PreTankSet::onTouchClear(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    const GuideConfig* step = config()->getGuideConfig(game::Game::getInstance()->getGuide());
    const bool clearStep =
        step && step->windowId == toInt(ZhanQian::WINDOW_ID) && step->buttonTag == kClearButton;
    if (clearStep && windows()->isOpen(WindowId::XinShouYinDao) && XinShouYinDao::instance)
        XinShouYinDao::instance->hideMask(true);
    ui::window::open<Alert>(
        assert::LangHelper::getInstance()->getString("Notice_ClearTank").c_str(),
        Alert::kTwoButtons, this, engine::handler(&PreTankSet::clearTankCallBack));
}

void PreTankSet::clearTankCallBack(bool yes) {
    if (yes) {
        removeAllTanks();
        // Reported only after the tanks are gone, so a tutorial step waiting for the button moves
        // on with an empty grid.
        guide()->onWindowBtn(toInt(ZhanQian::WINDOW_ID), kClearButton);
        return;
    }
    const GuideConfig* step = config()->getGuideConfig(game::Game::getInstance()->getGuide());
    if (step && step->windowId == toInt(ZhanQian::WINDOW_ID) && step->buttonTag == kClearButton &&
        windows()->isOpen(WindowId::XinShouYinDao) && XinShouYinDao::instance)
        XinShouYinDao::instance->hideMask(false);
}

// ---- formation signs ----

void PreTankSet::updateLineupSign() {
    clearLineupSign();
    const LineupConfig* lineup = formation();
    if (!lineup) return;
    const bool own = editsOwnSide();
    for (const LineupTankSetInfo& slot : lineup->cells) {
        engine::Widget* cell = cellWidget(slot.cell, own);
        // Sign pictures are requested only for types 1 to 3; other slots stay unmarked.
        if (!cell || slot.tankType < 1 || slot.tankType > 3) continue;
        engine::ImageView* sign = engine::ImageView::create("ui/icon/lineup/tank_sign_" +
                                                            std::to_string(slot.tankType) + ".png");
        sign->setRotation(-45);
        sign->setName("img_sign");
        // The type number itself is stored in the pointer, not an address. blinkLineupSign() casts
        // it back, so it must never be dereferenced.
        sign->setUserData(reinterpret_cast<void*>(static_cast<std::intptr_t>(slot.tankType)));
        cell->addChild(sign);
    }
}

// Pulses the signs of the cells that accept the dragged tank's type. Switching on needs dragIndex_
// to be set already.
void PreTankSet::blinkLineupSign(bool on) {
    const LineupConfig* lineup = formation();
    if (!lineup || lineup->id < 1) return;
    // Stopping needs no dragged tank: the drag may have ended in the dustbin.
    const TankConfig* dragged = nullptr;
    if (on) {
        const std::vector<PlanTankSet>& sets = getTankInfoList();
        if (dragIndex_ < 0 || static_cast<size_t>(dragIndex_) >= sets.size()) return;
        dragged = config()->getTankCfg(sets[static_cast<size_t>(dragIndex_)].tankId);
        if (!dragged) return;
    }
    for (engine::Widget* cell : editsOwnSide() ? ownCells_ : enemyCells_) {
        engine::Node* sign = cell->getChildByName("img_sign");
        if (!sign) continue;
        // Each sign is first brought back to rest and full opacity, which is all that happens when
        // blinking is switched off. A sign stopped in the middle of a fade would otherwise stay
        // half visible.
        sign->stopAllActions();
        sign->setOpacity(255);
        const auto type = static_cast<int>(reinterpret_cast<std::intptr_t>(sign->getUserData()));
        if (dragged && type == dragged->type)
            sign->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::FadeIn::create(0.5f), engine::DelayTime::create(0.1f),
                engine::FadeOut::create(0.5f))));
    }
}

// Empties both sides, whichever one is edited. It removes all children of a cell, so anything that
// must survive a refresh belongs on the grid, as tanks and the tutorial sign do.
void PreTankSet::clearLineupSign() {
    for (const std::vector<engine::Widget*>* cells : {&ownCells_, &enemyCells_})
        for (engine::Widget* cell : *cells) {
            if (engine::Node* sign = cell->getChildByName("img_sign")) sign->stopAllActions();
            cell->removeAllChildren();
        }
}

// ---- touches ----

void PreTankSet::onTouchMap(engine::EngineObject* sender, engine::TouchEventType kind) {
    auto* layer = static_cast<engine::Widget*>(sender);
    // Values 0, 1 and 2 are begin, move and end; whatever else arrives is handled as a cancel, so
    // a lifted tank is put back.
    switch (static_cast<int>(kind)) {
        case 0: onTouchBegin(layer->getTouchStartPos()); break;
        case 1: onTouchMoved(layer->getTouchMovePos()); break;
        case 2: onTouchEnded(layer->getTouchEndPos()); break;
        default: onTouchCancel(); break;
    }
}

// Returns the lifted tank to the cell it came from and ends the drag. No save is needed, since the
// list is again as it was before the touch.
void PreTankSet::putBack() {
    std::vector<PlanTankSet>& sets = editedSets();
    std::vector<engine::Node*>& sprites = editedSprites();
    if (dragIndex_ >= 0 && static_cast<size_t>(dragIndex_) < sets.size()) {
        sets[static_cast<size_t>(dragIndex_)].cell = dragOriginCell_;
        if (engine::Node* picture = sprites[static_cast<size_t>(dragIndex_)])
            dropPicture(picture, getGridPosition(dragOriginCell_, editsOwnSide()));
    }
    endDrag();
}

// Can be called twice without effect, which onTouchEnded() relies on after putBack() has already
// ended the drag.
void PreTankSet::endDrag() {
    blinkLineupSign(false);
    dragging_ = false;
    dragIndex_ = -1;
    dragOriginCell_ = -1;
}

void PreTankSet::onTouchBegin(engine::Point world) {
    // Every touch starts its own pan, whatever became of the last one.
    panTouchStart_ = world;
    // Kept even if the touch turns out to lift a tank; a touch that does not lift one uses it as
    // the start of the pan.
    panLayerStart_ = mapInfo_->getPosition();
    const bool own = editsOwnSide();
    const engine::Point p = getGrid(own)->convertToNodeSpace(world);
    // If the last drag never received its end, its tank goes back first. It has to be in its cell
    // again before the search below, or the new touch could not find it.
    if (dragging_) putBack();
    const int i = touchTankIdx(p, own);
    std::vector<engine::Node*>& sprites = editedSprites();
    if (i < 0 || static_cast<size_t>(i) >= sprites.size()) return;
    engine::Node* picture = sprites[static_cast<size_t>(i)];
    if (!picture) return;
    PlanTankSet& set = editedSets()[static_cast<size_t>(i)];
    // During a tutorial drag step only the tank in the named cell may be lifted. A refusal leaves
    // dragging_ false, so the same touch can still pan the map.
    if (own && !onGuideTouchBegin(set.cell)) return;
    dragging_ = true;
    dragIndex_ = i;
    dragOriginCell_ = set.cell;
    // Clearing the cell frees it for the lookups: a drop on the starting cell finds no other tank
    // there, and the tank cannot be mistaken for one to swap with.
    set.cell = -1;
    picture->setZOrder(kDragZ);
    picture->setOpacity(kDragOpacity);
    blinkLineupSign(true);
}

void PreTankSet::onTouchMoved(engine::Point world) {
    // A drag moves the picture only; the entry keeps cell -1 until the release.
    if (dragging_) {
        const bool own = editsOwnSide();
        if (engine::Node* picture = editedSprites()[static_cast<size_t>(dragIndex_)])
            picture->setPosition(getGrid(own)->convertToNodeSpace(world));
        dustbin_->setScale(dustbinContains(world) ? 1.1f : 1.0f);
        return;
    }
    if (winType_ != ZhanQianWinType::Campaign && winType_ != ZhanQianWinType::PvpAttack &&
        winType_ != ZhanQianWinType::ModeBattle)
        return;
    // Only the horizontal movement of the finger counts. The height follows from it along the line
    // from the origin to kEnemySide: were that (-800, -400), an x of -200 would give a y of -100.
    // Both values are then limited to the stretch between the two points.
    double x = panLayerStart_.x + (world.x - panTouchStart_.x);
    double y = x * -kEnemySide.y / -kEnemySide.x;
    x = std::min<double>(0, std::max<double>(kEnemySide.x, x));
    y = std::min<double>(0, std::max<double>(kEnemySide.y, y));
    mapInfo_->setPosition({static_cast<float>(x), static_cast<float>(y)});
    // The general, formation and buff displays switch sides as soon as the map passes kEnemyViewX,
    // during the pan and not at its end.
    if (window_) showSide(x >= kEnemyViewX);
}

void PreTankSet::onTouchEnded(engine::Point world) {
    if (!dragging_) return;
    const bool own = editsOwnSide();
    const engine::Point p = getGrid(own)->convertToNodeSpace(world);
    // An active tutorial step deals with the whole drop itself, including the end of the drag, so
    // nothing below may run after it.
    if (onGuideMoveTank(world)) return;
    std::vector<PlanTankSet>& sets = editedSets();
    std::vector<engine::Node*>& sprites = editedSprites();
    const auto index = static_cast<size_t>(dragIndex_);
    // Copied before removeTank() erases the entry, because the tank list still needs the id
    // afterwards.
    const int tankId = sets[index].tankId;
    const TankConfig* tank = config()->getTankCfg(tankId);
    const int cell = getPosIndex(p, own);
    bool changed = false;
    if (!validCell(cell)) {
        // The bin counts only for a point outside the cells; where they overlap, the cell wins.
        if (dustbinContains(world)) {
            removeTank(dragIndex_);
            dragIndex_ = -1;
            planTank_->updateTankStatus(tankId);
            changed = true;
        } else {
            putBack();
        }
    } else if (!tank || !checkLineupGridVisable(tank->type, cell)) {
        putBack();
        controls::toast(assert::LangHelper::getInstance()->getString("LineupGridDisable"));
    } else {
        const int other = getCellTankIdx(cell, own);
        // An occupied cell means a swap. Dragging from cell 0 onto a tank in cell 1 sends that
        // tank to cell 0 and puts the dragged one in cell 1. dragOriginCell_ must still be set
        // here, so endDrag() comes later.
        if (other >= 0) {
            sets[static_cast<size_t>(other)].cell = dragOriginCell_;
            if (engine::Node* moved = sprites[static_cast<size_t>(other)])
                moved->setPosition(getGridPosition(dragOriginCell_, own));
        }
        sets[index].cell = cell;
        if (engine::Node* picture = sprites[index])
            dropPicture(picture, getGridPosition(cell, own));
        changed = true;
    }
    if (dustbin_->getScale() > 1) dustbin_->setScale(1.0f);
    endDrag();
    // Saved after the entries have their final cells; saving during the drag would store the
    // lifted tank with cell -1.
    if (changed) save();
}

void PreTankSet::onTouchCancel() {
    if (!dragging_) return;
    putBack();
}

// ---- tutorial drag steps ----

GuideConfig* PreTankSet::dragStep() const {
    if (!window_ || !editsOwnSide() || !guide()->isStart()) return nullptr;
    GuideConfig* step = config()->getGuideConfig(game::Game::getInstance()->getGuide());
    if (!step || step->type != kGuideDragStep || step->windowId != window_->getTag() ||
        step->params.size() < 2)
        return nullptr;
    return step;
}

// True lets the drag begin, which is also the answer when no drag step is active.
bool PreTankSet::onGuideTouchBegin(int cell) {
    const GuideConfig* step = dragStep();
    if (!step) return true;
    if (cell != stepCell(step->params[0])) return false;
    if (XinShouYinDao::instance) XinShouYinDao::instance->onMoveGuideTouchBegin();
    return true;
}

// Also makes room for the next step, since addGuideTargetSign() does nothing while a sign with
// this tag exists.
void PreTankSet::removeGuideSign() {
    if (engine::Node* sign = ownGrid_->getChildByTag(kGuideSignTag)) {
        sign->stopAllActions();
        sign->removeFromParent();
    }
}

// Returns true when a drag step was active, whether or not the drop met it, so that onTouchEnded()
// stops. The step's target alone decides here; a wrong drop restores the tank and leaves the step
// open.
bool PreTankSet::onGuideMoveTank(engine::Point world) {
    const GuideConfig* step = dragStep();
    if (!step) return false;
    const engine::Point p = ownGrid_->convertToNodeSpace(world);
    const int cell = getPosIndex(p, true);
    const int target = stepCell(step->params[1]);
    const auto index = static_cast<size_t>(dragIndex_);
    const int tankId = ownSets_[index].tankId;
    bool changed = false;
    bool done = false;
    // Target -1 asks for the tank to be thrown away, and being outside the cells is not enough:
    // the point must be in the bin.
    if (target == -1 && cell == -1 && dustbinContains(world)) {
        removeTank(dragIndex_);
        dragIndex_ = -1;
        planTank_->updateTankStatus(tankId);
        // The validity test matters because a release outside the cells gives -1, which would
        // equal a target of -1.
        changed = done = true;
    } else if (cell == target && validCell(cell)) {
        const int other = getCellTankIdx(cell, true);
        if (other >= 0) {
            ownSets_[static_cast<size_t>(other)].cell = dragOriginCell_;
            if (engine::Node* moved = ownSprites_[static_cast<size_t>(other)])
                moved->setPosition(getGridPosition(dragOriginCell_, true));
        }
        ownSets_[index].cell = cell;
        if (engine::Node* picture = ownSprites_[index])
            dropPicture(picture, getGridPosition(cell, true));
        changed = done = true;
    } else {
        onTouchCancel();
        if (XinShouYinDao::instance) XinShouYinDao::instance->onMoveGuideTouchCancel();
        return true;
    }
    if (dustbin_->getScale() > 1) dustbin_->setScale(1.0f);
    endDrag();
    if (done) {
        // The old sign goes before the tutorial advances, because the next step may want to place
        // its own.
        removeGuideSign();
        // Kept in a local so that onWindowOpen() gets this window even if window_ changes while
        // the step is completed.
        ZhanQian* window = window_;
        guide()->dealGuideDone();
        guide()->onWindowOpen(window);
    }
    if (changed) save();
    return true;
}

// Marks where the tutorial wants a tank dragged and sends the hand from source to target. It runs
// only when no sign is present, so repeated calls do not add more.
void PreTankSet::addGuideTargetSign() {
    if (!guide()->isStart() || ownGrid_->getChildByTag(kGuideSignTag)) return;
    GuideConfig* step = dragStep();
    if (!step) return;
    int source = stepCell(step->params[0]);
    const int target = stepCell(step->params[1]);
    if (target == -1) {
        // With no tank left there is nothing to throw away, so the step counts as done, and the
        // overlay is opened for the next one if that belongs to this window.
        if (ownSets_.empty()) {
            guide()->dealGuideDone();
            const int next = game::Game::getInstance()->getGuide();
            const GuideConfig* following = config()->getGuideConfig(next);
            if (following && following->windowId == toInt(ZhanQian::WINDOW_ID))
                ui::window::open<XinShouYinDao>(next, static_cast<engine::EngineObject*>(nullptr),
                                                static_cast<engine::VoidHandler>(nullptr));
            return;
        }
        // The hole follows the tank the player is to throw away.
        source = ownSets_.front().cell;
        // Written back into the step because onGuideTouchBegin() compares the touched cell with
        // this parameter.
        step->params[0] = std::to_string(source);
        const engine::Point at = convertGridPosToWorld(getGridPosition(source, true), true);
        // Centres the mask on the tank and turns y over, as the mask is measured from the top. A
        // tank at (400, 300) with a mask of 100 by 100 gives the origin (350, 370). The hand's y
        // is not turned over and becomes 150.
        const int w = step->maskSize.x;
        const int h = step->maskSize.y;
        step->maskOrigin.x = static_cast<int>(at.x - static_cast<float>(w) / 2);
        step->maskOrigin.y = static_cast<int>(kScreenHeight - at.y - static_cast<float>(h) / 2);
        step->handPos.x = static_cast<int>(at.x);
        step->handPos.y = static_cast<int>(at.y - kPointerAbove);
    } else if (!validCell(target)) {
        return;
    }
    const engine::Point from = getGridPosition(source, true);
    engine::Point to = getGridPosition(target, true);
    engine::ImageView* sign = nullptr;
    if (target == -1) {
        // The bin lies under the map node and the sign under the grid, so the position travels
        // through world coordinates.
        to = ownGrid_->convertToNodeSpace(
            dustbin_->getParent()->convertToWorldSpace(dustbin_->getPosition()));
        sign = engine::ImageView::create("ui/common/point.png", engine::TextureType::Frame);
    } else {
        sign = engine::ImageView::create("battle/target.png");
    }
    sign->setPosition(to);
    sign->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeIn::create(0.3f), engine::FadeOut::create(0.3f))));
    ownGrid_->addChild(sign, 0, kGuideSignTag);

    if (!XinShouYinDao::instance) return;
    // The centre of the source cell is used as a test point; if no tank stands there, the sign
    // remains but no hand is shown.
    const int i = touchTankIdx(from, true);
    if (i < 0) return;
    const TankConfig* tank = config()->getTankCfg(ownSets_[static_cast<size_t>(i)].tankId);
    if (!tank) return;
    XinShouYinDao::instance->addHand(tank->planImage + ".png", convertGridPosToWorld(from, true),
                                     convertGridPosToWorld(to, true));
}

// ---- the slide and the hint hand ----

void PreTankSet::showSide(bool own) {
    window_->showGeneral(own);
    lineupSet_->show(own);
    buffSet_->show(own);
}

// Shows the enemy side for a second, then slides to the own side. acting_ stays true until
// showAgainstEnd().
void PreTankSet::showAgainst() {
    acting_ = true;
    // Stops an earlier slide so that two do not pull on the map at once and its end is not
    // reported twice.
    mapInfo_->stopAllActions();
    mapInfo_->setPosition(kEnemySide);
    if (window_) showSide(false);
    mapInfo_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kSlideWait), engine::MoveTo::create(kSlideTime, kOwnSide),
        engine::CallFunc::create(this, engine::handler(&PreTankSet::showAgainstEnd))));
}

void PreTankSet::showAgainstEnd() {
    acting_ = false;
    if (window_) {
        showSide(true);
        window_->addMask(false);
    }
    if (windows()->isOpen(WindowId::XinShouYinDao)) {
        // Has to wait for the end of the slide, since the mask and hand are computed from world
        // positions that move with the map. The overlay is looked up afterwards because this call
        // may open it for another step.
        addGuideTargetSign();
        if (Private::BaseWindow* overlay = windows()->getWindow(WindowId::XinShouYinDao))
            overlay->getRoot()->setVisible(true);
    }
}

void PreTankSet::showEnemyTankIcon(bool visible) {
    for (engine::Node* sign : enemySigns_) sign->setVisible(visible);
}

// Starts or stops the drag hint. Both ways begin from the same state, a transparent title and the
// hand at its start, so a restart never continues a half-finished loop.
void PreTankSet::showHand(bool visible) {
    hintTitle_->stopAllActions();
    hintTitle_->setOpacity(0);
    hintHand_->setPosition(kHandStart);
    if (visible) {
        hintTitle_->setVisible(true);
        handFadeIn();
    } else {
        hintHand_->stopAllActions();
        hintTitle_->setVisible(false);
    }
}

// First stage of a loop of callbacks: fade in, move the hand, fade out, and back here. One round
// takes 1.3 + 0.8 + 0.5 = 2.6 seconds and repeats until the actions are stopped.
void PreTankSet::handFadeIn() {
    hintHand_->setPosition(kHandStart);
    hintTitle_->runAction(engine::Sequence::create(
        engine::DelayTime::create(1.0f), engine::FadeIn::create(0.3f),
        engine::CallFunc::create(this, engine::handler(&PreTankSet::onHandMoveEnd))));
}

// Called when the title has faded in, and starts the hand's movement. Any earlier movement is
// stopped first, since showHand(true) resets the hand's position but not its actions.
void PreTankSet::onHandMoveEnd() {
    hintHand_->stopAllActions();
    hintHand_->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.2f), engine::MoveTo::create(0.6f, kHandEnd),
        engine::CallFunc::create(this, engine::handler(&PreTankSet::handFadeOut))));
}

void PreTankSet::handFadeOut() {
    hintTitle_->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.2f), engine::FadeOut::create(0.3f),
        engine::CallFunc::create(this, engine::handler(&PreTankSet::handFadeIn))));
}

// Both nodes must be stopped: the callback that continues the loop sits on the title during the
// fades and on the hand during the movement.
void PreTankSet::stopHandAnimation() {
    hintTitle_->stopAllActions();
    hintHand_->stopAllActions();
}

bool PreTankSet::isTankListFull() const { return planTank_->checkListFull(); }

bool PreTankSet::isTankLeft() const { return planTank_->isTankLeft(); }

}  // namespace ui::window::prewar
