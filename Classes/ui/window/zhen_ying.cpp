/*
 * Lets the player look at the countries and choose one. chosen_ drives the screen: 0 means the row
 * of pictures is free to touch, and 1 or more is the country being shown. A touch starts a chain
 * of timed actions in which each callback starts the next step: the pictures gather, the chosen
 * one moves to the panel's place, and the panel opens. The back button runs the same steps in
 * reverse and only the last one frees the choice. The choose button asks for confirmation, then
 * sends the country to the server, stores it and closes the window.
 */
#include "ui/window/zhen_ying.h"

#include <string>

#include "assert/lang_helper.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/guide/guide_manager.h"
#include "game/tank/tank_manager.h"
#include "net/game_client.h"
#include "ui/controls/feedback.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/alert.h"
#include "utils/config/config_manager.h"

namespace ui::window {

namespace {

using engine::TouchEventType;

// The settle time must stay longer than the gather time: the chosen picture waits 0.12 seconds
// while the others move for 0.1, so they have arrived before the next step begins.
constexpr float kGatherSeconds = 0.1f;
constexpr float kSettleSeconds = 0.12f;

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

// Builds names and keys around a number: "Country_des_", 2 and "_1" give "Country_des_2_1".
std::string numbered(const char* prefix, int n, const char* suffix = "") {
    return prefix + std::to_string(n) + suffix;
}

// Scales to 1.05, 0.97 and 1 in the three steps' seconds.
engine::Action* bounce(float first, float second, float third) {
    return engine::Sequence::create(engine::ScaleTo::create(first, 1.05f),
                                    engine::ScaleTo::create(second, 0.97f),
                                    engine::ScaleTo::create(third, 1.0f));
}

}  // namespace

ZhenYing* ZhenYing::create() { return Private::createWindow<ZhenYing>(); }

bool ZhenYing::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    for (int n = 1; n <= kCountries; ++n) {
        Picture& p = pictures_[static_cast<std::size_t>(n - 1)];
        const std::string name = numbered("img_country_", n);
        p.picture = bind.need<engine::ImageView>(name.c_str());
        p.name = bind.need<engine::ImageView>("img_name", p.picture);
        p.notOpen = bind.need<engine::Text>("txt_notOpen", p.picture);
    }
    des_ = bind.need<engine::ImageView>("img_des");
    desTitle_ = bind.need<engine::ImageView>("img_name", des_);
    for (int k = 1; k <= 3; ++k) {
        const std::string name = numbered("img_picBg", k);
        frames_[static_cast<std::size_t>(k - 1)] = bind.need<engine::ImageView>(name.c_str(), des_);
        framePictures_[static_cast<std::size_t>(k - 1)] =
            bind.need<engine::ImageView>("img_pic", frames_[static_cast<std::size_t>(k - 1)]);
    }
    // The panel and the box inside it share the name "img_des"; the parent passed to the search
    // tells them apart.
    innerDes_ = bind.need<engine::ImageView>("img_des", des_);
    firstText_ = bind.need<engine::Text>("txt_des", des_);
    secondText_ = bind.need<engine::Text>("txt_des", innerDes_);
    down_ = bind.need<engine::ImageView>("img_down", des_);
    choose_ = bind.need<engine::Button>("btn_Choose", des_);
    back_ = bind.need<engine::Button>("btn_back", des_);
    if (!bind.ok()) return false;
    // The first text must be the outer panel's own, not the inner box's.
    if (firstText_ == secondText_) return false;
    for (int i = 0; i < kCountries; ++i) {
        Picture& p = pictures_[static_cast<std::size_t>(i)];
        // Tags count from 0 while countries count from 1; touchBtn adds the 1 back.
        p.picture->setTag(i);
        // Resting places are read here, before any action has moved a picture; every later move
        // returns to them.
        p.home = p.picture->getPosition();
    }
    desHome_ = des_->getPosition();
    return true;
}

bool ZhenYing::post() {
    chosen_ = 0;
    return true;
}

void ZhenYing::onEnter() {
    for (Picture& p : pictures_)
        p.picture->addTouchEventListener(this, engine::handler(&ZhenYing::touchBtn));
    choose_->addTouchEventListener(this, engine::handler(&ZhenYing::touchBtnOK));
    back_->addTouchEventListener(this, engine::handler(&ZhenYing::touchBtnCancel));
    des_->setVisible(false);
    // The panel's buttons stay off while it is hidden; showCountryDes turns them on.
    choose_->setTouchEnabled(false);
    back_->setTouchEnabled(false);
    updateCountryStatus();
    BaseWindow::onEnter();
}

void ZhenYing::onExit() {
    // The listeners point at this window, so they are removed when it leaves the screen.
    for (Picture& p : pictures_) p.picture->addTouchEventListener(nullptr, nullptr);
    choose_->addTouchEventListener(nullptr, nullptr);
    back_->addTouchEventListener(nullptr, nullptr);
    BaseWindow::onExit();
}

void ZhenYing::updateCountryStatus() {
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    for (int n = 1; n <= kCountries; ++n) {
        Picture& p = pictures_[static_cast<std::size_t>(n - 1)];
        // Read from a setting per country, such as "OpenCountry2"; a value of 0 or below shows the
        // picture as closed and untouchable.
        const bool open = config->getInteger(numbered("OpenCountry", n).c_str()) > 0;
        // Also undoes the chosen picture's raised order, since this runs again at the end of the
        // way back.
        p.picture->setZOrder(kIdleZ);
        p.picture->setColor(open ? kWhite : kClosed);
        p.picture->setTouchEnabled(open);
        p.name->setVisible(open);
        p.notOpen->setVisible(!open);
    }
}

bool ZhenYing::pressed(engine::EngineObject* sender, TouchEventType kind) {
    return controls::pressFeedback(sender, kind, kPressSound);
}

// ---- the way in -------------------------------------------------------------

void ZhenYing::touchBtn(engine::EngineObject* sender, TouchEventType kind) {
    // The second check lets only one picture win when two are touched before the touches are
    // switched off.
    if (!pressed(sender, kind) || chosen_ != 0) return;
    chosen_ = static_cast<engine::Widget*>(sender)->getTag() + 1;
    countryMoveToOne();
}

void ZhenYing::countryMoveToOne() {
    Picture& chosen = chosenPicture();
    // This order lasts until updateCountryStatus restores kIdleZ.
    chosen.picture->setZOrder(kChosenZ);
    chosen.picture->runAction(engine::Sequence::create(
        engine::DelayTime::create(kSettleSeconds),
        engine::CallFuncN::create(this, engine::handler(&ZhenYing::countryMoveToOneEnd))));
    for (Picture& p : pictures_) {
        // Touches go off for the chosen picture too, and stay off until the way back is complete.
        p.picture->setTouchEnabled(false);
        if (&p == &chosen) continue;
        // The others slide to the chosen picture's home and end up stacked on it.
        p.picture->runAction(engine::Sequence::create(
            engine::MoveTo::create(kGatherSeconds, chosen.home),
            engine::CallFuncN::create(this, engine::handler(&ZhenYing::countryMoveEnd))));
    }
}

// CallFuncN hands over the node that ran the action, so each picture hides itself on arrival.
void ZhenYing::countryMoveEnd(engine::Node* picture) { picture->setVisible(false); }

void ZhenYing::countryMoveToOneEnd(engine::Node*) {
    Picture& chosen = chosenPicture();
    chosen.name->setVisible(false);
    // By now the other pictures are hidden, so the chosen one travels to the panel's place alone.
    chosen.picture->runAction(engine::Sequence::create(
        engine::MoveTo::create(kGatherSeconds, desHome_),
        engine::CallFunc::create(this, engine::handler(&ZhenYing::showCountryDes))));
}

void ZhenYing::showCountryDes() {
    const int n = chosen_;
    des_->setVisible(true);
    choose_->setTouchEnabled(true);
    back_->setTouchEnabled(true);
    desTitle_->loadTexture(numbered("ui/ZhenYing/txt_contry_", n, ".png"),
                           engine::TextureType::Frame);
    firstText_->setText(text(numbered("Country_des_", n, "_1")));
    secondText_->setText(text(numbered("Country_des_", n, "_2")));
    // Country 2 loads "country_desPic_2_1.png" to "country_desPic_2_3.png" from the same folder.
    for (int k = 1; k <= 3; ++k)
        framePictures_[static_cast<std::size_t>(k - 1)]->loadTexture(
            numbered("ui/icon/country/country_desPic_", n, "_") + std::to_string(k) + ".png");
    down_->loadTexture(numbered("ui/ZhenYing/contry_down_", n, ".png"), engine::TextureType::Frame);

    engine::Widget* popped[] = {des_,      frames_[0], frames_[1], frames_[2],
                                innerDes_, choose_,    back_};
    for (engine::Widget* w : popped) {
        // Actions left from an earlier showing are stopped first, or they would compete with the
        // new ones over the scale.
        w->stopAllActions();
        w->setScale(0.01f);
    }
    des_->runAction(bounce(0.2f, 0.05f, 0.05f));
    engine::Widget* wobbling[] = {frames_[0], frames_[1], frames_[2], innerDes_};
    float start = 0.2f;
    // The four boxes start at 0.2, 0.25, 0.3 and 0.35 seconds, one after another. The turns of
    // -10, 15 and -5 add up to 0, so each box ends at the angle it started from.
    for (engine::Widget* w : wobbling) {
        w->runAction(engine::Sequence::create(
            engine::DelayTime::create(start), engine::ScaleTo::create(0.1f, 1.0f),
            engine::RotateBy::create(0.05f, -10), engine::RotateBy::create(0.02f, 15),
            engine::RotateBy::create(0.02f, -5)));
        start += 0.05f;
    }
    // The buttons come after the boxes have started: this one at 0.4 seconds, the back button at
    // 0.45, so the last bounce ends at 0.54.
    choose_->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.4f), bounce(0.05f, 0.02f, 0.02f)));
    back_->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.45f), bounce(0.05f, 0.02f, 0.02f)));
}

// ---- the way back -----------------------------------------------------------

void ZhenYing::touchBtnCancel(engine::EngineObject* sender, TouchEventType kind) {
    if (pressed(sender, kind)) hideCountryDes();
}

void ZhenYing::hideCountryDes() {
    // Both buttons go off at once, so neither can be pressed during the 0.2 seconds of shrinking.
    choose_->setTouchEnabled(false);
    back_->setTouchEnabled(false);
    des_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.2f, 0.01f),
        engine::CallFunc::create(this, engine::handler(&ZhenYing::countryMoveRevirse))));
}

void ZhenYing::countryMoveRevirse() {
    des_->setVisible(false);
    Picture& chosen = chosenPicture();
    chosen.name->setVisible(true);
    // The chosen picture goes home first, while the others are still hidden there.
    chosen.picture->runAction(engine::Sequence::create(
        engine::MoveTo::create(kGatherSeconds, chosen.home),
        engine::CallFunc::create(this, engine::handler(&ZhenYing::countryMoveRevirseEnd))));
}

void ZhenYing::countryMoveRevirseEnd() {
    Picture& chosen = chosenPicture();
    chosen.picture->runAction(engine::Sequence::create(
        engine::DelayTime::create(kSettleSeconds),
        engine::CallFunc::create(this, engine::handler(&ZhenYing::countryMoveSpliteEnd))));
    for (Picture& p : pictures_) {
        if (&p == &chosen) continue;
        p.picture->setVisible(true);
        // Each picture spreads out from the chosen one's home, where the way in left it, back to
        // its own.
        p.picture->runAction(engine::MoveTo::create(kGatherSeconds, p.home));
    }
}

void ZhenYing::countryMoveSpliteEnd() {
    // Cleared only now because the earlier steps still need the chosen picture. The status update
    // then makes the open countries touchable again.
    chosen_ = 0;
    updateCountryStatus();
}

// ---- the choice -------------------------------------------------------------

void ZhenYing::touchBtnOK(engine::EngineObject* sender, TouchEventType kind) {
    if (!pressed(sender, kind) || chosen_ == 0) return;
    const std::string question = text("ChooseCountry_1") +
                                 text(numbered("Country_Name_", chosen_)) + text("ChooseCountry_2");
    // The panel and chosen_ stay as they are while the question is open; the answer arrives in
    // chooseCallBack.
    open<Alert>(question.c_str(), kConfirmMode, this, engine::handler(&ZhenYing::chooseCallBack));
}

void ZhenYing::chooseCallBack(bool ok) {
    // A refusal changes nothing, so the panel stays open and the player can still go back or
    // choose again.
    if (!ok || chosen_ == 0) return;
    const int country = chosen_;
    // Sent first: a choice the server will never hear of is not taken here.
    if (net::GameClient::getInstance()->sendSetDefaultCountry(country) < 0) return;
    // Reached only when the send did not return a negative result; otherwise the guide step, the
    // stored country and the window all stay as they were.
    game::guide::GuideManager::getInstance()->dealGuideDone();
    game::tank::TankManager::getInstance()->setDefaultCountry(country);
    close();
}

}  // namespace ui::window
