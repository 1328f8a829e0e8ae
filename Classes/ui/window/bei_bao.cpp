/*
 * Loads the bag into a scroll grid in small steps and keeps the grid, the tab badges and the
 * detail panel in line with one list of cells. loadItems empties that list and starts a tick;
 * onLoadTick walks the bag manager's lists through addCell, and its last step closes the spinner
 * and marks the tab. A touched tab lays the same cells out again without a new load. selected_ is
 * an index into cells_, so it must be dropped before the list is cleared or shortened. The sell
 * and combine dialogs answer through callbacks that patch the cells, start the load again or wait
 * for the component message that does.
 */
#include "ui/window/bei_bao.h"

#include <string>
#include <utility>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/lookup.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/bag/bag_manager.h"
#include "game/guide/guide_manager.h"
#include "game/tank/tank_manager.h"
#include "net/game_client.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/bag_kinds.h"
#include "ui/window/jia_zai.h"
#include "ui/window/jun_huo_chu_shou.h"
#include "ui/window/jun_huo_he_cheng.h"
#include "ui/window/listeners.h"
#include "ui/window_manager.h"
#include "utils/config/army_tables.h"
#include "utils/config/economy_tables.h"

namespace ui::window {
namespace {

using game::bag::BagManager;
using namespace bag_kinds;

constexpr int kComponentKind = kComponent;
constexpr const char* kBlank = " ";

BagManager* bag() { return BagManager::getInstance(); }
engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }
engine::NotificationCenter* gameCentre() { return net::GameClient::getInstance(); }

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

bool combinable(int kind) {
    return kind == kGeneralDebris || kind == kCompDebris || kind == kTankDebris;
}

// The centre is given as a function, so the client is not fetched while this table is set up.
// onEnter and onExit pass the same table, which keeps listening and unlistening in step.
const Private::Listener kListeners[] = {
    {&gameCentre, "SMSG_OnComponentData", engine::handler(&BeiBao::onComponentData)},
};

}  // namespace

// The binder gathers misses while the names are looked up, so no bound widget is worked on before
// the ok() check.
bool BeiBao::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    engine::Widget* bg = bind.need<engine::Widget>("bg");
    for (int i = 0; i < kTabs; ++i) {
        tabs_[i] = bind.need<engine::Button>(("btn_" + std::to_string(i)).c_str(), bg);
        // These parts are not kept. They are asked for here so that a layout lacking one fails at
        // once, because post, updateBtnInfo and updateBtnsNums use the result of seekByName
        // without a null check.
        for (const char* part : {"img_choose", "new", "img_numBg", "atla_num"})
            bind.need<engine::Widget>(part, tabs_[i]);
    }
    engine::Widget* info = bind.need<engine::Widget>("info");
    name_ = bind.need<engine::Text>("obj_name", info);
    number_ = bind.need<engine::Text>("obj_number", info);
    money_ = bind.need<engine::AtlasText>("txt_money", info);
    descript_ = bind.need<engine::Text>("obj_descript");
    propPanel_ = bind.need<engine::Widget>("img_des");
    for (int i = 0; i < 3; ++i)
        props_[i] =
            bind.need<engine::Text>(("txt_prop" + std::to_string(i + 1)).c_str(), propPanel_);
    sell_ = bind.need<engine::Button>("btn_chuShou");
    combine_ = bind.need<engine::Button>("btn_xiangXi");
    grid_ = bind.need<engine::ScrollView>("obj_list");
    close_ = bind.need<engine::Button>("btn_close");
    if (!bind.ok()) return false;
    infoIcon_ = controls::ToolItemIcon::create();
    if (!infoIcon_) return false;
    info->addChild(infoIcon_);
    descriptAt_ = descript_->getPosition();
    grid_->setDirection(engine::ScrollDirection::Vertical);
    return true;
}

bool BeiBao::post() {
    cells_.clear();
    selected_ = -1;
    for (int i = 0; i < kTabs; ++i) {
        tabs_[i]->setTag(i);
        tabs_[i]->addTouchEventListener(this, engine::handler(&BeiBao::onTab));
        for (const char* part : {"img_choose", "new", "img_numBg", "atla_num"})
            engine::seekByName(tabs_[i], part)->setVisible(false);
    }
    enable(sell_, false);
    enable(combine_, false);
    return true;
}

// currentTab_ has to be set before loadItems, which sizes the grid for it and lets it decide which
// cells get a place.
void BeiBao::onEnter() {
    showInfo(nullptr);
    currentTab_ = 0;
    close_->addTouchEventListener(this, engine::handler(&BeiBao::onClose));
    sell_->addTouchEventListener(this, engine::handler(&BeiBao::onSell));
    combine_->addTouchEventListener(this, engine::handler(&BeiBao::onCombine));
    Private::listen(this, kListeners);
    loadItems();
    BaseWindow::onEnter();
}

// The message handler and the tick go first, so that neither can fill the list again once the
// cells are gone.
void BeiBao::onExit() {
    Private::unlisten(this, kListeners);
    stopLoading();
    for (engine::Button* button : {close_, sell_, combine_})
        button->addTouchEventListener(nullptr, nullptr);
    for (engine::Button* tab : tabs_) tab->addTouchEventListener(nullptr, nullptr);
    for (Cell& cell : cells_) cell.icon->removeFromParent();
    cells_.clear();
    selected_ = -1;
    BaseWindow::onExit();
}

// ---- loading ----

void BeiBao::loadItems() {
    // Starts from kind 0, entry 0, also when a load is already running. The spinner opened here is
    // closed by the last step of onLoadTick.
    open<JiaZai>(false);
    stage_ = 0;
    index_ = 0;
    clearSelection();
    for (Cell& cell : cells_) {
        cell.icon->removeAllChildren();
        cell.icon->removeFromParent();
    }
    cells_.clear();
    placed_ = 0;
    // placedY measures down from the container's height, so the height must be right before the
    // first cell is placed.
    setGridHeight(currentTab_);
    loading_ = true;
    // Unscheduled first, so that a reload during a load leaves one tick running and not two.
    scheduler()->unschedule(this, engine::handler(&BeiBao::onLoadTick));
    scheduler()->schedule(this, engine::handler(&BeiBao::onLoadTick), kTickSeconds);
}

void BeiBao::stopLoading() {
    loading_ = false;
    scheduler()->unschedule(this, engine::handler(&BeiBao::onLoadTick));
}

// Each call reads one entry or, at the end of a list, moves the cursor to the next kind. With 17
// kinds and 30 entries that is 30 + 17 ticks and one to finish, 48 in all, or about half a second
// at best. The list is fetched anew on each tick, so no reference to it is held in between.
void BeiBao::onLoadTick(float) {
    if (stage_ > kLastKind) {
        stopLoading();
        WindowManager* windows = WindowManager::getInstance();
        if (windows->isOpen(WindowId::JiaZai)) windows->close(WindowId::JiaZai);
        // Reset so that updateBtnInfo does not stop at its test for an unchanged tab. No new
        // layout is asked for, because the cells got their places while loading.
        shownTab_ = -1;
        updateBtnInfo(currentTab_, false);
        updateBtnsNums();
        return;
    }
    if (stage_ == kComponentKind) {
        const BagManager::CompList& list = bag()->getBagCompItemList();
        if (static_cast<size_t>(index_) >= list.size()) {
            ++stage_;
            index_ = 0;
            return;
        }
        const BagManager::BagItemComp& component = *list[static_cast<size_t>(index_++)];
        if (!component.installed && component.config)
            addCell(component.config, kComponentKind, component.id, 0, component.isNew);
        return;
    }
    const BagManager::ItemList& list = bag()->getBagItemList(stage_);
    if (static_cast<size_t>(index_) >= list.size()) {
        ++stage_;
        index_ = 0;
        return;
    }
    const BagManager::BagItem& item = *list[static_cast<size_t>(index_++)];
    if (item.count <= 0 || !item.config) return;
    // Cuts the entry into full stacks and a rest. With a stack size of 99, 250 units would give
    // cells of 99, 99 and 52 under the same tool id. The size must be above zero for the loop to
    // end.
    const int size = bag()->getStackSize();
    for (int rest = item.count; rest > 0; rest -= size)
        addCell(item.config, stage_, item.config->id, rest < size ? rest : size, item.isNew);
}

void BeiBao::addCell(ToolConfig* config, int kind, int id, int units, bool isNew) {
    controls::ToolItemIcon* icon = controls::ToolItemIcon::create();
    if (!icon) return;
    icon->updateInfo(config, units, true, true);
    icon->setTouchEnabled(true);
    icon->addTouchEventListener(this, engine::handler(&BeiBao::onTouchItem));
    icon->setNew(isNew);
    // A cell that fails the tab test below stays here until showList moves it.
    icon->setPosition(kLoadingPark);
    grid_->addChild(icon);
    cells_.push_back(Cell{engine::Retained<controls::ToolItemIcon>(icon), config, kind, id, units});
    // Taken after push_back, which may move the vector's storage and leave older references to
    // cells dangling.
    Cell& cell = cells_.back();
    if (currentTab_ != 0 && config->bagTab != currentTab_) return;
    placeCell(cell);
}

// Counts rows down from the top of the scroll area. With 9 entries the area is 363 high, so the
// first row lies at 293 and place 7, in the second row, at 172.
int BeiBao::placedY(int k) const {
    const int top = static_cast<int>(grid_->getInnerContainerSize().height - kTopGap);
    return top - (k / kColumns) * static_cast<int>(kCellHeight);
}

// Takes the next free place, left to right and then down: place 7 is column 2, so x is 55 + 2 *
// 130 = 315. The first cell placed is also selected, which fills the detail panel early in the
// load.
void BeiBao::placeCell(Cell& cell) {
    const int k = placed_++;
    cell.icon->setPosition(
        {kFirstX + static_cast<float>(k % kColumns) * kCellWidth, static_cast<float>(placedY(k))});
    if (k == 0) {
        clearSelection();
        select(cell.icon.get());
    }
}

// The number of rows is (n + 1) / 5 + 1 in whole numbers: 3 entries give 1 row, 4 give 2 and 9
// give 3, so a last row of four or five cells has a spare row below it. The count comes from the
// bag manager because loadItems needs the height while cells_ is still empty.
void BeiBao::setGridHeight(int tab) {
    const int n = bag()->getItemNumByBagType(tab);
    grid_->setInnerContainerSize(
        {grid_->getSize().width, static_cast<float>(((n + 1) / kColumns + 1) * kCellHeight)});
}

// ---- tabs ----

void BeiBao::updateBtnsNums() {
    // Counts cells, not units, so a tool cut into three stacks adds 3. Cells of tabs 1, 1 and 3
    // give 3, 2, 0, 1, 0. A tab number out of range adds to the first badge alone.
    int counts[kTabs] = {};
    for (const Cell& cell : cells_) {
        ++counts[0];
        if (cell.config->bagTab > 0 && cell.config->bagTab < kTabs) ++counts[cell.config->bagTab];
    }
    for (int i = 0; i < kTabs; ++i) {
        engine::Widget* badge = engine::seekByName(tabs_[i], "img_numBg");
        auto* number = static_cast<engine::AtlasText*>(engine::seekByName(tabs_[i], "atla_num"));
        badge->setVisible(counts[i] > 0);
        number->setVisible(counts[i] > 0);
        if (counts[i] > 0) number->setStringValue(std::to_string(counts[i]));
    }
}

// Pressing the tab already shown does nothing, so the selection and the scroll position stay as
// they are.
void BeiBao::updateBtnInfo(int tab, bool relay) {
    if (tab == shownTab_) return;
    if (shownTab_ >= 0 && shownTab_ < kTabs)
        engine::seekByName(tabs_[shownTab_], "img_choose")->setVisible(false);
    if (tab >= 0 && tab < kTabs) engine::seekByName(tabs_[tab], "img_choose")->setVisible(true);
    shownTab_ = tab;
    if (relay) showList(tab);
}

// Works during a load too: showList lays out the cells read so far and sets placed_, and the next
// ticks go on from there under the new currentTab_.
void BeiBao::onTab(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    currentTab_ = static_cast<engine::Node*>(sender)->getTag();
    updateBtnInfo(currentTab_, true);
}

void BeiBao::showList(int tab) {
    showInfo(nullptr);
    // showInfo(nullptr) turns off the sell button but not the combine button, and an empty tab
    // selects no cell that would set it.
    if (bag()->getItemNumByBagType(tab) < 1) enable(combine_, false);
    setGridHeight(tab);
    placed_ = 0;
    int first = -1;
    for (size_t i = 0; i < cells_.size(); ++i) {
        Cell& cell = cells_[i];
        if (!cell.config) continue;
        if (tab != 0 && cell.config->bagTab != tab) {
            cell.icon->setPosition(kOtherTabPark);
            continue;
        }
        const int k = placed_++;
        cell.icon->setPosition({kFirstX + static_cast<float>(k % kColumns) * kCellWidth,
                                static_cast<float>(placedY(k))});
        if (first < 0) first = static_cast<int>(i);
    }
    grid_->jumpToTop();
    // select ignores a cell that is already selected, so the old selection is dropped first;
    // otherwise the panel blanked above would stay blank.
    clearSelection();
    if (first >= 0) select(cells_[static_cast<size_t>(first)].icon.get());
    updateBtnsNums();
}

// ---- selection and the detail panel ----

const BeiBao::Cell* BeiBao::getSelected() const {
    return selected_ >= 0 ? &cells_[static_cast<size_t>(selected_)] : nullptr;
}

void BeiBao::clearSelection() {
    if (selected_ >= 0) cells_[static_cast<size_t>(selected_)].icon->setSelected(false);
    selected_ = -1;
}

void BeiBao::onTouchItem(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    select(static_cast<controls::ToolItemIcon*>(sender));
}

void BeiBao::select(controls::ToolItemIcon* icon) {
    int index = -1;
    for (size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i].icon.get() == icon) index = static_cast<int>(i);
    if (index < 0 || index == selected_) return;
    clearSelection();
    // Set before showInfo, which takes the new mark off the icon at selected_.
    selected_ = index;
    icon->setSelected(true);
    const Cell& cell = cells_[static_cast<size_t>(index)];
    if (cell.config) showInfo(&cell);
}

void BeiBao::enable(engine::Button* button, bool on) {
    button->setTouchEnabled(on);
    button->setColor(on ? controls::kWhite : controls::kPressedGrey);
}

// Blanks the panel and then fills it from the cell; null or a cell without a config stops after
// the blanking. Showing an entry also counts as having seen it, so its new flag is cleared in the
// bag.
void BeiBao::showInfo(const Cell* cell) {
    enable(sell_, false);
    descript_->setText(kBlank);
    name_->setText(kBlank);
    number_->setText("0");
    money_->setStringValue("0");
    infoIcon_->reset();
    for (engine::Text* prop : props_) prop->setVisible(false);
    if (!cell || !cell->config) return;
    enable(sell_, true);

    const ToolConfig& config = *cell->config;
    const int kind = cell->kind;
    // The entry is looked up again: a cell outlives no record it shows.
    BagManager::BagItemComp* component = nullptr;
    bool wasNew = false;
    if (kind == kComponentKind) {
        component = bag()->getBagCompItem(cell->id);
        if (component) wasNew = std::exchange(component->isNew, false);
    } else if (BagManager::BagItem* item = bag()->getBagItem(cell->id, kind)) {
        wasNew = std::exchange(item->isNew, false);
    }
    if (wasNew) {
        bag()->setNewNumber();
        if (selected_ >= 0) cells_[static_cast<size_t>(selected_)].icon->setNew(false);
    }
    enable(combine_, combinable(kind));

    if (kind == kCompDebris || kind == kComponentKind) {
        const TankComponentConfig* part = config.link.component;
        if (!part) return;
        propPanel_->setVisible(true);
        descript_->setPosition(descriptAt_);
        game::tank::TankManager* tanks = game::tank::TankManager::getInstance();
        if (!part->addProps.empty()) {
            props_[0]->setVisible(true);
            props_[0]->setText(tanks->getComponentProDes(part->addProps[0], part->percentBonus));
        }
        if (kind == kComponentKind && component) {
            // props_[0] holds the main property, so the extras go one place on and at most two
            // fit: extras[0] in props_[1] and extras[1] in props_[2].
            for (size_t i = 0; i < 2 && i < component->extras.size(); ++i) {
                props_[i + 1]->setVisible(true);
                props_[i + 1]->setText(tanks->getComponentExtraProDes(component->extras[i]));
            }
        } else if (kind == kCompDebris) {
            props_[1]->setVisible(true);
            props_[1]->setText(text("MixGetExtraPro"));
        }
        descript_->setText(kBlank);
    } else {
        propPanel_->setVisible(false);
        // Counted from the place that init saved, so that showing one tool after another does not
        // push the text further each time.
        descript_->setPosition({descriptAt_.x + 5, descriptAt_.y + 122});
        descript_->setText(bag()->getToolDescribe(&config));
    }
    name_->setText(text(config.name));
    number_->setText(std::to_string(bag()->getNum(kind, config.id)));
    money_->setStringValue(std::to_string(config.sellPrice));
    infoIcon_->updateInfo(cell->config, 0, false, false);
}

// ---- actions ----

void BeiBao::onSell(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    const Cell* cell = getSelected();
    if (!cell || !cell->config) return;
    const int amount = cell->kind == kComponentKind ? 1 : cell->units;
    // Remembered because a component message may reload the grid while the picker is open, and the
    // selection may then be another cell.
    sellingKind_ = cell->kind;
    sellingId_ = cell->id;
    open<JunHuoChuShou>(cell->kind, cell->id, amount, this,
                        engine::handler(&BeiBao::onSellCallback));
}

void BeiBao::onSellCallback(int left) {
    if (selected_ < 0) return;
    Cell& cell = cells_[static_cast<size_t>(selected_)];
    if (cell.kind != sellingKind_ || cell.id != sellingId_) {
        // The grid was reloaded under the picker: draw it from the bag again.
        loadItems();
        return;
    }
    if (left > 0) {
        cell.units = left;
        cell.icon->updateItemNum(left);
        showInfo(&cell);
        return;
    }
    cell.icon->removeFromParent();
    cells_.erase(cells_.begin() + selected_);
    // Dropped before showList, whose clearSelection would otherwise use the old index on the
    // shortened list.
    selected_ = -1;
    showList(shownTab_);
}

void BeiBao::onCombine(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    const Cell* cell = getSelected();
    if (!cell || cell->kind == kComponentKind) return;
    // Fetched again by id and kind, so an entry that the bag no longer has opens no dialog.
    BagManager::BagItem* item = bag()->getBagItem(cell->id, cell->kind);
    if (!item) return;
    open<JunHuoHeCheng>(item, this, engine::handler(&BeiBao::onCombinCallback));
}

// After component fragments the spinner alone opens, and the reload is left to onComponentData.
// The other kinds reload at once.
void BeiBao::onCombinCallback(int kind) {
    clearSelection();
    if (kind == kCompDebris)
        open<JiaZai>(false);
    else
        loadItems();
}

void BeiBao::onComponentData(engine::EngineObject*) { loadItems(); }

void BeiBao::onClose(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind != engine::TouchEventType::Ended) return;
    assert::SoundEngine::getInstance()->playByFunctionId(controls::kCloseSound);
    game::guide::GuideManager* guide = game::guide::GuideManager::getInstance();
    guide->onWindowBtn(getTag(), 0);
    guide->onWindowOpen(WindowManager::getInstance()->getWindow(WindowId::MainPanel));
    WindowManager::getInstance()->close(WINDOW_ID);
}

}  // namespace ui::window
