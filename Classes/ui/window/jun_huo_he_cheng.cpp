/*
 * Fills a combine dialog from one bag stack, sends the combine and passes what the reply names to
 * the success popup. post fills the widgets that init bound; onEnter attaches the touch handlers
 * and reply listeners, and onExit takes them off again. pending_ ties a reply to its request:
 * onConfirm sets it, the two data handlers test it, and answered, post and onExit clear it.
 * listShown_ and sliding_ steer the drop list, so a touch on close or on the root puts a shown
 * list away first and leaves only on a later touch.
 */
#include "ui/window/jun_huo_he_cheng.h"

#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/root/record_id.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "ui/controls/drop_levels.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/bag_kinds.h"
#include "ui/window/jia_zai.h"
#include "ui/window/listeners.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"

namespace ui::window {
namespace {

namespace proto = net::protocol::game;
using game::bag::BagManager;
using namespace bag_kinds;

// The listener table holds this function rather than the client itself, so building the table at
// program start does not call getInstance.
engine::NotificationCenter* gameCentre() { return net::GameClient::getInstance(); }

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

// What combining fragments of a kind makes; 0 for a kind that combines into
// nothing.
int resultKind(int kind) {
    if (kind == kCompDebris) return kComponent;
    if (kind == kGeneralDebris) return kGeneral;
    if (kind == kTankDebris) return kTank;
    return 0;
}

// The toast of each refusal of the bag manager.
struct Refusal {
    int answer;
    const char* key;
};
// onConfirm scans these rows for the manager's answer; an answer without a row shows no toast.
constexpr Refusal kRefusals[] = {
    {BagManager::MIX_COINS_SHORT, "Coin_Not_Enouth"},
    {BagManager::MIX_TOO_FEW, "Tool_Not_Enouth"},
    {BagManager::MIX_NO_STACK, "DataError"},
};

const Private::Listener kListeners[] = {
    {&gameCentre, "SMSG_OnComponentData", engine::handler(&JunHuoHeCheng::onComponentData)},
    {&gameCentre, "SMSG_OnGeneralData", engine::handler(&JunHuoHeCheng::onGeneralData)},
};

}  // namespace

// The lookups run in one go and bind.ok() is tested once, before the two position widgets are used
// as parents for the icons. The icons are created here, not bound from the layout, so their
// failure is checked apart.
bool JunHuoHeCheng::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::Widget>("bg");
    close_ = bind.need<engine::Button>("btn_close", panel_);
    confirm_ = bind.need<engine::Button>("btn_confirm", panel_);
    engine::Widget* beforeAt = bind.need<engine::Widget>("pos_beforeCombine", panel_);
    engine::Widget* afterAt = bind.need<engine::Widget>("pos_afterCombine", panel_);
    needed_ = bind.need<engine::Text>("text_needed", panel_);
    describe_ = bind.need<engine::Text>("text_describ", panel_);
    price_ = bind.need<engine::BitmapText>("fnt_price", panel_);
    showList_ = bind.need<engine::Button>("btn_add", panel_);
    if (!bind.ok()) return false;
    before_ = controls::ToolItemIcon::create();
    after_ = controls::ToolItemIcon::create();
    if (!before_ || !after_) return false;
    beforeAt->addChild(before_);
    afterAt->addChild(after_);
    // The panel takes touches itself so that onOutside can tell it from the root: a touch on the
    // panel may put the list away but does not close the dialog.
    panel_->setTouchEnabled(true);
    return true;
}

// State and icons are cleared before the item is looked at, so a null item or one without a config
// leaves config_ null and the ids 0, and post still returns true. leaving_ is reset here and
// nowhere else, which lets leave work again on the next showing.
bool JunHuoHeCheng::post(BagManager::BagItem* item, engine::EngineObject* target,
                         engine::IntHandler callback) {
    callback_.set(target, callback);
    pending_ = 0;
    leaving_ = false;
    toolId_ = 0;
    kind_ = 0;
    config_ = nullptr;
    before_->reset();
    after_->reset();
    if (!item || !item->config) return true;
    ToolConfig* fragment = item->config;
    config_ = fragment;
    toolId_ = fragment->id;
    kind_ = fragment->type.value();
    before_->updateInfo(fragment, 0, false, false);
    // Held against needed: a stack of 30 with mixNum 50 reads "30 / 50".
    needed_->setText(std::to_string(item->count) + " / " + std::to_string(fragment->mixNum));
    price_->setText(std::to_string(fragment->mixCost));
    showList_->setVisible(true);
    showList_->setTouchEnabled(true);
    const int made = resultKind(kind_);
    // Component fragments get no drop list. The button is switched on above first, because an
    // earlier post for a component may have left it hidden.
    if (kind_ == kCompDebris) {
        showList_->setVisible(false);
        showList_->setTouchEnabled(false);
    }
    // The product is the tool of the resulting type that carries the same value as the fragment.
    // For a kind that combines into nothing, made is 0 and whatever the lookup gives is dropped by
    // the test below.
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    ToolConfig* result = config->getToolCfg(
        config->getToolIdByValueType(net::protocol::game::BagTypeCode(made), fragment->value));
    if (!made || !result) return true;
    after_->updateInfo(result, 0, false, false);
    describe_->setVisible(made != kGeneral);
    if (made != kGeneral) describe_->setText(text(result->name));
    return true;
}

// The root and the panel share onOutside, which tells them apart by sender. The panel pops in over
// 0.42 seconds, overshooting to 1.05 and dipping to 0.97 before it settles at 1; older actions are
// stopped first so that they do not scale it at the same time.
void JunHuoHeCheng::onEnter() {
    close_->addTouchEventListener(this, engine::handler(&JunHuoHeCheng::onClose));
    confirm_->addTouchEventListener(this, engine::handler(&JunHuoHeCheng::onConfirm));
    showList_->addTouchEventListener(this, engine::handler(&JunHuoHeCheng::onShowList));
    getRoot()->addTouchEventListener(this, engine::handler(&JunHuoHeCheng::onOutside));
    panel_->addTouchEventListener(this, engine::handler(&JunHuoHeCheng::onOutside));
    Private::listen(this, kListeners);
    panel_->stopAllActions();
    panel_->setScale(0.01f);
    panel_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.05f),
                                               engine::ScaleTo::create(0.12f, 0.97f),
                                               engine::ScaleTo::create(0.1f, 1.0f)));
    BaseWindow::onEnter();
}

// Leaving can cut a slide short. Stopping the list's actions also drops the moveFinish call, so
// sliding_ has to be cleared by hand or it would go on blocking the close and list buttons.
void JunHuoHeCheng::onExit() {
    for (engine::Widget* widget :
         {static_cast<engine::Widget*>(close_), static_cast<engine::Widget*>(confirm_),
          static_cast<engine::Widget*>(showList_), static_cast<engine::Widget*>(getRoot()), panel_})
        widget->addTouchEventListener(nullptr, nullptr);
    Private::unlisten(this, kListeners);
    before_->reset();
    after_->reset();
    listShown_ = false;
    sliding_ = false;
    pending_ = 0;
    callback_.clear();
    if (list_) {
        list_->stopAllActions();
        list_->removeFromParent();
        list_.reset();
    }
    panel_->stopAllActions();
    // With the list out the panel stands 220 to the left, at 420. Slides move by an offset, so the
    // next showing has to start from 640 again.
    panel_->setPositionX(kPanelX);
    BaseWindow::onExit();
}

void JunHuoHeCheng::onConfirm(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    const int answer = BagManager::getInstance()->mixItem(kind_, toolId_);
    if (answer == BagManager::MIX_SENT) {
        callback_.call(kind_);
        // Set only for the two kinds whose replies are listened for; for other kinds it stays 0
        // and both data handlers return early.
        if (kind_ == kCompDebris || kind_ == kGeneralDebris) pending_ = kind_;
        open<JiaZai>(false);
        return;
    }
    for (const Refusal& refusal : kRefusals)
        if (refusal.answer == answer) controls::toast(text(refusal.key));
}

// The spinner and the dialog go; what the reply made shows in window 80.
void JunHuoHeCheng::answered() {
    pending_ = 0;
    WindowManager* windows = WindowManager::getInstance();
    windows->close(WindowId::JiaZai);
    windows->close(WINDOW_ID);
}

// The cast gives null for a message of another type, and the pending_ test drops component data
// that this dialog did not ask for.
void JunHuoHeCheng::onComponentData(engine::EngineObject* message) {
    const auto* m = dynamic_cast<const proto::OnComponentData*>(message);
    if (pending_ != kCompDebris || !m) return;
    // Copied out before answered() closes this window, since the popup is opened afterwards.
    const int kind = kind_;
    answered();
    // From here a return means no popup, though the spinner and dialog are already closed: a
    // failed result, an empty list, a null first entry or a negative id.
    if (m->result != 0 || m->components.empty() || !m->components.front()) return;
    const int id = m->components.front()->id;
    if (id < 0) return;
    WindowManager::getInstance()->open<int, game::RecordId>(WindowId::HeChengChengGong, kind,
                                                            static_cast<game::RecordId>(id));
}

// Works like onComponentData, but also needs partial to be at least 1, and takes the record id
// through parseRecordId instead of a cast.
void JunHuoHeCheng::onGeneralData(engine::EngineObject* message) {
    const auto* m = dynamic_cast<const proto::OnGeneralData*>(message);
    if (pending_ != kGeneralDebris || !m) return;
    const int kind = kind_;
    answered();
    if (m->result != 0 || m->partial < 1 || m->generals.empty() || !m->generals.front()) return;
    WindowManager::getInstance()->open<int, game::RecordId>(
        WindowId::HeChengChengGong, kind, game::parseRecordId(m->generals.front()->id));
}

// ---- the drop list ----

void JunHuoHeCheng::onShowList(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind != engine::TouchEventType::Ended) return;
    assert::SoundEngine::getInstance()->playByFunctionId(controls::kPressSound);
    if (sliding_) return;
    if (!list_) {
        controls::DropLevels* list = controls::DropLevels::create();
        if (!list) return;
        list_.reset(list);
        list->reset();
        list->initPopList(config_);
        getRoot()->addChild(list, kListShownZ);
    }
    list_->setZOrder(kListSlidingZ);
    slide();
}

// Panel and list move 220 in opposite directions. Opening takes the panel from 640 to 420 and the
// list 220 to the right; closing reverses both. listShown_ still holds the old state here and is
// flipped by moveFinish, so callers must not start a second slide while sliding_ is set.
void JunHuoHeCheng::slide() {
    sliding_ = true;
    const float toward = listShown_ ? kSlide : -kSlide;
    panel_->runAction(engine::MoveBy::create(kSlideSeconds, {toward, 0}));
    // moveFinish parks a closed list at y -2000, so it has to come back to 0 before it slides out.
    if (!listShown_) list_->setPositionY(0);
    list_->runAction(engine::Sequence::create(
        engine::MoveBy::create(kSlideSeconds, {-toward, 0}),
        engine::CallFunc::create(this, engine::handler(&JunHuoHeCheng::moveFinish))));
}

// Runs at the end of the list's sequence. A list now out is raised from z -2 to 100; one now in is
// parked far below until the next opening.
void JunHuoHeCheng::moveFinish() {
    sliding_ = false;
    listShown_ = !listShown_;
    if (listShown_)
        list_->setZOrder(kListShownZ);
    else
        list_->setPositionY(kListParkedY);
}

void JunHuoHeCheng::onOutside(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (kind != engine::TouchEventType::Ended || sliding_) return;
    if (listShown_) {
        list_->setZOrder(kListSlidingZ);
        slide();
    } else if (sender == getRoot()) {
        leave();
    }
}

void JunHuoHeCheng::onClose(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind, controls::kCloseSound)) return;
    if (sliding_) return;
    if (listShown_) {
        list_->setZOrder(kListSlidingZ);
        slide();
    } else {
        leave();
    }
}

// leaving_ keeps a second touch during the 0.1 second shrink from starting it over; the window
// closes only when the shrink has ended.
void JunHuoHeCheng::leave() {
    if (leaving_) return;
    leaving_ = true;
    panel_->stopAllActions();
    panel_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.1f, 0.0f),
        engine::CallFunc::create(this, engine::handler(&JunHuoHeCheng::close))));
}

}  // namespace ui::window
