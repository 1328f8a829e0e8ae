/*
 * Fills a horizontal list with the battle buffs the player's level allows and buys one of them for
 * the plan chosen in the opening window. The post call builds the rows and onEnter gives their
 * buttons listeners, so post has to run first. A touch on a button stores the buff id and asks a
 * question, and a yes sends the purchase to the plan manager. Success refreshes the opener and
 * closes this window, while a refusal shows a toast and leaves it open. Leaving drops the rows and
 * both borrowed pointers, so the next showing needs a new post.
 */
#include "ui/window/prewar/zhen_xing_buff.h"

#include <cstdint>
#include <string>

#include "assert/lang_helper.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/plan/plan_manager.h"
#include "game/root/game.h"
#include "game/root/money_type.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/prewar_data.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/alert.h"
#include "ui/window/prewar/row_parts.h"
#include "ui/window/prewar/zhan_qian.h"
#include "utils/config/config_manager.h"
#include "utils/config/unit_tables.h"

namespace ui::window::prewar {

namespace {

using game::plan::PlanManager;

// The purchase's refusals and their texts.
struct BuyAnswer {
    int answer;
    const char* key;
};
// Two refusals share one text. An answer that has no row here falls back to "DataError" in
// onBuyCallBack.
constexpr BuyAnswer kBuyRefusals[] = {
    {PlanManager::BUFF_MONEY_SHORT, "Source_Not_Enouth"},
    {PlanManager::BUFF_LEVEL_LOW, "DataError"},
    {PlanManager::BUFF_UNKNOWN, "DataError"},
    {PlanManager::BUFF_HELD, "BattleBuffSame"},
};

std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }
utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }
PlanManager* plans() { return PlanManager::getInstance(); }

engine::Widget* part(engine::Widget* row, const char* name) { return rowPart(row, name); }

// Id 3 with "_icon.png" gives "ui/icon/battlebuff/3_icon.png".
std::string buffPicture(int id, const char* suffix) {
    return "ui/icon/battlebuff/" + std::to_string(id) + suffix;
}

}  // namespace

ZhenXingBuff* ZhenXingBuff::create() { return Private::createWindow<ZhenXingBuff>(); }

bool ZhenXingBuff::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    scroll_ = bind.need<engine::ScrollView>("scroll_list");
    sample_ = bind.need<engine::Widget>("img_sample");
    close_ = bind.need<engine::Button>("btn_close");
    // The parts of a row, checked once on the sample.
    engine::Widget* button = bind.need<engine::ImageView>("img_btn", sample_);
    // The name img_icon is bound twice: here under the button, where it shows the currency, and
    // below under the sample, where it shows the buff's picture.
    bind.need<engine::ImageView>("img_icon", button);
    bind.need<engine::AtlasText>("atl_num", button);
    engine::Widget* propBg = bind.need<engine::ImageView>("img_propBg", sample_);
    needPropLines(bind, propBg);
    bind.need<engine::ImageView>("img_name", sample_);
    bind.need<engine::AtlasText>("txt_num", sample_);
    bind.need<engine::ImageView>("img_icon", sample_);
    bind.need<engine::ImageView>("img_use", sample_);
    // Leaves before the sample and the scroll view are used, as a failed binding may not have
    // supplied them.
    if (!bind.ok()) return false;
    // The sample is only a template. Its clones are made visible one by one in createItem.
    sample_->setVisible(false);
    scroll_->setDirection(engine::ScrollDirection::Horizontal);
    return true;
}

bool ZhenXingBuff::post(void* window, void* grid) {
    window_ = static_cast<ZhanQian*>(window);
    grid_ = static_cast<PreTankSet*>(grid);
    winType_ = window_ ? window_->getWinType() : -1;
    // A repeated post replaces the old rows instead of adding to them.
    clearRows();
    const float height = scroll_->getContentSize().height;
    for (const BattleBuffConfig* buff : config()->getBattleBuffCfgList()) {
        engine::Widget* row = buff ? createItem(buff) : nullptr;
        if (!row) continue;
        // The number of rows so far is the new row's index, so a skipped buff leaves no gap. If
        // the second of three buffs is skipped, the third gets index 1 and sits at kFirstRowX +
        // kRowWidth.
        row->setPosition({kFirstRowX + kRowWidth * static_cast<float>(rows_.size()), height / 2});
        scroll_->addChild(row);
        rows_.push_back(row);
    }
    scroll_->setInnerContainerSize({kRowWidth * static_cast<float>(rows_.size()), height});
    return true;
}

// Every type but DefencePlan counts as PvE. The result goes along with the plan number in both the
// lookup and the purchase, so the two must use the same value.
bool ZhenXingBuff::isPve() const { return winType_ != ZhanQianWinType::DefencePlan; }

// Relies on createItem having put the buff id in the row's tag.
const BattleBuffConfig* ZhenXingBuff::configOf(const engine::Widget* row) const {
    return row ? config()->getBattleBuffCfg(row->getTag()) : nullptr;
}

void ZhenXingBuff::clearRows() {
    for (engine::Widget* row : rows_) row->removeFromParent();
    rows_.clear();
}

engine::Widget* ZhenXingBuff::createItem(const BattleBuffConfig* buff) {
    // A level equal to needLevel is enough: with needLevel 10, level 9 gets no row and level 10
    // does. The null return makes post skip the buff.
    if (static_cast<int64_t>(game::Game::getInstance()->getLevel()) < buff->needLevel)
        return nullptr;
    engine::Widget* row = sample_->clone();
    row->setVisible(true);
    row->setTag(buff->id);
    row->setTouchEnabled(true);
    engine::Widget* button = part(row, "img_btn");
    // The button carries the id too, because onTouchBuff reads it from the sender, which is the
    // button and not the row.
    button->setTag(buff->id);
    auto* price = static_cast<engine::AtlasText*>(part(button, "atl_num"));
    price->setStringValue(std::to_string(buff->price));
    const auto money = static_cast<MoneyType>(buff->moneyType);
    // Other currencies keep the icon and colour of the sample.
    if (money == MoneyType::Coin || money == MoneyType::Cash) {
        const controls::ResourceLook* look = controls::moneyLook(buff->moneyType);
        static_cast<engine::ImageView*>(part(button, "img_icon"))
            ->loadTexture(look->icon, engine::TextureType::Frame);
        price->setColor(look->color);
    }
    updateProps(buff, part(row, "img_propBg"));
    static_cast<engine::ImageView*>(part(row, "img_name"))
        ->loadTexture(buffPicture(buff->id, "_name.png"));
    static_cast<engine::AtlasText*>(part(row, "txt_num"))->setStringValue(twoDigits(buff->id));
    static_cast<engine::ImageView*>(part(row, "img_icon"))
        ->loadTexture(buffPicture(buff->id, "_icon.png"));
    updateChooseState(buff, row);
    return row;
}

void ZhenXingBuff::updateProps(const BattleBuffConfig* buff, engine::Widget* propertyPanel) {
    showBuffProps(buff, propertyPanel);
}

// Without a window, a plan or a config the buff counts as not held. The held buff's button is
// greyed and takes no touches, so it can't be picked again.
void ZhenXingBuff::updateChooseState(const BattleBuffConfig* buff, engine::Widget* row) {
    const game::plan::Plan* plan =
        window_ ? plans()->findPlan(window_->getPlanChoosed(), isPve()) : nullptr;
    const bool held = plan && buff && plan->buffId == buff->id;
    auto* sign = static_cast<engine::ImageView*>(part(row, "img_use"));
    engine::Widget* button = part(row, "img_btn");
    showChoiceSign(sign, held, isPve());
    button->setColor(held ? kHeldGrey : controls::kWhite);
    button->setTouchEnabled(!held);
}

void ZhenXingBuff::updateItemsMsg() {
    for (engine::Widget* row : rows_) updateProps(configOf(row), part(row, "img_propBg"));
}

void ZhenXingBuff::updateAllChooseState() {
    for (engine::Widget* row : rows_) updateChooseState(configOf(row), row);
}

void ZhenXingBuff::onEnter() {
    BaseWindow::onEnter();
    close_->addTouchEventListener(this, engine::handler(&ZhenXingBuff::onTouchClose));
    // Covers only the rows that exist now; rows built later would have no listener.
    for (engine::Widget* row : rows_)
        part(row, "img_btn")
            ->addTouchEventListener(this, engine::handler(&ZhenXingBuff::onTouchBuff));
}

void ZhenXingBuff::onExit() {
    BaseWindow::onExit();
    chosenBuff_ = 0;
    close_->addTouchEventListener(nullptr, nullptr);
    // Walks rows_, so it has to come before clearRows empties the list.
    for (engine::Widget* row : rows_) part(row, "img_btn")->addTouchEventListener(nullptr, nullptr);
    clearRows();
    // With window_ null, onTouchBuff and onBuyCallBack return without acting.
    window_ = nullptr;
    grid_ = nullptr;
}

void ZhenXingBuff::onTouchClose(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind, controls::kCloseSound)) return;
    close();
}

void ZhenXingBuff::onTouchBuff(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind) || !window_) return;
    const game::plan::Plan* plan = plans()->findPlan(window_->getPlanChoosed(), isPve());
    // A plan with buffId 0, or no plan, asks "BattleBuffSure"; one with buffId 4 asks
    // "BattleBuffAlready", since it holds another buff by then.
    const char* key = plan && plan->buffId > 0 ? "BattleBuffAlready" : "BattleBuffSure";
    // Kept in a member because the alert's callback receives only the yes or no.
    chosenBuff_ = static_cast<engine::Widget*>(sender)->getTag();
    ui::window::open<Alert>(text(key).c_str(), Alert::kTwoButtons, this,
                            engine::handler(&ZhenXingBuff::onBuyCallBack));
}

void ZhenXingBuff::onBuyCallBack(bool ok) {
    if (!ok || !window_) return;
    const int answer = plans()->buyPlanBuff(window_->getPlanChoosed(), chosenBuff_, isPve());
    if (answer == PlanManager::BUFF_BOUGHT) {
        // The opener is refreshed before close(), as onExit clears window_.
        window_->updatePlanShow();
        close();
        return;
    }
    const char* key = "DataError";
    for (const BuyAnswer& row : kBuyRefusals)
        if (row.answer == answer) key = row.key;
    controls::toast(text(key));
}

}  // namespace ui::window::prewar
