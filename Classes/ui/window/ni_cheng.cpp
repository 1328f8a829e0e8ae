/*
 * Runs the name dialog from its pop-in to the server's answer. onEnter connects the buttons and
 * the answer listener, onTouchOk checks the typed text, locks the controls through setWaiting and
 * sends the name, and onNickName either unlocks them for another try or stores the name and
 * shrinks the panel away. The handlers that onEnter connects are taken off again in onExit, so the
 * two must be changed together.
 */
#include "ui/window/ni_cheng.h"

#include <cstdlib>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text_field.h"
#include "game/guide/guide_manager.h"
#include "game/root/game.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "sdk/ovra_sdk.h"
#include "ui/controls/feedback.h"
#include "ui/widget_binder.h"
#include "utils/config/config_manager.h"

namespace ui::window {

namespace {

using engine::TouchEventType;

// A function rather than a stored pointer, so that a listener row can name its centre and the
// client is fetched when the row is used.
engine::NotificationCenter* gameCentre() { return net::GameClient::getInstance(); }

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

void pressSound() { assert::SoundEngine::getInstance()->playByFunctionId(NiCheng::kPressSound); }

}  // namespace

std::span<const Private::Listener> NiCheng::listeners() {
    // Static because the returned span only points at the rows, which must outlive the call.
    static const Private::Listener rows[] = {
        {&gameCentre, "SMSG_OnPlayerNickName", engine::handler(&NiCheng::onNickName)},
    };
    return rows;
}

NiCheng* NiCheng::create() { return Private::createWindow<NiCheng>(); }

bool NiCheng::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::ImageView>("img_bg");
    ok_ = bind.need<engine::Button>("btn_ok", panel_);
    random_ = bind.need<engine::Button>("btn_randName", panel_);
    name_ = bind.need<engine::TextField>("txtfield_nickName", panel_);
    nameBg_ = bind.need<engine::ImageView>("img_nameBg", panel_);
    if (!bind.ok()) return false;
    // Taken before the first pop changes the scale; onEnter ends each pop on this value.
    panelScale_ = panel_->getScale();
    return true;
}

bool NiCheng::post() {
    ok_->setTouchEnabled(true);
    return true;
}

void NiCheng::onEnter() {
    name_->setText(OvraSdk::s_accountName);
    ok_->addTouchEventListener(this, engine::handler(&NiCheng::onTouchOk));
    random_->addTouchEventListener(this, engine::handler(&NiCheng::onTouchRandom));
    nameBg_->setTouchEnabled(true);
    nameBg_->addTouchEventListener(this, engine::handler(&NiCheng::onTouchNameBg));
    Private::listen(this, listeners());

    // The layout's scale, so that an open after an interrupted pop does not
    // start from a shrunk panel.
    const float scale = panelScale_;
    panel_->stopAllActions();
    panel_->setScale(0.01f);
    // Goes past full size and settles: with a layout scale of 1 the steps are 1.05, 0.97 and 1, in
    // 0.42 s together.
    panel_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, scale + 0.05f),
                                               engine::ScaleTo::create(0.12f, scale - 0.03f),
                                               engine::ScaleTo::create(0.1f, scale)));
    BaseWindow::onEnter();
}

void NiCheng::onExit() {
    ok_->addTouchEventListener(nullptr, nullptr);
    random_->addTouchEventListener(nullptr, nullptr);
    nameBg_->addTouchEventListener(nullptr, nullptr);
    Private::unlisten(this, listeners());
    BaseWindow::onExit();
}

std::string NiCheng::randomName() {
    const int n = utils::ConfigManager::getInstance()->getInteger("NameRand");
    // Guards the remainder below, which is undefined for 0; onTouchRandom reads the empty result
    // as nothing drawn.
    if (n < 1) return {};
    // lrand48 is never negative, so with n = 5 the remainder is 0 to 4 and the index 1 to 5.
    const long first = lrand48() % n + 1;
    const long last = lrand48() % n + 1;
    return text("RandName_First_" + std::to_string(first)) +
           text("RandName_Last_" + std::to_string(last));
}

void NiCheng::onTouchRandom(engine::EngineObject* sender, TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind, kPressSound)) return;
    // Without first and last names to draw from the field keeps its name.
    const std::string drawn = randomName();
    if (!drawn.empty()) name_->setText(drawn);
}

void NiCheng::onTouchNameBg(engine::EngineObject*, TouchEventType kind) {
    if (kind == TouchEventType::Ended) name_->attachWithIME();
}

void NiCheng::onTouchOk(engine::EngineObject*, TouchEventType kind) {
    if (kind == TouchEventType::Began) pressSound();
    if (kind != TouchEventType::Ended) return;
    const std::string name = name_->getStringValue();
    // The limit counts bytes, not characters: seven characters of three bytes each make 21 and
    // still pass.
    if (name.size() > kMaxNameBytes) {
        controls::toast(text("NiCheng_TooLong"));
        return;
    }
    if (name.empty()) {
        controls::toast(text("NiCheng_NoString"));
        return;
    }
    // Locked before the send, so that a second tap on OK does not send the name twice.
    setWaiting(true);
    net::GameClient::getInstance()->sendPlayerNickName(name);
}

void NiCheng::setWaiting(bool waiting) {
    engine::Widget* controls[] = {ok_, random_, name_, nameBg_};
    for (engine::Widget* control : controls) {
        control->setTouchEnabled(!waiting);
        control->setColor(waiting ? kGrey : kWhite);
    }
}

void NiCheng::onNickName(engine::EngineObject* message) {
    // The cast gives null for a message of another type, which is ignored and leaves the controls
    // as they are.
    const auto* answer = dynamic_cast<const net::protocol::game::OnPlayerNickName*>(message);
    if (answer == nullptr) return;
    if (answer->result == kNameTaken) {
        controls::toast(text("NiCheng_Repeate"));
        setWaiting(false);
        return;
    }
    game::guide::GuideManager::getInstance()->dealGuideDone();
    game::Game::getInstance()->setName(name_->getStringValue());
    // The controls stay locked while the panel shrinks, and close runs only after the scale has
    // reached 0.
    panel_->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.0f),
                                 engine::CallFunc::create(this, engine::handler(&NiCheng::close))));
}

}  // namespace ui::window
