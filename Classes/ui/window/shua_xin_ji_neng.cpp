/*
 * Pays for a draw from one of a tank's skill pools and plays it as a text that steps through that
 * pool until the answer ends the run. The draw button sends the request and starts lotteryScorll,
 * which calls itself again after each move; onCallback only leaves drawnSkill_ or failed_ for the
 * next step to read. A roll ends in showResult or showChoice, and these two decide which widgets
 * take touches. ready_, rolling_ and leaving_ keep touches and late steps out of the wrong state.
 */
#include "ui/window/shua_xin_ji_neng.h"

#include <cstdio>
#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/root/money_type.h"
#include "game/tank/tank_manager.h"
#include "net/game_client.h"
#include "net/protocol/message_ids.h"
#include "net/protocol/messages.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/widget_binder.h"
#include "ui/window/listening.h"
#include "ui/window/tan_ke_sheng_ji.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/unit_tables.h"

namespace ui::window {

namespace {

namespace proto = net::protocol::game;
using game::tank::TankManager;

// Values of the answer's result. onCallback ignores any other value, so the roll then goes on
// unchanged.
constexpr int kDrawn = 0;
constexpr int kFailed = 1;
constexpr float kBoxDelay = 0.1f;
constexpr float kBoxSeconds = 0.1f;
constexpr float kLeaveSeconds = 0.1f;
constexpr float kEnterSeconds = 0.2f;

std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }

utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }

// A skill's short description at level 1.
std::string shortDescription(SkillConfig* skill) {
    // The inner overload selects the level 1 entry of the skill, and the outer one turns that
    // entry into the string.
    return config()->getSkillDescribe(config()->getSkillDescribe(skill, 1));
}

// %g drops the zeros a float would trail: 100.0 gives "100" and 2.5 gives "2.5".
std::string priceText(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

engine::NotificationCenter* gameClient() { return net::GameClient::getInstance(); }

// Carries a pool index in a widget's user data pointer. The step through intptr_t gives the
// integer pointer width; onBtnLottery undoes the same casts.
void* userData(int value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }

}  // namespace

ShuaXinJiNeng* ShuaXinJiNeng::create() { return Private::createWindow<ShuaXinJiNeng>(); }

std::span<const Private::Listening> ShuaXinJiNeng::events() {
    // Static, because the returned span only points at the rows. They hold the address of
    // gameClient rather than its result, so building the table does not fetch the client. onEnter
    // and onExit use the same rows, which keeps listening and stopping in step.
    static const Private::Listening rows[] = {
        {&gameClient, "SMSG_OnLotteryTankSkill", engine::handler(&ShuaXinJiNeng::onCallback)},
    };
    return rows;
}

bool ShuaXinJiNeng::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::Widget>("panel");
    dialog_ = bind.need<engine::Widget>("img_bg");
    const char* names[kPools] = {"btn1", "btn2"};
    for (int i = 0; i < kPools; ++i) {
        draws_[i] = bind.need<engine::Button>(names[i], dialog_);
        prices_[i] = bind.need<engine::Text>("txt", draws_[i]);
        moneyIcons_[i] = bind.need<engine::ImageView>("icon", draws_[i]);
    }
    rollingText_ = bind.need<engine::Text>("txt", bind.need<engine::Widget>("scroll", dialog_));
    box_ = bind.need<engine::Widget>("img_now", bind.need<engine::Widget>("scroll_now", dialog_));
    ok_ = bind.need<engine::Button>("btnOk", box_);
    cancel_ = bind.need<engine::Button>("btnCancel", box_);
    current_ = bind.need<engine::Text>("txt", box_);
    // The binder gathers the outcome of all the lookups above, so this one test must come before
    // the first use of a bound widget.
    if (!bind.ok()) return false;
    for (int i = 0; i < kPools; ++i) draws_[i]->setUserData(userData(i));
    // The layout's own places, read once before anything has moved. Each animation and reset below
    // works from these points, so an interrupted move cannot shift the resting place.
    panelHome_ = dialog_->getPosition();
    boxHome_ = box_->getPosition();
    textHome_ = rollingText_->getPosition();
    return true;
}

// Resets everything an earlier use of the window may have left, then fills the draw buttons from
// the tank's row. It answers true even when the tank has no row: the window then shows the prompt
// with no draw to press.
bool ShuaXinJiNeng::post(int tankId, engine::EngineObject* owner) {
    owner_.reset(owner);
    ready_ = true;
    leaving_ = false;
    rolling_ = false;
    tankId_ = tankId;
    rollingText_->stopAllActions();
    rollingText_->setPosition(textHome_);
    box_->stopAllActions();
    // The result box waits kBoxRaise (140) above its home; showResult brings it down.
    box_->setPosition({boxHome_.x, boxHome_.y + kBoxRaise});
    // All four buttons start untouchable. Only a draw whose pool is found gets its touch back
    // below, so a press cannot reach a null pool.
    for (engine::Button* button : {draws_[0], draws_[1], ok_, cancel_})
        button->setTouchEnabled(false);
    panel_->setTouchEnabled(true);
    pools_[0] = pools_[1] = nullptr;
    pool_ = -1;
    rollingText_->setText(text(PROMPT_KEY));
    const TankConfig* tank = config()->getTankCfg(tankId);
    if (!tank) return true;
    // Bounded by both the buttons and the tank's list: a tank with one pool leaves pools_[1] null
    // and the second button untouchable.
    for (int i = 0; i < kPools && static_cast<size_t>(i) < tank->skillPool.size(); ++i) {
        pools_[i] = config()->getSkillPoolCfg(tank->skillPool[size_t(i)]);
        if (!pools_[i]) continue;
        draws_[i]->setTouchEnabled(true);
        prices_[i]->setText(priceText(pools_[i]->cost.value));
        const bool industry = static_cast<MoneyType>(pools_[i]->cost.type) == MoneyType::Industry;
        moneyIcons_[i]->loadTexture(industry ? INDUSTRY_PICTURE : COIN_PICTURE,
                                    engine::TextureType::Frame);
        prices_[i]->setColor(industry ? kIndustryColour : kCoinColour);
    }
    return true;
}

// Attaches or detaches all touch handlers in one place. With `on` false both target and handler
// are null, so the widgets keep no pointer to this window after it leaves.
void ShuaXinJiNeng::bindHandlers(bool on) {
    engine::EngineObject* target = on ? this : nullptr;
    auto attach = [&](engine::Widget* widget, engine::TouchHandler handler) {
        widget->addTouchEventListener(target, on ? handler : nullptr);
    };
    attach(panel_, engine::handler(&ShuaXinJiNeng::onBtnCancel));
    attach(cancel_, engine::handler(&ShuaXinJiNeng::onBtnCancel));
    attach(ok_, engine::handler(&ShuaXinJiNeng::onBtnOK));
    for (engine::Button* draw : draws_) attach(draw, engine::handler(&ShuaXinJiNeng::onBtnLottery));
}

void ShuaXinJiNeng::onEnter() {
    BaseWindow::onEnter();
    bindHandlers(true);
    Private::listen(this, events());
    dialog_->stopAllActions();
    // Starts 1000 to the left of home, and the eased move brings the dialog in over 0.2 s.
    dialog_->setPosition({panelHome_.x - kPanelAway, panelHome_.y});
    dialog_->runAction(
        engine::EaseBackOut::create(engine::MoveTo::create(kEnterSeconds, panelHome_)));
}

void ShuaXinJiNeng::onExit() {
    owner_.reset(nullptr);
    Private::stopListening(this, events());
    bindHandlers(false);
    // A roll cut short by the close does not step on behind the screen.
    rollingText_->stopAllActions();
    box_->stopAllActions();
    rolling_ = false;
    BaseWindow::onExit();
}

// Starts a draw. ready_ drops before the request, so a second press cannot pay twice while the
// first is under way.
void ShuaXinJiNeng::onBtnLottery(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!ready_) return;
    if (!controls::pressFeedback(sender, kind)) return;
    // The index that init stored in the button through userData.
    pool_ = static_cast<int>(
        reinterpret_cast<intptr_t>(static_cast<engine::Node*>(sender)->getUserData()));
    ready_ = false;
    // The state of the previous roll is cleared before the request goes out. An old drawnSkill_
    // would otherwise end the new roll at step 15 with the wrong skill.
    drawnSkill_ = 0;
    skillIndex_ = -1;
    step_ = 0;
    finished_ = false;
    failed_ = false;
    // A refused request leaves the window in the choice state with ready_ restored, and no roll
    // starts.
    if (!TankManager::getInstance()->lotteryTankSkill(tankId_, pool_, false)) {
        ready_ = true;
        controls::toast(text("Source_Not_Enouth"));
        return;
    }
    rolling_ = true;
    lotteryScorll();
}

void ShuaXinJiNeng::onCallback(engine::EngineObject* message) {
    const auto* answer = dynamic_cast<const proto::OnLotteryTankSkill*>(message);
    // The skill unlock's answer is the upgrade screen's.
    if (!answer || answer->unlock != 0) return;
    if (answer->result == kFailed) {
        controls::toast(text("DataError"));
        // Only a flag: the step now moving finishes first, and the next one finds no skill and
        // returns to the choice.
        failed_ = true;
    } else if (answer->result == kDrawn) {
        drawnSkill_ = answer->skillId;
    }
}

// One step of the roll, run again by its own CallFunc. An answer may come at any step but is shown
// from step 15 on. The 14 steps before it last 0.11 s to 0.24 s, 2.45 s together, and the landing
// step takes at least 0.25 s. Until an answer comes the pool keeps going round.
void ShuaXinJiNeng::lotteryScorll() {
    if (!rolling_) return;
    if (finished_) {
        showResult();
        return;
    }
    const SkillPoolConfig* pool = pool_ >= 0 && pool_ < kPools ? pools_[pool_] : nullptr;
    ++skillIndex_;
    ++step_;
    const float seconds = stepSeconds(step_);
    // An ordinary step crosses the window from 30 above home to 30 below it. The landing step
    // stops at home instead, so the drawn skill stays in view.
    engine::Point target{textHome_.x, textHome_.y - kRollOffset};
    int skillId = 0;
    if (step_ > kRollSteps && drawnSkill_ != 0) {
        skillId = drawnSkill_;
        finished_ = true;
        target = textHome_;
    } else if (pool && !pool->skills.empty() && !failed_) {
        // Wraps to the first skill: in a pool of 5 the index runs 0 to 4, then 0 again.
        if (static_cast<size_t>(skillIndex_) >= pool->skills.size()) skillIndex_ = 0;
        skillId = pool->skills[size_t(skillIndex_)].id;
    }
    SkillConfig* skill = skillId != 0 ? config()->getSkillCfg(skillId) : nullptr;
    if (!skill) {
        // An error answer, an empty pool or a skill without its row: the
        // roll cannot go on, so the player chooses again.
        showChoice();
        return;
    }
    rollingText_->setPosition({textHome_.x, textHome_.y + kRollOffset});
    rollingText_->setText(shortDescription(skill));
    rollingText_->runAction(engine::Sequence::create(
        engine::MoveTo::create(seconds, target),
        engine::CallFunc::create(this, engine::handler(&ShuaXinJiNeng::lotteryScorll))));
}

// Ends a successful roll. The tank's skill shown in the box is still the old one, since only
// onBtnOK applies the drawn skill.
void ShuaXinJiNeng::showResult() {
    rolling_ = false;
    const TankManager::TankData* tank = TankManager::getInstance()->getTankDataById(tankId_);
    if (tank && tank->skill) current_->setText(shortDescription(tank->skill));
    box_->runAction(engine::Sequence::create(engine::DelayTime::create(kBoxDelay),
                                             engine::MoveTo::create(kBoxSeconds, boxHome_)));
    ok_->setTouchEnabled(true);
    cancel_->setTouchEnabled(true);
    // Neither a new draw nor the panel takes touches now, so the result has to be settled with OK
    // or Cancel.
    for (engine::Button* draw : draws_) draw->setTouchEnabled(false);
    panel_->setTouchEnabled(false);
    ready_ = true;
}

// Returns to the choice from a failed roll or from Cancel. The box is sent up from wherever it
// stands, and its pending actions are stopped first so that a late descent cannot undo the move.
void ShuaXinJiNeng::showChoice() {
    rolling_ = false;
    box_->stopAllActions();
    box_->runAction(engine::MoveTo::create(kBoxSeconds, {boxHome_.x, boxHome_.y + kBoxRaise}));
    rollingText_->stopAllActions();
    rollingText_->setPosition(textHome_);
    rollingText_->setText(text(PROMPT_KEY));
    ok_->setTouchEnabled(false);
    cancel_->setTouchEnabled(false);
    // Mirrors post(): a draw without a pool stays untouchable.
    for (int i = 0; i < kPools; ++i) draws_[i]->setTouchEnabled(pools_[i] != nullptr);
    panel_->setTouchEnabled(true);
    ready_ = true;
}

void ShuaXinJiNeng::onBtnOK(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!ready_ || leaving_) return;
    if (!controls::pressFeedback(sender, kind)) return;
    ready_ = false;
    // Applied before the owner is refreshed, so that its lines are redrawn after the change. The
    // owner is optional: a null or differently typed one fails the cast and is skipped.
    if (drawnSkill_ != 0) TankManager::getInstance()->changeTankSkill(tankId_, drawnSkill_);
    if (auto* owner = dynamic_cast<TanKeShengJi*>(owner_.get())) {
        owner->updateUserInfo();
        owner->updateSkillInfo();
    }
    leave();
}

// Serves two widgets. A release on the panel closes the window, while the cancel button drops the
// result and goes back to the choice.
void ShuaXinJiNeng::onBtnCancel(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!ready_ || leaving_) return;
    if (sender == panel_) {
        if (kind == engine::TouchEventType::Ended) leave();
        return;
    }
    switch (kind) {
        case engine::TouchEventType::Began: cancel_->setColor(controls::kPressedGrey); return;
        case engine::TouchEventType::Moved: return;
        case engine::TouchEventType::Canceled: cancel_->setColor(controls::kWhite); return;
        case engine::TouchEventType::Ended: break;
    }
    assert::SoundEngine::getInstance()->playByFunctionId(controls::kPressSound);
    cancel_->setColor(controls::kWhite);
    showChoice();
}

// Slides the dialog out and closes at the end of the move. leaving_ and ready_ shut out touches
// during those 0.1 s.
void ShuaXinJiNeng::leave() {
    leaving_ = true;
    ready_ = false;
    dialog_->stopAllActions();
    dialog_->runAction(engine::Sequence::create(
        engine::MoveTo::create(kLeaveSeconds, {panelHome_.x - kPanelAway, panelHome_.y}),
        engine::CallFunc::create(this, engine::handler(&ShuaXinJiNeng::close))));
}

}  // namespace ui::window
