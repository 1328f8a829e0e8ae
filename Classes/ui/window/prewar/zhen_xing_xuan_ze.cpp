/*
 * Fills a horizontal list with formation rows cloned from one hidden sample and carries a press on
 * a row back to the plan. init checks the widgets and builds the rows once; post only keeps the
 * preparation window and its type, so it has to run before onEnter for the choice signs to find a
 * plan. Rows hold no config pointer: redraws look the config up again from the row's tag, and a
 * press reads the same id from the pressed picture. An upgrade changes one shared level, so it
 * redraws the header and all bonuses but not the choice signs.
 */
#include "ui/window/prewar/zhen_xing_xuan_ze.h"

#include <string>

#include "assert/lang_helper.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/plan/plan_manager.h"
#include "game/pvp/pvp_manager.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/prewar_data.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/prewar/row_parts.h"
#include "ui/window/prewar/zhan_qian.h"
#include "ui/window/succeed_alert.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"

namespace ui::window::prewar {

namespace {

using game::plan::PlanManager;

// Used by the row for no formation, which has no config to take a name, picture or text key from.
constexpr const char* kNoName = "ui/icon/lineup/lineup_name_00.png";
constexpr const char* kNoPicture = "ui/icon/lineup/lineup_00.png";
constexpr const char* kNoDescription = "lineup_des_0";
// Each picture belongs to the view that a press on btn_change turns on, not to the one it leaves.
constexpr const char* kShowProps = "ui/Lineup/btn_msg.png";
constexpr const char* kShowDescription = "ui/Lineup/btn_pic.png";

// The upgrade's answers and their texts; any other answer is a failure.
struct UpgradeAnswer {
    int answer;
    const char* key;
};
// Searched by onBtnUpgrade. An answer without an entry falls back to kUpgradeFailed, so a new
// answer needs an entry here to get its own text.
constexpr UpgradeAnswer kUpgradeAnswers[] = {
    {PlanManager::LINEUP_SENT, "UPGRADE_SUCCEED"},
    {PlanManager::LINEUP_AT_TOP, "MaxLevel"},
    {PlanManager::LINEUP_POPULARITY_SHORT, "Reputation_Not_Enouth"},
};
constexpr const char* kUpgradeFailed = "UPGRADE_FAILD";

std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }
utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }
PlanManager* plans() { return PlanManager::getInstance(); }

// Callers cast and use the result without a null check, so any name asked for here must also be
// checked on the sample in init.
engine::Widget* part(engine::Widget* row, const char* name) { return rowPart(row, name); }

}  // namespace

ZhenXingXuanZe* ZhenXingXuanZe::create() { return Private::createWindow<ZhenXingXuanZe>(); }

// Returns false before any row is built when a needed widget is missing, which lets the other
// methods use the bound pointers without checks.
bool ZhenXingXuanZe::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    close_ = bind.need<engine::Button>("btn_close");
    scroll_ = bind.need<engine::ScrollView>("scroll_lineup");
    level_ = bind.need<engine::BitmapText>("font_level", bind.need<engine::Widget>("img_curLevel"));
    popularity_ = bind.need<engine::BitmapText>("font_num", bind.need<engine::Widget>("img_repBg"));
    upgrade_ = bind.need<engine::Button>("btn_upgrade");
    cost_ = bind.need<engine::Text>("txt_costNum", upgrade_);
    sample_ = bind.need<engine::Widget>("img_sample");
    // The parts of a row, checked once on the sample.
    bind.need<engine::ImageView>("img_btn", sample_);
    bind.need<engine::ImageView>("img_name", sample_);
    bind.need<engine::AtlasText>("txt_num", sample_);
    engine::ImageView* propBg = bind.need<engine::ImageView>("img_propBg", sample_);
    needPropLines(bind, propBg);
    bind.need<engine::Text>("txt_des", sample_);
    bind.need<engine::Button>("btn_change", sample_);
    engine::Widget* slots = bind.need<engine::Widget>("img_setBg", sample_);
    // The cells are img_grid_0 to img_grid_19, the same range updateTankSet walks.
    for (int c = 0; c < kGridCells; ++c)
        bind.need<engine::ImageView>(("img_grid_" + std::to_string(c)).c_str(), slots);
    bind.need<engine::Widget>("font_none", sample_);
    bind.need<engine::ImageView>("img_icon", sample_);
    if (!bind.ok()) return false;

    // The sample stays hidden as a pattern; createLineupItem makes each clone visible again.
    sample_->setVisible(false);
    scroll_->setDirection(engine::ScrollDirection::Horizontal);
    // This row shifts the formations by one in rows_, and null configs are skipped, so an index in
    // rows_ is not a formation id. Use the tag instead.
    rows_.push_back(createLineupItem(nullptr));
    for (const LineupConfig* lineup : config()->getLineupCfgList())
        if (lineup) rows_.push_back(createLineupItem(lineup));
    for (size_t k = 0; k < rows_.size(); ++k) {
        // The first x is half a row width, so rows stand at 135, 405, 675 and so on.
        rows_[k]->setPosition({kFirstRowX + kRowWidth * static_cast<float>(k), kRowY});
        scroll_->addChild(rows_[k]);
    }
    // Three rows give a width of 810, which leaves half a row after the last x of 675.
    scroll_->setInnerContainerSize({kRowWidth * static_cast<float>(rows_.size()), kListHeight});
    return true;
}

bool ZhenXingXuanZe::post(void* window, void* grid) {
    window_ = static_cast<ZhanQian*>(window);
    grid_ = static_cast<PreTankSet*>(grid);
    winType_ = window_ ? window_->getWinType() : -1;
    return true;
}

// Every type but the defence plan counts as PvE, including the -1 kept when no window was given.
bool ZhenXingXuanZe::isPve() const { return winType_ != ZhanQianWinType::DefencePlan; }

// Tag 0 gives null, which the update methods take as the row for no formation.
const LineupConfig* ZhenXingXuanZe::configOf(const engine::Widget* row) const {
    return row && row->getTag() > 0 ? config()->getLineupConfig(row->getTag()) : nullptr;
}

// During init window_ is still null, so the choice sign is drawn as not chosen here; onEnter draws
// the real state.
engine::Widget* ZhenXingXuanZe::createLineupItem(const LineupConfig* lineup) {
    engine::Widget* row = sample_->clone();
    const int id = lineup ? lineup->id : 0;
    row->setVisible(true);
    row->setTag(id);
    row->setTouchEnabled(true);
    // onTouchLineup receives this picture as its sender, not the row, so the id has to be on both.
    part(row, "img_btn")->setTag(id);
    static_cast<engine::AtlasText*>(part(row, "txt_num"))->setStringValue(twoDigits(id));
    static_cast<engine::ImageView*>(part(row, "img_name"))
        ->loadTexture(lineup ? lineup->text1 : kNoName);
    static_cast<engine::ImageView*>(part(row, "img_propBg"))
        ->loadTexture(lineup ? lineup->text3 : kNoPicture);
    static_cast<engine::Text*>(part(row, "txt_des"))
        ->setText(text(lineup ? lineup->text2.c_str() : kNoDescription));
    // This call flips the fresh clone once, so a new row opens on the opposite of the view the
    // sample has visible.
    updateDescribeShow(row);
    updateProps(lineup, part(row, "img_propBg"));
    updateTankSet(lineup, row);
    updateChooseState(lineup, row);
    return row;
}

// Works as a toggle with no stored state: the description's visibility decides the next view. With
// the description visible, the press hides it, shows the bonuses and gives the button kShowProps;
// the next press reverses all three.
void ZhenXingXuanZe::updateDescribeShow(engine::Widget* row) {
    engine::Widget* description = part(row, "txt_des");
    engine::Widget* props = part(row, "img_propBg");
    auto* change = static_cast<engine::Button*>(part(row, "btn_change"));
    const bool toProps = description->isVisible();
    const char* picture = toProps ? kShowProps : kShowDescription;
    change->loadTextures(picture, picture, picture);
    description->setVisible(!toProps);
    props->setVisible(toProps);
}

void ZhenXingXuanZe::updateProps(const LineupConfig* lineup, engine::Widget* propertyPanel) {
    showLineupProps(lineup, propertyPanel);
}

// Without a formation only the "none" sign is turned on, and the grid cells keep the sample's
// look.
void ZhenXingXuanZe::updateTankSet(const LineupConfig* lineup, engine::Widget* row) {
    engine::Widget* none = part(row, "font_none");
    if (!lineup) {
        none->setVisible(true);
        return;
    }
    none->setVisible(false);
    engine::Widget* slots = part(row, "img_setBg");
    for (int c = 0; c < kGridCells; ++c) {
        auto* cell =
            static_cast<engine::ImageView*>(part(slots, ("img_grid_" + std::to_string(c)).c_str()));
        // Type 0 means that no slot names this cell. When two slots name the same cell, the first
        // one wins.
        int type = 0;
        for (const LineupTankSetInfo& slot : lineup->cells)
            if (slot.cell == c) {
                type = slot.tankType;
                break;
            }
        // Only types 1 to 3 have a small sign; any other value gets the empty frame, so every cell
        // is set whichever branch runs.
        if (type >= 1 && type <= 3)
            cell->loadTexture("ui/Lineup/tank_sign_small_" + std::to_string(type) + ".png");
        else
            cell->loadTexture(kNoSign, engine::TextureType::Frame);
    }
}

// The row for no formation compares as id 0, so a plan whose lineupId is 0 marks that row. Without
// a window or a plan no row is marked.
void ZhenXingXuanZe::updateChooseState(const LineupConfig* lineup, engine::Widget* row) {
    const int id = lineup ? lineup->id : 0;
    const game::plan::Plan* plan =
        window_ ? plans()->findPlan(window_->getPlanChoosed(), isPve()) : nullptr;
    auto* sign = static_cast<engine::ImageView*>(part(row, "img_icon"));
    showChoiceSign(sign, plan && plan->lineupId == id, isPve());
}

void ZhenXingXuanZe::updateBaseMsg() {
    const int level = plans()->getLineupLevel();
    const std::vector<int>& costs = config()->getLineupUpgradeCost();
    // Each cost entry pays for one step up, so there is one level more than entries: 4 costs give
    // a top level of 5.
    const int maxLevel = static_cast<int>(costs.size()) + 1;
    const int popularity = game::pvp::PvpManager::getInstance()->getPopularity();
    popularity_->setText(std::to_string(popularity));
    level_->setText(level >= maxLevel ? "Lv.MAX" : "Lv." + std::to_string(level));
    // Only a level from 1 below the last has a cost entry to pay.
    const bool payable = level >= 1 && level < maxLevel;
    upgrade_->setTouchEnabled(payable);
    upgrade_->setColor(payable ? controls::kWhite : kUpgradeGrey);
    if (!payable) {
        cost_->setText("0");
        cost_->setColor(controls::kWhite);
        return;
    }
    // Costs start at level 1, so level 1 pays entry 0 and, with 4 costs, level 4 pays entry 3. The
    // payable check above keeps the index in range.
    const int cost = costs[static_cast<size_t>(level - 1)];
    cost_->setText(std::to_string(cost));
    // Too little popularity changes only the colour. The button stays pressable, and
    // upgradeLineup's answer then tells the player why nothing was raised.
    cost_->setColor(popularity < cost ? controls::kUnaffordable : controls::kWhite);
}

void ZhenXingXuanZe::updateItemsMsg() {
    for (engine::Widget* row : rows_) updateProps(configOf(row), part(row, "img_propBg"));
}

void ZhenXingXuanZe::updateAllChooseState() {
    for (engine::Widget* row : rows_) updateChooseState(configOf(row), row);
}

// Attaches or detaches both touch targets of every row. Since the rows outlive a visit, onEnter
// and onExit must call this in pairs.
void ZhenXingXuanZe::bindRows(bool on) {
    engine::EngineObject* target = on ? this : nullptr;
    for (engine::Widget* row : rows_) {
        engine::Widget* button = part(row, "img_btn");
        engine::Widget* change = part(row, "btn_change");
        button->setTouchEnabled(on);
        change->setTouchEnabled(on);
        button->addTouchEventListener(
            target, on ? engine::handler(&ZhenXingXuanZe::onTouchLineup) : nullptr);
        change->addTouchEventListener(target,
                                      on ? engine::handler(&ZhenXingXuanZe::onBtnChange) : nullptr);
    }
}

void ZhenXingXuanZe::onEnter() {
    BaseWindow::onEnter();
    close_->addTouchEventListener(this, engine::handler(&ZhenXingXuanZe::onTouchClose));
    upgrade_->addTouchEventListener(this, engine::handler(&ZhenXingXuanZe::onBtnUpgrade));
    bindRows(true);
    updateBaseMsg();
    updateItemsMsg();
    updateAllChooseState();
}

void ZhenXingXuanZe::onExit() {
    BaseWindow::onExit();
    close_->addTouchEventListener(nullptr, nullptr);
    upgrade_->addTouchEventListener(nullptr, nullptr);
    bindRows(false);
    // The preparation window is only borrowed, so the pointer is dropped here; post has to supply
    // it again before the next entry.
    window_ = nullptr;
    grid_ = nullptr;
}

void ZhenXingXuanZe::onTouchClose(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind, controls::kCloseSound)) return;
    close();
}

void ZhenXingXuanZe::onTouchLineup(engine::EngineObject* sender, engine::TouchEventType kind) {
    // The feedback call stands first, so the button reacts to the touch even when there is no
    // window to change.
    if (!controls::pressFeedback(sender, kind) || !window_) return;
    const int id = static_cast<engine::Widget*>(sender)->getTag();
    ZhanQian* window = window_;
    // The plan is saved before updatePlanShow, so the preparation window redraws with the new
    // formation, and close comes last.
    plans()->savePlanLineup(window->getPlanChoosed(), id > 0 ? id : 0, isPve());
    window->updatePlanShow();
    close();
}

void ZhenXingXuanZe::onBtnChange(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    // The button's direct parent has to be the row itself, because updateDescribeShow looks up the
    // row's parts under it.
    if (auto* row = dynamic_cast<engine::Widget*>(static_cast<engine::Node*>(sender)->getParent()))
        updateDescribeShow(row);
}

void ZhenXingXuanZe::onBtnUpgrade(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    const int answer = plans()->upgradeLineup();
    const char* key = kUpgradeFailed;
    for (const UpgradeAnswer& row : kUpgradeAnswers)
        if (row.answer == answer) key = row.key;
    // Only LINEUP_SENT goes on to the success window and the redraw; every other answer shows a
    // toast and leaves the display as it was.
    if (answer != PlanManager::LINEUP_SENT) {
        controls::toast(text(key));
        return;
    }
    ui::window::open<SucceedAlert>(text(key).c_str());
    // The level, popularity and next cost are read again from the managers, so nothing is counted
    // here by hand.
    updateBaseMsg();
    updateItemsMsg();
}

}  // namespace ui::window::prewar
