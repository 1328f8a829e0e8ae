/*
 * Shows the levels of the four soldier types and sends an upgrade request to the game server for
 * the one that is tapped. The levels are first read from the game root when the window is posted;
 * after that each server answer writes its own label through the same guarded method. Button, card
 * and label share one index from 0 to 3, which is also the slot number in the request and in the
 * answer. Answers are heard between entering and leaving, while the touch handlers stay bound from
 * init() on.
 */
#include "ui/window/jiangjun/shi_bing_sheng_ji.h"

#include <string>

#include "assert/sound_engine.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/root/game.h"
#include "net/game_client.h"
#include "net/protocol/message_ids.h"
#include "net/protocol/messages.h"
#include "ui/controls/feedback.h"
#include "ui/widget_binder.h"
#include "ui/window/listening.h"
#include "ui/window_manager.h"

namespace ui::window::jiangjun {

namespace {

namespace proto = net::protocol::game;

engine::NotificationCenter* gameClient() { return net::GameClient::getInstance(); }
void sound(int function) { assert::SoundEngine::getInstance()->playByFunctionId(function); }

}  // namespace

ShiBingShengJi* ShiBingShengJi::create() { return Private::createWindow<ShiBingShengJi>(); }

// Stops listening here as well as in onExit(), so the game client keeps no entry for a window
// destroyed by a path that skipped the exit.
ShiBingShengJi::~ShiBingShengJi() { Private::stopListening(this, heard()); }

std::span<const Private::Listening> ShiBingShengJi::heard() {
    // The event name is derived from the message's id, so it follows the protocol definition. The
    // table is built once, at the first call, and its static storage keeps the returned span
    // valid.
    static const Private::Listening kEvents[] = {
        {&gameClient, proto::_EMSG_ServerEvent::getName(proto::OnGeneralSoldierUpgrade::kId),
         engine::handler(&ShiBingShengJi::onSoldierUpgrade)}};
    return kEvents;
}

bool ShiBingShengJi::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    exit_ = bind.need<engine::Button>("btn_exit");
    for (int i = 0; i < kSoldiers; ++i) {
        const std::string n = std::to_string(i);
        upgrades_[size_t(i)] = bind.need<engine::Button>(("btn_upgrade" + n).c_str());
        engine::Widget* card = bind.need<engine::Widget>(("img_card" + n).c_str());
        // Every card names its label "txt_level_num", so the search has to start at that card; the
        // number is only in the names of the button and the card, such as "btn_upgrade2" and
        // "img_card2".
        levels_[size_t(i)] = bind.need<engine::AtlasText>("txt_level_num", card);
    }
    // The pointer is not kept: the lookup only makes this label one of the widgets that ok()
    // requires.
    bind.need<engine::Text>("txt_cutCash");
    if (!bind.ok()) return false;
    exit_->addTouchEventListener(this, engine::handler(&ShiBingShengJi::onExitTouch));
    for (int i = 0; i < kSoldiers; ++i) {
        // onUpgradeTouch() reads this tag back as the slot to send.
        upgrades_[size_t(i)]->setTag(i);
        upgrades_[size_t(i)]->addTouchEventListener(
            this, engine::handler(&ShiBingShengJi::onUpgradeTouch));
    }
    return true;
}

bool ShiBingShengJi::post() {
    updateInfo();
    return true;
}

void ShiBingShengJi::onEnter() {
    BaseWindow::onEnter();
    Private::listen(this, heard());
}

void ShiBingShengJi::onExit() {
    Private::stopListening(this, heard());
    BaseWindow::onExit();
}

void ShiBingShengJi::updateInfo() {
    // The cost of an upgrade is the server's; the label keeps the layout's text.
    for (int i = 0; i < kSoldiers; ++i) showLevel(i, game::Game::getInstance()->getSoldier(i));
}

void ShiBingShengJi::showLevel(int slot, int level) {
    // Guards both the array index and the text. Slot 4 or -1 would fall outside levels_, and a
    // level of 0 or less leaves the label as it is, so a soldier without a level keeps what the
    // layout or an earlier call wrote.
    if (slot < 0 || slot >= kSoldiers || level <= 0) return;
    levels_[size_t(slot)]->setStringValue(std::to_string(level));
}

void ShiBingShengJi::onExitTouch(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind != engine::TouchEventType::Began) return;
    sound(controls::kCloseSound);
    close();
    WindowManager::getInstance()->open(WindowId::MainPanel);
}

void ShiBingShengJi::onUpgradeTouch(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (kind == engine::TouchEventType::Began) sound(controls::kPressSound);
    // The sound belongs to the press but the request to the release, so a touch that is canceled
    // sends nothing. Each completed tap sends one request; no state here holds back a second one
    // while an answer is pending.
    if (kind != engine::TouchEventType::Ended) return;
    const int slot = static_cast<engine::Node*>(sender)->getTag();
    net::GameClient::getInstance()->sendGeneralSoldierUpgrade(slot);
}

void ShiBingShengJi::onSoldierUpgrade(engine::EngineObject* message) {
    const auto* answer = dynamic_cast<const proto::OnGeneralSoldierUpgrade*>(message);
    // The label is written from the answer itself, without reading the game root again. A message
    // of another type gives null and is ignored.
    if (answer) showLevel(answer->slot, answer->level);
}

}  // namespace ui::window::jiangjun
