/*
 * Draws the mission manager's current main-line mission on one panel and leads on to the claim
 * popup or the daily window. refresh does the drawing, called from post and again when a mission
 * is accepted, and records in missionId_ which mission is on show for onTouchReceive. onEnter
 * attaches the touch handlers and the accept listener, and onExit removes them. The close button
 * shrinks the panel before closeToMainPanel runs, while the tab goes there directly.
 */
#include "ui/window/jun_tuan_ren_wu.h"

#include <string>

#include "assert/sound_engine.h"
#include "engine/base/values.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/guide/guide_manager.h"
#include "game/mission/mission_manager.h"
#include "game/root/game.h"
#include "net/protocol/codes.h"
#include "ui/controls/c_loading_bar.h"
#include "ui/controls/feedback.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/help_toggle.h"
#include "ui/window/mission_progress.h"
#include "ui/window/mission_screens.h"
#include "ui/window/ren_wu_wan_cheng.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/text_tables.h"

namespace ui::window {

namespace {

using engine::TouchEventType;
using game::mission::MissionManager;
using net::protocol::game::MissionRewardType;

using Private::missionText;
using Private::showBadge;

// Passed by address in the listener row, so the manager is fetched when the row is used.
engine::NotificationCenter* missionCentre() { return MissionManager::getInstance(); }

void playSound(int function) { assert::SoundEngine::getInstance()->playByFunctionId(function); }

}  // namespace

// The table sits inside a member function because onAccepted is private and could not be named
// from the unnamed namespace. Being static, the rows outlive the returned span, and onEnter and
// onExit work from the same ones.
std::span<const Private::Listener> JunTuanRenWu::listeners() {
    static const Private::Listener rows[] = {
        {&missionCentre, MissionManager::ACCEPT_MISSION_EVENT,
         engine::handler(&JunTuanRenWu::onAccepted)},
    };
    return rows;
}

JunTuanRenWu* JunTuanRenWu::create() { return Private::createWindow<JunTuanRenWu>(); }

// Several names occur more than once in the layout: "img_newBg" lies under both the tab and the
// label, and "num" under each reward box. Each is therefore looked up below its own parent.
bool JunTuanRenWu::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::ImageView>("bg");
    close_ = bind.need<engine::Button>("btn_close", panel_);
    help_ = bind.need<engine::Button>("btn_msg", panel_);
    tab_ = bind.need<engine::Button>("btn_lab", panel_);
    tabBadge_ = bind.need<engine::Widget>("img_newBg", tab_);
    tabNumber_ = bind.need<engine::Text>("txt_num", tabBadge_);
    auto* lab = bind.need<engine::Widget>("img_lab", panel_);
    labBadge_ = bind.need<engine::Widget>("img_newBg", lab);
    labNumber_ = bind.need<engine::Text>("txt_num", labBadge_);
    none_ = bind.need<engine::Widget>("img_no", panel_);
    stamp_ = bind.need<engine::Widget>("img_state", panel_);
    task_ = bind.need<engine::Layout>("pan_task", panel_);
    receive_ = bind.need<engine::Button>("btn_receive", task_);
    desc_ = bind.need<engine::Text>("txt_desc", task_);
    name_ = bind.need<engine::Text>("font_name", task_);
    progress_ = bind.need<engine::ImageView>("img_progress", task_);
    head_ = bind.need<engine::Widget>("img_top", progress_);
    progressText_ = bind.need<engine::Text>("font_num", progress_);
    auto number = [&](const char* box, const engine::Color3& colour) {
        auto* holder = bind.need<engine::Widget>(box, task_);
        auto* num = bind.need<engine::Text>("num", holder);
        // This runs before bind.ok() is tested, so a missing label can still be null here.
        if (num) num->setColor(colour);
        return num;
    };
    coin_ = number("img_coin", kCoinColour);
    exp_ = number("img_exp", kExpColour);
    cash_ = number("img_cash", kCashColour);
    if (!bind.ok()) return false;
    bar_ = controls::CLoadingBar::create();
    if (bar_ == nullptr) return false;
    bar_->loadTexture(kBarFrame, engine::TextureType::Frame);
    bar_->setPercent(0, false);
    progress_->addChild(bar_, 0);
    // Measured once; refresh uses it to place the head of the bar.
    progressWidth_ = progress_->getSize().width;
    return true;
}

// popIn is only stored here and read by onEnter, so post has to come before the window enters.
bool JunTuanRenWu::post(bool popIn) {
    popIn_ = popIn;
    receive_->setVisible(false);
    receive_->setTouchEnabled(false);
    desc_->setText(" ");
    refresh();
    return true;
}

// Everything optional is blanked first and then filled from the mission, so nothing of the
// previous one stays where the new one has no text or reward: amounts fall back to "0" and the
// description to a space. Without a mission, or with one lacking a config, missionId_ stays 0 and
// the "none" picture replaces the task pane.
void JunTuanRenWu::refresh() {
    MissionManager* missions = MissionManager::getInstance();
    const MissionManager::MissionData* mission = missions->getMainTaskMission();
    stamp_->setVisible(false);
    receive_->setVisible(false);
    receive_->setTouchEnabled(false);
    none_->setVisible(false);
    desc_->setText(" ");
    for (engine::Text* number : {coin_, exp_, cash_}) number->setText("0");
    missionId_ = 0;
    if (mission != nullptr && mission->config != nullptr) {
        missionId_ = mission->id;
        task_->setVisible(true);
        const bool complete = mission->state == MissionManager::COMPLETE;
        // The claim button is shown and touchable only for a completed mission, together with the
        // stamp.
        if (complete) {
            receive_->setVisible(true);
            receive_->setTouchEnabled(true);
            stamp_->setVisible(true);
        }
        if (const auto progress = missionProgress(*mission)) {
            progressText_->setText(progress->text);
            bar_->setPercent(progress->percent, false);
            // Hidden up to and including 10 percent, and also once the mission is complete.
            const bool head = progress->percent > kHeadAbove && !complete;
            head_->setVisible(head);
            if (head) {
                // Counts from the middle of the bar, with 4 added: at width 400, 75 percent gives
                // 300 - 200 + 4 = 104, and 50 percent gives 4.
                head_->setPositionX(progressWidth_ * progress->percent / 100 - progressWidth_ / 2 +
                                    4);
            }
        }
        const MissionConfig& config = *mission->config;
        if (!config.describe.empty()) desc_->setText(missionText(config.describe));
        if (!config.title.empty()) name_->setText(missionText(config.title));
        // Each amount replaces the label's text and is not added to it, so of two rewards of one
        // type the later one shows. Types other than coin, cash and experience are passed over.
        for (const IdValue& reward : config.rewards) {
            const std::string amount = std::to_string(reward.value);
            switch (MissionRewardType(reward.id).code()) {
                case MissionRewardType::COIN: coin_->setText(amount); break;
                case MissionRewardType::CASH: cash_->setText(amount); break;
                case MissionRewardType::EXP: exp_->setText(amount); break;
                default: break;
            }
        }
    } else {
        task_->setVisible(false);
        none_->setVisible(true);
    }
    // The badges are drawn whether or not a mission is shown: the label counts completed main-line
    // missions, the tab completed daily ones.
    showBadge(labBadge_, labNumber_, missions->getCompletedMissionCount(MissionManager::MAIN_TASK));
    showBadge(tabBadge_, tabNumber_,
              missions->getCompletedMissionCount(MissionManager::DAILY_TASK));
}

void JunTuanRenWu::onEnter() {
    help_->addTouchEventListener(this, engine::handler(&JunTuanRenWu::onTouchHelp));
    close_->addTouchEventListener(this, engine::handler(&JunTuanRenWu::onTouchClose));
    tab_->addTouchEventListener(this, engine::handler(&JunTuanRenWu::onTouchTab));
    receive_->addTouchEventListener(this, engine::handler(&JunTuanRenWu::onTouchReceive));
    Private::listen(this, listeners());
    // Closing shrinks the panel to 0, so a showing without the pop-in has to set the scale back to
    // 1 itself.
    panel_->stopAllActions();
    if (popIn_) {
        panel_->setScale(0.01f);
        panel_->runAction(Private::missionPopIn());
    } else {
        panel_->setScale(1.0f);
    }
    BaseWindow::onEnter();
}

// The help page is hidden along with the window, whichever way the window is left.
void JunTuanRenWu::onExit() {
    for (engine::Button* button : {help_, close_, tab_, receive_})
        button->addTouchEventListener(nullptr, nullptr);
    Private::unlisten(this, listeners());
    hideHelp();
    BaseWindow::onExit();
}

// The accepted mission's id is not needed, since refresh asks the manager for the current mission
// itself.
void JunTuanRenWu::onAccepted(engine::EngineObject*) { refresh(); }

// hideHelp goes along as the handler, so the page can be dismissed from its own side as well as by
// this button.
void JunTuanRenWu::onTouchHelp(engine::EngineObject*, TouchEventType kind) {
    if (kind == TouchEventType::Ended)
        helpPage_.toggle(kHelpKey, this, engine::handler(&JunTuanRenWu::hideHelp));
}

void JunTuanRenWu::hideHelp() { helpPage_.hide(); }

// Stopping the running actions ends a pop-in still under way, which would otherwise scale the
// panel against the shrink. It also drops the pending call of an earlier press, so pressing twice
// restarts the shrink but reaches closeToMainPanel once.
void JunTuanRenWu::onTouchClose(engine::EngineObject* sender, TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind, kCloseSound)) return;
    game::guide::GuideManager::getInstance()->onWindowBtn(toInt(WINDOW_ID), kCloseButton);
    panel_->stopAllActions();
    panel_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kCloseSeconds, 0.0f),
        engine::CallFunc::create(this, engine::handler(&JunTuanRenWu::closeToMainPanel))));
}

// The window closes first, and only then is the main panel handed to the tutorial.
void JunTuanRenWu::closeToMainPanel() {
    close();
    Private::handMainPanelToTutorial();
}

// The sound comes on touch down, even if the level check then refuses. A refusal returns before
// the tutorial is told, so it hears only of switches that go ahead.
void JunTuanRenWu::onTouchTab(engine::EngineObject*, TouchEventType kind) {
    if (kind == TouchEventType::Began) playSound(kPressSound);
    if (kind != TouchEventType::Ended) return;
    const int level = utils::ConfigManager::getInstance()->getInteger(kUnlockSetting);
    if (!game::Game::getInstance()->checkFunctionLimit(level)) return;
    game::guide::GuideManager::getInstance()->onWindowBtn(toInt(WINDOW_ID), kTabButton);
    // Opened with false because the tabs swap without a pop-in; this window closes right after,
    // with no shrink.
    WindowManager::getInstance()->open(WindowId::RiChangRenWu, false);
    closeToMainPanel();
}

// The mission is looked up anew by id, because the data may have changed since refresh drew it. If
// it is gone, or the manager refuses to finish it, no popup opens and the window stays as it is;
// the tutorial has been told of the press by then.
void JunTuanRenWu::onTouchReceive(engine::EngineObject* sender, TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind, kPressSound)) return;
    game::guide::GuideManager::getInstance()->onWindowBtn(toInt(WINDOW_ID), kClaimButton);
    MissionManager* missions = MissionManager::getInstance();
    MissionManager::MissionData* mission = missions->getMission(missionId_);
    if (mission == nullptr || !missions->finishMission(mission)) return;
    ui::window::open<RenWuWanCheng>(RenWuWanCheng::MISSION, mission->id, 0);
}

}  // namespace ui::window
