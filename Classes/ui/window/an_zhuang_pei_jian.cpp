/*
 * Lets the player pick one loose component from the bag and asks the tank manager to put it into a
 * slot. post resets the dialog and builds the button list; each button carries its bag record's
 * id, which a touch turns into selectedId_ and the details view. The install button passes that id
 * on, and acceptance sets result_ and closes the dialog. onExit reads result_ to decide whether
 * the opener is called, so it must be set before the close.
 */
#include "ui/window/an_zhuang_pei_jian.h"

#include <cstdint>
#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/bag/bag_manager.h"
#include "game/guide/guide_manager.h"
#include "game/tank/tank_manager.h"
#include "ui/controls/feedback.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/widget_binder.h"
#include "ui/window_manager.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"

namespace ui::window {

namespace {

using game::tank::TankManager;

// What setupComponent's refusals show.
struct Answer {
    int result;
    const char* key;
};
// SETUP_SENT has no entry because onBtnOK handles it apart; a result missing from the table shows
// no toast.
constexpr Answer kSetupAnswers[] = {
    {TankManager::SETUP_SLOT_LOCKED, "ComponentSetupError1"},
    {TankManager::SETUP_NOT_IN_BAG, "ComponentSetupError2"},
    {TankManager::SETUP_SAME_PART, "ComponentSetupError3"},
    {TankManager::SETUP_INVALID, "DataError"},
};

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

// Keeps an int in the node's pointer-sized slot, with no memory behind it to own or free, so the
// pointer must not be dereferenced. Going through intptr_t preserves the value there and back.
void* userData(int value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }
int userDataOf(const engine::Node* node) {
    return static_cast<int>(reinterpret_cast<intptr_t>(node->getUserData()));
}

// The tank component row of a bag entry; null when it links none.
TankComponentConfig* componentOf(const game::bag::BagManager::BagItemComp* entry) {
    return entry && entry->config ? entry->config->link.component : nullptr;
}

}  // namespace

AnZhuangPeiJian* AnZhuangPeiJian::create() { return Private::createWindow<AnZhuangPeiJian>(); }

AnZhuangPeiJian::~AnZhuangPeiJian() = default;

bool AnZhuangPeiJian::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    engine::Widget* background = bind.need<engine::Widget>("img_bg");
    install_ = bind.need<engine::Button>("btn1", background);
    iconBox_ = bind.need<engine::Widget>("img_icon", background);
    empty_ = bind.need<engine::Widget>("img_empty", iconBox_);
    name_ = bind.need<engine::Text>("txt_name", iconBox_);
    nothing_ = bind.need<engine::Widget>("img_nothing", background);
    details_ = bind.need<engine::Widget>("img_des", background);
    const char* labels[] = {"txt_prop1", "txt_prop2", "txt_prop3"};
    const char* marks[] = {"ok_0", "ok_1", "ok_2"};
    for (int i = 0; i < 3; ++i) {
        props_.labels[i] = bind.need<engine::Text>(labels[i], details_);
        props_.marks[i] = bind.need<engine::ImageView>(marks[i], props_.labels[i]);
    }
    engine::Widget* right = bind.need<engine::Widget>("img_right");
    scroll_ = bind.need<engine::ScrollView>("scroll", right);
    close_ = bind.need<engine::Button>("btn_close", right);
    listNothing_ = bind.need<engine::Widget>("txt_nothing", right);
    if (!bind.ok()) return false;
    icon_ = controls::ToolItemIcon::create();
    if (!icon_) return false;
    iconBox_->addChild(icon_);
    scroll_->setBounceEnabled(true);
    return true;
}

// Starts from an empty selection: selectedId_ 0 is what onBtnOK takes as nothing chosen. tankId_
// is stored here for updateInfo, which looks the tank up at each touch.
bool AnZhuangPeiJian::post(int tankId, int slot, engine::EngineObject* target,
                           engine::IntHandler callback) {
    result_ = 0;
    selected_ = nullptr;
    selectedId_ = 0;
    selectedConfigId_ = 0;
    callback_.set(target, callback);
    tankId_ = tankId;
    slot_ = slot;
    props_.hide();
    icon_->reset();
    empty_->setVisible(true);
    nothing_->setVisible(true);
    details_->setVisible(false);
    name_->setText(" ");
    clearList();
    updateComList();
    return true;
}

// selected_ points at one of these buttons, so it has to go with them, or onTouchComp would later
// use a removed one. selectedId_ is left alone; post resets it.
void AnZhuangPeiJian::clearList() {
    for (controls::ToolItemIcon* button : buttons_) button->removeFromParent();
    buttons_.clear();
    selected_ = nullptr;
}

void AnZhuangPeiJian::updateComList() {
    std::vector<const game::bag::BagManager::BagItemComp*> eligible;
    // Skips installed components and records without a component row, so componentOf is not null
    // for the entries used below.
    for (const auto& entry : game::bag::BagManager::getInstance()->getBagCompItemList())
        if (entry && !entry->installed && componentOf(entry.get())) eligible.push_back(entry.get());
    const int count = static_cast<int>(eligible.size());
    // Integer division leaves at least one spare row below the buttons: 12 components give 13 / 5
    // + 2 = 4 rows, 512 high, though they fill 3. An empty list still gets 2 rows.
    const float height = static_cast<float>((count + 1) / kColumns + 2) * kCellPitch;
    scroll_->setInnerContainerSize(engine::Size{scroll_->getContentSize().width, height});
    const float top = height - kTopMargin;
    for (int k = 0; k < count; ++k) {
        controls::ToolItemIcon* button = controls::ToolItemIcon::create();
        if (!button) continue;
        button->updateInfoWithComp(componentOf(eligible[k]), true);
        button->setTouchEnabled(true);
        button->addTouchEventListener(this, engine::handler(&AnZhuangPeiJian::onTouchComp));
        button->setUserData(userData(eligible[k]->id));
        // With those 12, index 7 falls in column 2 of row 1: x = 2 * 128 + 65 = 321 and y = 512 -
        // 75 - 128 = 309.
        button->setPosition(static_cast<float>(k % kColumns) * kCellPitch + kFirstX,
                            top - static_cast<float>(k / kColumns) * kCellPitch);
        scroll_->addChild(button, kListZ);
        buttons_.push_back(button);
    }
    listNothing_->setVisible(count == 0);
    scroll_->jumpToTop();
}

void AnZhuangPeiJian::onTouchComp(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (kind == engine::TouchEventType::Began) {
        assert::SoundEngine::getInstance()->playByFunctionId(controls::kPressSound);
        return;
    }
    if (kind != engine::TouchEventType::Ended) return;
    auto* button = dynamic_cast<controls::ToolItemIcon*>(sender);
    if (!button) return;
    game::guide::GuideManager* guides = game::guide::GuideManager::getInstance();
    guides->onWindowBtn(toInt(WINDOW_ID), kGuideChosen);
    guides->onWindowOpen(this);
    // The chosen button is closed to touch, so tapping it again does nothing; the former one must
    // be reopened here or it could not be picked again.
    if (selected_) {
        selected_->setSelected(false);
        selected_->setTouchEnabled(true);
    }
    selected_ = button;
    button->setTouchEnabled(false);
    button->setSelected(true);
    selectedId_ = userDataOf(button);
    updateInfo(selectedId_);
}

// Looks the record up afresh by id. If it or its component is gone, the shown details stay as they
// were; if the tank has no config, icon and name change but the property panel is not opened.
void AnZhuangPeiJian::updateInfo(int recordId) {
    const game::bag::BagManager::BagItemComp* entry =
        game::bag::BagManager::getInstance()->getBagCompItem(recordId);
    TankComponentConfig* component = componentOf(entry);
    if (!component) return;
    selectedId_ = recordId;
    selectedConfigId_ = component->id;
    icon_->reset();
    icon_->updateInfoWithComp(component, false);
    name_->setText(text(component->name));
    const TankConfig* tank = utils::ConfigManager::getInstance()->getTankCfg(tankId_);
    if (!tank) return;
    nothing_->setVisible(false);
    details_->setVisible(true);
    props_.fill(tank, *component, entry->extras);
}

// A refusal keeps the dialog open with its selection, so another component can be tried.
void AnZhuangPeiJian::onBtnOK(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    if (selectedId_ == 0) {
        controls::toast(text("ComponentSetupError4"));
        return;
    }
    const int result = TankManager::getInstance()->setupComponent(tankId_, slot_, selectedId_);
    if (result == TankManager::SETUP_SENT) {
        result_ = 1;
        WindowManager::getInstance()->close(WINDOW_ID);
        return;
    }
    for (const Answer& answer : kSetupAnswers)
        if (answer.result == result) controls::toast(text(answer.key));
}

// This path leaves result_ untouched at 0, so onExit drops the callback and the opener hears
// nothing.
void AnZhuangPeiJian::onCancel(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind == engine::TouchEventType::Began) {
        assert::SoundEngine::getInstance()->playByFunctionId(controls::kPressSound);
        return;
    }
    if (kind == engine::TouchEventType::Ended) WindowManager::getInstance()->close(WINDOW_ID);
}

// The root gets the cancel handler too, so a touch that lands on it closes the dialog.
void AnZhuangPeiJian::bindHandlers(bool on) {
    engine::EngineObject* target = on ? this : nullptr;
    install_->addTouchEventListener(target,
                                    on ? engine::handler(&AnZhuangPeiJian::onBtnOK) : nullptr);
    for (engine::Widget* closing :
         {static_cast<engine::Widget*>(getRoot()), static_cast<engine::Widget*>(close_)})
        closing->addTouchEventListener(target,
                                       on ? engine::handler(&AnZhuangPeiJian::onCancel) : nullptr);
}

void AnZhuangPeiJian::onEnter() {
    bindHandlers(true);
    BaseWindow::onEnter();
}

// take delivers result_ to the opener, while clear lets the opener go without a call; the list
// buttons are removed after that.
void AnZhuangPeiJian::onExit() {
    bindHandlers(false);
    if (result_ > 0)
        callback_.take(result_);
    else
        callback_.clear();
    clearList();
    BaseWindow::onExit();
}

}  // namespace ui::window
