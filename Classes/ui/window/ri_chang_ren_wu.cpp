/*
 * Lists the daily missions in two columns with progress, reward and claim button, and shows the
 * activity points as a bar with five reward boxes. The post clones the items from a hidden
 * template and fills the bar and badges; onEnter then animates and connects the touches, so the
 * items must exist by then. The mission manager decides on a claim, and if it agrees the done
 * popup opens and the item, bar and badges are refreshed. An item's tag is its mission's id and a
 * box's tag its index, which is how a touch finds its subject.
 */
#include "ui/window/ri_chang_ren_wu.h"

#include <algorithm>
#include <string>

#include <boost/format.hpp>

#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/guide/guide_manager.h"
#include "game/mission/mission_manager.h"
#include "net/protocol/codes.h"
#include "ui/controls/c_loading_bar.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/help_toggle.h"
#include "ui/window/mission_progress.h"
#include "ui/window/mission_screens.h"
#include "ui/window/ren_wu_wan_cheng.h"
#include "ui/window_manager.h"
#include "utils/config/text_tables.h"

namespace ui::window {

namespace {

using engine::TouchEventType;
using game::mission::MissionManager;
using net::protocol::game::MissionRewardType;
using MissionData = MissionManager::MissionData;
using Private::missionText;
using Private::showBadge;

// The bar grows by 84 within a stage.
constexpr float kStage = 84;
// The next stage starts 154 after the start of the one before, so the bar jumps by 154 - 84 = 70
// once a threshold is passed.
constexpr float kBoxStep = 154;
constexpr const char* kItemBar = "bar";

// The cast is unchecked, so the caller must name the child's real type.
template <class T>
T* childOf(engine::Node* parent, const char* name) {
    return static_cast<T*>(parent->getChildByName(name));
}

void tint(engine::EngineObject* sender, const engine::Color3& colour) {
    static_cast<engine::Node*>(sender)->setColor(colour);
}

// Copies the thresholds once, so the boxes and the bar of one update work with the same numbers.
std::array<int, RiChangRenWu::kBoxes> thresholds() {
    std::array<int, RiChangRenWu::kBoxes> t{};
    for (int j = 0; j < RiChangRenWu::kBoxes; ++j)
        t[static_cast<std::size_t>(j)] = MissionManager::getActiveThreshold(j);
    return t;
}

// Asks for a first threshold above 0 and for each later one to exceed the one before. This keeps
// the divisors in activityBarX above 0: 20, 40, 60, 80, 100 passes, while 20, 40, 40, 80, 100
// fails on the equal pair.
bool increasing(const std::array<int, 5>& t) {
    if (t[0] <= 0) return false;
    for (std::size_t k = 1; k < t.size(); ++k)
        if (t[k] <= t[k - 1]) return false;
    return true;
}

}  // namespace

// Turns activity points into a length on the bar, linear within each stage. With thresholds 20,
// 40, 60, 80, 100, 10 points give 84 / 20 * 10 = 42, 30 points give 84 / 20 * 10 + 154 = 196, and
// 100 points give 84 + 4 * 154 = 700. Thresholds that do not rise give 0.
float activityBarX(int active, const std::array<int, 5>& t) {
    if (!increasing(t)) return 0;
    const double a = active;
    if (a <= t[0]) return static_cast<float>(kStage / t[0] * a);
    for (std::size_t k = 1; k <= 3; ++k) {
        if (a <= t[k])
            return static_cast<float>(kStage / (t[k] - t[k - 1]) * (a - t[k - 1]) +
                                      kBoxStep * static_cast<double>(k));
    }
    // Beyond the last threshold the line simply goes on: 120 points would give 168 + 616 = 784,
    // and updateActivity cuts that to the full bar.
    return static_cast<float>(kStage / (t[4] - t[3]) * (a - t[3]) + 4 * kBoxStep);
}

RiChangRenWu* RiChangRenWu::create() { return Private::createWindow<RiChangRenWu>(); }

bool RiChangRenWu::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    template_ = bind.need<engine::Widget>("img_item");
    panel_ = bind.need<engine::Widget>("bg");
    activeRow_ = bind.need<engine::Widget>("img_active_bg", panel_);
    auto* active = bind.need<engine::Widget>("img_active", activeRow_);
    activeNumber_ = bind.need<engine::AtlasText>("atl_num", active);
    for (int j = 0; j < kBoxes; ++j) {
        const std::string name = (boost::format("img_reward_%1%") % j).str();
        engine::Widget* box = bind.need<engine::Widget>(name.c_str(), activeRow_);
        // Looked up without keeping the result, so a missing part makes init fail and does not
        // surface later as a null from childOf.
        for (const char* part : {"atl_num", "img_icon", "img_light", "img_txtStatus"})
            bind.need<engine::Widget>(part, box);
        boxes_[static_cast<std::size_t>(j)] = box;
    }
    scroll_ = bind.need<engine::ScrollView>("scroll_list", panel_);
    close_ = bind.need<engine::Button>("btn_close", panel_);
    tab_ = bind.need<engine::Button>("btn_lab", panel_);
    tabBadge_ = bind.need<engine::Widget>("img_newBg", tab_);
    tabNumber_ = bind.need<engine::Text>("txt_num", tabBadge_);
    none_ = bind.need<engine::Widget>("img_no", panel_);
    help_ = bind.need<engine::Button>("btn_msg", panel_);
    // Both the tab button and this label have a child called "img_newBg", so each badge is
    // searched for under its own parent.
    auto* lab = bind.need<engine::Widget>("img_lab", panel_);
    labBadge_ = bind.need<engine::Widget>("img_newBg", lab);
    labNumber_ = bind.need<engine::Text>("txt_num", labBadge_);
    // The same check for the template: its clones have the same parts, which fillItem later
    // fetches by name.
    for (const char* part : {"font_name", "new", "img_activeBg", "img_progressBg", "img_state",
                             "btn_receive", "img_already", "txt_runing", "img_icon", "atl_num"})
        bind.need<engine::Widget>(part, template_);
    if (!bind.ok()) return false;
    // The template stays hidden for good; buildList makes each clone visible.
    template_->setVisible(false);
    scroll_->setDirection(engine::ScrollDirection::Vertical);
    // Kept as the end point of the slide in onEnter, which first moves the list away from here.
    listHome_ = scroll_->getPosition();
    activityBar_ = controls::CLoadingBar::create();
    if (activityBar_ == nullptr) return false;
    activityBar_->loadTexture(kBigBarFrame, engine::TextureType::Frame);
    activityBar_->setPercent(0, false);
    activeRow_->addChild(activityBar_, 0);
    // The length that counts as 100 percent in updateActivity.
    usableWidth_ = activeRow_->getSize().width - 6;
    for (int j = 0; j < kBoxes; ++j) {
        engine::Widget* box = boxes_[static_cast<std::size_t>(j)];
        // The tag is the index that onTouchBox hands to the mission manager.
        box->setTag(j);
        childOf<engine::AtlasText>(box, "atl_num")
            ->setStringValue(std::to_string(MissionManager::getActiveThreshold(j)));
        // The pictures count from 1 and the boxes from 0, so box 0 gets daily_box_1.
        childOf<engine::ImageView>(box, "img_icon")
            ->loadTexture((boost::format("ui/icon/signin/daily_box_%1%.png") % (j + 1)).str());
    }
    return true;
}

// Fills the window ahead of onEnter. popIn is kept for it: true lets the whole panel pop in, false
// lets just the list slide.
bool RiChangRenWu::post(bool popIn) {
    popIn_ = popIn;
    buildList();
    updateActivity();
    updateBadges();
    return true;
}

void RiChangRenWu::removeItems() {
    for (engine::Widget* item : items_) {
        item->removeAllChildren();
        item->removeFromParent();
    }
    // Emptied along with the detaching, or the loops over items_ would go on to use widgets that
    // have been removed.
    items_.clear();
}

void RiChangRenWu::buildList() {
    removeItems();
    for (const MissionData* mission : MissionManager::getInstance()->getMissionList()) {
        // Drops missions without a configuration row as well as those of other categories.
        if (!mission->config || mission->config->category != MissionManager::DAILY_TASK) continue;
        engine::Widget* item = template_->clone();
        item->setVisible(true);
        // Must be set before fillItem, which finds the mission by this tag.
        item->setTag(mission->id);
        auto* progress = childOf<engine::Widget>(item, "img_progressBg");
        controls::CLoadingBar* bar = controls::CLoadingBar::create();
        bar->loadTexture(kSmallBarFrame, engine::TextureType::Frame);
        // fillItem looks the bar up under this name, so naming and adding it come before that
        // call.
        bar->setName(kItemBar);
        progress->addChild(bar, 0);
        // The touch event brings just the button, so the button carries its item to let
        // onTouchReceive reach the mission.
        childOf<engine::Widget>(item, "btn_receive")->setUserData(item);
        fillItem(item);
        scroll_->addChild(item, kItemZ);
        items_.push_back(item);
    }
    none_->setVisible(items_.empty());
    // Rounds up, so 5 items take (5 + 1) / 2 = 3 rows.
    const std::size_t rows = (items_.size() + 1) / 2;
    // A short or empty list still gets the minimum height, and the items are then placed down from
    // that height.
    const float height = std::max(kRowHeight * static_cast<float>(rows), kMinHeight);
    scroll_->setInnerContainerSize({scroll_->getSize().width, height});
    // Positions count up from the bottom, so rows are taken off the height: items 0 and 1 sit half
    // a row below the top edge, items 2 and 3 one row further down.
    for (std::size_t n = 0; n < items_.size(); ++n)
        items_[n]->setPosition({n % 2 == 0 ? kLeftColumn : kRightColumn,
                                height - kRowHeight * static_cast<float>(n / 2) - kRowHeight / 2});
}

// Gives null for a mission that has no item, such as one of another category.
engine::Widget* RiChangRenWu::itemOf(int missionId) const {
    for (engine::Widget* item : items_)
        if (item->getTag() == missionId) return item;
    return nullptr;
}

// Writes a mission's present state into its item. It serves fresh clones and also an item just
// claimed, so the parts that depend on the state are set both ways, shown or hidden.
void RiChangRenWu::fillItem(engine::Widget* item) {
    const MissionData* mission = MissionManager::getInstance()->getMission(item->getTag());
    if (mission == nullptr || mission->config == nullptr) return;
    const MissionConfig& config = *mission->config;
    childOf<engine::Text>(item, "font_name")->setText(missionText(config.title));
    childOf<engine::Widget>(item, "new")->setVisible(mission->localNew);
    childOf<engine::AtlasText>(childOf<engine::Node>(item, "img_activeBg"), "atl_num")
        ->setStringValue(std::to_string(config.activePoints));
    const bool complete = mission->state == MissionManager::COMPLETE;
    auto* progressBg = childOf<engine::Widget>(item, "img_progressBg");
    // Without a progress value the bar, its text and its head stay as they are.
    if (const auto progress = missionProgress(*mission)) {
        childOf<controls::CLoadingBar>(progressBg, kItemBar)->setPercent(progress->percent, false);
        childOf<engine::Text>(progressBg, "font_num")->setText(progress->text);
        auto* head = childOf<engine::Widget>(progressBg, "img_top");
        // The head marks the end of the bar; it is left out while the bar is too short and once
        // the mission is complete.
        const bool shown = progress->percent >= kHeadFrom && !complete;
        head->setVisible(shown);
        if (shown) {
            const float w = progressBg->getSize().width;
            // Counted from the middle of the background: at a width of 200, 50 percent gives 100 -
            // 100 + 4 = 4 and 75 percent gives 54.
            head->setPositionX(w * static_cast<float>(progress->percent) / 100 - w / 2 + 4);
        }
    }
    auto* icon = childOf<engine::ImageView>(item, "img_icon");
    auto* amount = childOf<engine::AtlasText>(item, "atl_num");
    // Just the first reward is shown, even if the mission has several.
    if (!config.rewards.empty()) {
        const IdValue& reward = config.rewards.front();
        amount->setStringValue(std::to_string(reward.value));
        switch (MissionRewardType(reward.id).code()) {
            case MissionRewardType::COIN:
                icon->loadTexture("ui/common/aa_0001.png", engine::TextureType::Frame);
                amount->setColor(kCoinColour);
                break;
            case MissionRewardType::CASH:
                icon->loadTexture("ui/common/aa_0002.png", engine::TextureType::Frame);
                amount->setColor(kCashColour);
                break;
            case MissionRewardType::EXP:
                icon->loadTexture("ui/common/icon_exp2.png", engine::TextureType::Frame);
                amount->setColor(kExpColour);
                break;
            // Another type keeps the icon and colour it has, though its number is already set.
            default: break;
        }
    }
    const int state = mission->state;
    auto* receive = childOf<engine::Widget>(item, "btn_receive");
    // A running mission shows the button tinted and deaf to touches, a complete one makes it
    // touchable, and a finished one hides it.
    receive->setVisible(state != MissionManager::FINISHED);
    receive->setTouchEnabled(state == MissionManager::COMPLETE);
    receive->setColor(state == MissionManager::PROGRESS ? kRunningTint : controls::kWhite);
    childOf<engine::Widget>(item, "img_state")->setVisible(state != MissionManager::PROGRESS);
    childOf<engine::Widget>(item, "img_already")->setVisible(state == MissionManager::FINISHED);
    childOf<engine::Widget>(item, "txt_runing")->setVisible(state == MissionManager::PROGRESS);
    // Once finished, the reward's picture and number give way to the sign for a mission already
    // claimed.
    icon->setVisible(state != MissionManager::FINISHED);
    amount->setVisible(state != MissionManager::FINISHED);
}

// Sets each box to one of three states, not reached, open or taken, and then the bar. It is called
// again after each successful claim, so it must undo whatever the last call set.
void RiChangRenWu::updateActivity() {
    MissionManager* missions = MissionManager::getInstance();
    const int active = missions->getCurActive();
    activeNumber_->setStringValue(std::to_string(active));
    const std::array<int, kBoxes> t = thresholds();
    const bool valid = increasing(t);
    for (int j = 0; j < kBoxes; ++j) {
        engine::Widget* box = boxes_[static_cast<std::size_t>(j)];
        // Each box starts out closed, and just the branch for a reached box not yet taken opens it
        // again.
        box->setTouchEnabled(false);
        auto* light = childOf<engine::Widget>(box, "img_light");
        auto* status = childOf<engine::ImageView>(box, "img_txtStatus");
        // The light turns without end, so the old action is stopped first or repeated updates
        // would pile up rotations.
        light->stopAllActions();
        // If the thresholds do not rise, no box counts as reached, which matches the empty bar.
        if (!valid || active < t[static_cast<std::size_t>(j)]) {
            light->setVisible(false);
            status->setVisible(false);
            continue;
        }
        status->setVisible(true);
        // A status above 0 means the box has been taken.
        if (missions->getRewardStatus(j) > 0) {
            light->setVisible(false);
            status->loadTexture(kTakenFrame, engine::TextureType::Frame);
        } else {
            box->setTouchEnabled(true);
            light->setVisible(true);
            light->runAction(
                engine::RepeatForever::create(engine::RotateBy::create(kTurnSeconds, 360)));
            status->loadTexture(kOpenFrame, engine::TextureType::Frame);
        }
    }
    const float x = activityBarX(active, t);
    // A length of 350 on a usable width of 700 gives 50. The clamp holds negative and overlong
    // values to 0 and 100, the cast drops the fraction, and a width of 0 or less skips the
    // division.
    const int percent =
        usableWidth_ > 0 ? static_cast<int>(std::clamp(x / usableWidth_ * 100, 0.0f, 100.0f)) : 0;
    activityBar_->setPercent(percent, false);
}

// The tab's badge counts completed main missions and the label's badge completed daily ones.
void RiChangRenWu::updateBadges() {
    MissionManager* missions = MissionManager::getInstance();
    showBadge(tabBadge_, tabNumber_, missions->getCompletedMissionCount(MissionManager::MAIN_TASK));
    showBadge(labBadge_, labNumber_,
              missions->getCompletedMissionCount(MissionManager::DAILY_TASK));
}

void RiChangRenWu::onEnter() {
    BaseWindow::onEnter();
    // Stops what an earlier showing may have left running, since both branches set the scale and
    // place afresh.
    panel_->stopAllActions();
    scroll_->stopAllActions();
    if (popIn_) {
        panel_->setScale(0.01f);
        panel_->runAction(Private::missionPopIn());
        // A slide cut short may have left the list below its place.
        scroll_->setPosition(listHome_);
    } else {
        // The close button shrinks the panel to 0, so the scale has to be set even without a
        // pop-in.
        panel_->setScale(1.0f);
        scroll_->setPosition({listHome_.x, listHome_.y - kSlide});
        scroll_->runAction(engine::MoveTo::create(kSlideSeconds, listHome_));
    }
    close_->addTouchEventListener(this, engine::handler(&RiChangRenWu::onTouchClose));
    tab_->addTouchEventListener(this, engine::handler(&RiChangRenWu::onTouchTab));
    help_->addTouchEventListener(this, engine::handler(&RiChangRenWu::onTouchHelp));
    // The items come from the post, so their buttons are connected here and not in init.
    for (engine::Widget* item : items_)
        childOf<engine::Widget>(item, "btn_receive")
            ->addTouchEventListener(this, engine::handler(&RiChangRenWu::onTouchReceive));
    for (engine::Widget* box : boxes_)
        box->addTouchEventListener(this, engine::handler(&RiChangRenWu::onTouchBox));
}

void RiChangRenWu::onExit() {
    // The items go with the window, and the next post builds them anew.
    removeItems();
    for (engine::Widget* w :
         {static_cast<engine::Widget*>(close_), static_cast<engine::Widget*>(tab_),
          static_cast<engine::Widget*>(help_)})
        w->addTouchEventListener(nullptr, nullptr);
    for (engine::Widget* box : boxes_) {
        box->addTouchEventListener(nullptr, nullptr);
        // The open boxes' lights turn forever, so they have to be stopped by hand.
        childOf<engine::Widget>(box, "img_light")->stopAllActions();
    }
    // The help page was given a handler of this window, so it must not stay up without it.
    hideHelp();
    BaseWindow::onExit();
}

void RiChangRenWu::onTouchClose(engine::EngineObject* sender, TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind, controls::kCloseSound)) return;
    game::guide::GuideManager::getInstance()->onWindowBtn(toInt(WINDOW_ID), kCloseButton);
    // Stops a pop-in still under way, which would change the scale at the same time as the shrink.
    panel_->stopAllActions();
    // The window stays open while it shrinks, and closeToMainPanel runs once that has ended.
    panel_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kCloseSeconds, 0.0f),
        engine::CallFunc::create(this, engine::handler(&RiChangRenWu::closeToMainPanel))));
}

void RiChangRenWu::closeToMainPanel() {
    close();
    // After close, so the main panel goes to the tutorial once this window is out of the way.
    Private::handMainPanelToTutorial();
}

void RiChangRenWu::onTouchHelp(engine::EngineObject*, TouchEventType kind) {
    // Reacts to the lift alone; the page receives hideHelp, the method that onExit uses too.
    if (kind == TouchEventType::Ended)
        helpPage_.toggle(kHelpKey, this, engine::handler(&RiChangRenWu::hideHelp));
}

void RiChangRenWu::hideHelp() { helpPage_.hide(); }

void RiChangRenWu::onTouchTab(engine::EngineObject*, TouchEventType kind) {
    if (kind == TouchEventType::Began)
        assert::SoundEngine::getInstance()->playByFunctionId(kPressSound);
    if (kind != TouchEventType::Ended) return;
    game::guide::GuideManager::getInstance()->onWindowBtn(toInt(WINDOW_ID), kTabButton);
    // The other window opens first and this one then closes at once, without the shrink that the
    // close button plays.
    WindowManager::getInstance()->open(WindowId::JunTuanRenWu, false);
    closeToMainPanel();
}

void RiChangRenWu::onTouchReceive(engine::EngineObject* sender, TouchEventType kind) {
    if (kind == TouchEventType::Began) return tint(sender, controls::kPressedGrey);
    if (kind == TouchEventType::Canceled) return tint(sender, controls::kWhite);
    if (kind != TouchEventType::Ended) return;
    assert::SoundEngine::getInstance()->playByFunctionId(kClaimSound);
    // Back to white before the claim is decided, so a refused one does not leave the button grey.
    tint(sender, controls::kWhite);
    game::guide::GuideManager::getInstance()->onWindowBtn(toInt(WINDOW_ID), kClaimButton);
    auto* item = static_cast<engine::Widget*>(static_cast<engine::Node*>(sender)->getUserData());
    MissionManager* missions = MissionManager::getInstance();
    MissionData* mission = missions->getMission(item->getTag());
    // The manager has the last word: if the mission is gone or finishMission refuses, no popup
    // opens and the item stays as it is.
    if (mission == nullptr || !missions->finishMission(mission)) return;
    // The rewards shown are paid by this popup, when its icons have landed or when it leaves
    // early, so nothing is added here.
    ui::window::open<RenWuWanCheng>(RenWuWanCheng::MISSION, mission->id, 0);
    // The refresh comes after finishMission, so it reads the new state.
    fillItem(item);
    updateActivity();
    updateBadges();
}

void RiChangRenWu::onTouchBox(engine::EngineObject* sender, TouchEventType kind) {
    if (kind == TouchEventType::Began) return tint(sender, controls::kPressedGrey);
    if (kind == TouchEventType::Canceled) return tint(sender, controls::kWhite);
    if (kind != TouchEventType::Ended) return;
    assert::SoundEngine::getInstance()->playByFunctionId(kClaimSound);
    tint(sender, controls::kWhite);
    const int box = MissionManager::getInstance()->getActiveReward(
        static_cast<engine::Node*>(sender)->getTag());
    // A result of 0 or less means there is nothing to hand out, and the box is left as it was.
    if (box <= 0) return;
    // Held in a variable because the pointer from c_str must stay valid during the open call
    // below.
    const std::string hint = missionText(kHintKey);
    WindowManager::getInstance()->open<int, const char*>(WindowId::LingJiang, box, hint.c_str());
    // Reads the reward status again, so a box now marked as taken loses its light and no longer
    // reacts to touches.
    updateActivity();
}

}  // namespace ui::window
