/*
 * Builds and runs a tabbed mission list on top of MissionManager. onEnter collects and sorts the
 * mission ids into listed_, then a scheduler tick clones one template item per id. Each item
 * carries its id as its tag, and filling, layout and claiming find the mission through it. listed_
 * and the scroll view's children stand in the same order, so the child count alone tells the build
 * how far it has come. finishBuild connects the claim buttons and the accept event, and onExit
 * removes the items so that the next onEnter builds from an empty scroll view.
 */
#include "ui/window/cheng_jiu.h"

#include <algorithm>
#include <string>

#include <boost/algorithm/string/split.hpp>
#include <boost/format.hpp>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/base/values.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/guide/guide_manager.h"
#include "game/mission/mission_manager.h"
#include "net/protocol/codes.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/help_toggle.h"
#include "ui/window/jia_zai.h"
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
using MissionData = MissionManager::MissionData;
using Private::handMainPanelToTutorial;
using Private::missionText;
using Private::placeRewardIcons;
using Private::showBadge;

// The number of font_des_ and img_finish_ pairs that fillItem walks; the layout numbers them from
// 1.
constexpr int kConditionParts = 3;
constexpr int kRewardIcons = 3;

engine::NotificationCenter* missionCentre() { return MissionManager::getInstance(); }
engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }

// Looks the mission up by tag on each call, so retagging an item is enough to move it to another
// mission. Callers test the result for null.
MissionData* missionOf(const engine::Widget* item) {
    return MissionManager::getInstance()->getMission(item->getTag());
}

}  // namespace

// One static table serves both listen in finishBuild and unlisten in onExit, so the two stay
// matched when a row is added.
std::span<const Private::Listener> ChengJiu::listeners() {
    static const Private::Listener rows[] = {
        {&missionCentre, MissionManager::ACCEPT_MISSION_EVENT,
         engine::handler(&ChengJiu::onAccepted)},
    };
    return rows;
}

ChengJiu* ChengJiu::create() { return Private::createWindow<ChengJiu>(); }

bool ChengJiu::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    template_ = bind.need<engine::Widget>("jl_jiangjun");
    panel_ = bind.need<engine::Widget>("bg");
    help_ = bind.need<engine::Button>("btn_msg", panel_);
    close_ = bind.need<engine::Button>("btn_close", panel_);
    scroll_ = bind.need<engine::ScrollView>("scroll_view", panel_);
    effect_ = bind.need<engine::Widget>("btn_eff", panel_);
    empty_ = bind.need<engine::Widget>("img_notask", panel_);
    for (int i = 0; i < kTabs; ++i) {
        const std::string name = (boost::format("btn_chengjiu_%1%") % i).str();
        tabs_[i] = bind.need<engine::Button>(name.c_str(), panel_);
        badges_[i] = bind.need<engine::Widget>("img_newBg", tabs_[i]);
        badgeNumbers_[i] = bind.need<engine::Text>("txt_num", badges_[i]);
        // Tags 1 to 5 are what layOutList compares with a mission's config->group, so the order of
        // the tabs in the layout decides which group each one shows.
        if (tabs_[i]) tabs_[i]->setTag(i + 1);
    }
    // The parts of an item, checked once on the template.
    for (const char* name : {"font_title", "btn_reward", "img_rewardBg", "img_status",
                             "img_progressBg", "img_moreCondition", "img_rewardSide"})
        bind.need<engine::Widget>(name, template_);
    // Returns before template_ and scroll_ are dereferenced below. The other methods use the bound
    // widgets without null checks, so a layout that lacks one has to fail here.
    if (!bind.ok()) return false;
    // The template stays in the tree as the source of the clones, so it is hidden itself and
    // buildNextItem makes each clone visible again.
    template_->setVisible(false);
    scroll_->setDirection(engine::ScrollDirection::Vertical);
    return true;
}

void ChengJiu::onEnter() {
    BaseWindow::onEnter();
    // Ends an action still on the panel, such as the closing shrink, so that it does not run
    // alongside the pop-in.
    panel_->stopAllActions();
    panel_->runAction(Private::missionPopIn());
    close_->addTouchEventListener(this, engine::handler(&ChengJiu::onTouchClose));
    help_->addTouchEventListener(this, engine::handler(&ChengJiu::onTouchHelp));
    for (engine::Button* tab : tabs_)
        tab->addTouchEventListener(this, engine::handler(&ChengJiu::onTouchTab));

    listed_.clear();
    built_ = false;
    std::vector<const MissionData*> found;
    for (const MissionData* mission : MissionManager::getInstance()->getMissionList())
        if (mission->config && mission->config->category == MissionManager::REPUTATION_TASK)
            found.push_back(mission);
    // Highest config id first: config ids 101, 205 and 150 are listed as 205, 150, 101. The sort
    // key is the config's id, while listed_ stores the mission's own id, which is what getMission
    // takes.
    std::stable_sort(found.begin(), found.end(), [](const MissionData* a, const MissionData* b) {
        return a->config->id > b->config->id;
    });
    for (const MissionData* mission : found) listed_.push_back(mission->id);
    // The badges are counted from listed_, not from the items, so they are filled before the first
    // item exists.
    updateBadges();
    ui::window::open<JiaZai>(false);
    scheduler()->schedule(this, engine::handler(&ChengJiu::onTick), kTickSeconds);
}

void ChengJiu::onTick(float) { buildNextItem(); }

// The child count is the index of the next id. With three ids and two items built, next is 2 and
// the third item is made; on the following tick next is 3 and the build ends. Nothing else may be
// added to the scroll view, or ids would be skipped.
bool ChengJiu::buildNextItem() {
    if (built_) return false;
    const std::size_t next = scroll_->getChildrenCount();
    if (next >= listed_.size()) {
        finishBuild();
        return false;
    }
    engine::Widget* item = template_->clone();
    item->setVisible(true);
    // The tag has to be set before fillItem, which finds the mission through it.
    item->setTag(listed_[next]);
    auto* reward = static_cast<engine::Widget*>(item->getChildByName("btn_reward"));
    // The claim handler receives only the button and reads its item back from this pointer.
    reward->setUserData(item);
    fillItem(item);
    item->setPosition(kParked);
    scroll_->addChild(item);
    // Laying out after each item lets the chosen tab's list grow during the build, and a tab
    // pressed meanwhile takes effect at once.
    layOutList();
    return true;
}

// Removes the tick first, and built_ then turns further buildNextItem calls into no-ops. An empty
// listed_ gets here on the first tick, so the spinner also closes when there is nothing to show.
void ChengJiu::finishBuild() {
    scheduler()->unschedule(this, engine::handler(&ChengJiu::onTick));
    built_ = true;
    layOutList();
    for (engine::Widget* item : getItems()) {
        auto* reward = static_cast<engine::Widget*>(item->getChildByName("btn_reward"));
        reward->addTouchEventListener(this, engine::handler(&ChengJiu::onTouchReward));
    }
    Private::listen(this, listeners());
    WindowManager* windows = WindowManager::getInstance();
    if (windows->isOpen(WindowId::JiaZai)) windows->close(WindowId::JiaZai);
}

// Returns a separate vector of pointers, which lets onExit take items out of the scroll view while
// it walks the result.
std::vector<engine::Widget*> ChengJiu::getItems() const {
    std::vector<engine::Widget*> items;
    if (engine::Array* children = scroll_->getChildren()) {
        for (std::size_t i = 0; i < children->count(); ++i)
            items.push_back(static_cast<engine::Widget*>(children->objectAtIndex(i)));
    }
    return items;
}

engine::Widget* ChengJiu::itemOf(int missionId) const {
    for (engine::Widget* item : getItems())
        if (item->getTag() == missionId) return item;
    return nullptr;
}

int ChengJiu::getChosenTab() const { return chosen_ ? chosen_->getTag() : 0; }

// Runs again on an existing item after a claim or an accepted follow-up, so the button, stamp and
// condition panels are set both to shown and to hidden. Without a mission or config the item keeps
// its present look.
void ChengJiu::fillItem(engine::Widget* item) {
    const MissionData* mission = missionOf(item);
    if (mission == nullptr || mission->config == nullptr) return;
    const MissionConfig& config = *mission->config;
    auto child = [item](const char* name) {
        return static_cast<engine::Widget*>(item->getChildByName(name));
    };
    static_cast<engine::Text*>(child("font_title"))->setText(missionText(config.title));
    engine::Widget* reward = child("btn_reward");
    engine::Widget* stamp = child("img_status");
    reward->setVisible(mission->state == MissionManager::COMPLETE);
    reward->setTouchEnabled(mission->state == MissionManager::COMPLETE);
    stamp->setVisible(mission->state == MissionManager::FINISHED);

    engine::Widget* single = child("img_progressBg");
    engine::Widget* several = child("img_moreCondition");
    if (mission->comps.size() == 1) {
        single->setVisible(true);
        several->setVisible(false);
        // Without a progress value the bar and its number are left alone; the description below is
        // set either way.
        if (const auto progress = missionProgress(*mission)) {
            static_cast<engine::LoadingBar*>(single->getChildByName("bar"))
                ->setPercent(progress->percent);
            static_cast<engine::Text*>(single->getChildByName("font_pro_num"))
                ->setText(progress->text);
        }
        static_cast<engine::Text*>(single->getChildByName("font_des"))
            ->setText(missionText(config.describe));
    } else if (mission->comps.size() > 1) {
        single->setVisible(false);
        several->setVisible(true);
        std::vector<std::string> parts;
        const std::string described = missionText(config.describe);
        boost::algorithm::split(parts, described, [](char c) { return c == '_'; });
        for (int i = 1; i <= kConditionParts; ++i) {
            auto* line = static_cast<engine::Text*>(
                several->getChildByName((boost::format("font_des_%1%") % i).str()));
            auto* finish = static_cast<engine::Widget*>(
                several->getChildByName((boost::format("img_finish_%1%") % i).str()));
            const auto at = static_cast<std::size_t>(i - 1);
            const bool within =
                at < mission->comps.size() && at < config.conditions.size() && at < parts.size();
            line->setVisible(within);
            if (!within) {
                finish->setVisible(false);
                continue;
            }
            line->setText(parts[at]);
            const bool done = mission->comps[at].done != 0;
            if (done) line->setColor(kDoneColour);
            finish->setVisible(done);
        }
    }
    child("img_rewardSide")->setVisible(config.rewards.size() < 2);
    placeRewardIcons(child("img_rewardBg"), config.rewards, kRewardIcons);
}

void ChengJiu::placeEffect(engine::Widget* tab) {
    effect_->setPosition({tab->getPositionX() - 18, tab->getPositionY() + 3});
}

// Shows the chosen tab's items from the top down and parks the rest. An item whose mission or
// config is not found belongs to no tab and is parked too.
void ChengJiu::layOutList() {
    if (chosen_ == nullptr) {
        chosen_ = tabs_[0];
        placeEffect(chosen_);
    }
    const int tab = chosen_->getTag();
    std::vector<engine::Widget*> shown;
    for (engine::Widget* item : getItems()) {
        const MissionData* mission = missionOf(item);
        const bool in = mission && mission->config && mission->config->group == tab;
        item->setVisible(in);
        if (in)
            shown.push_back(item);
        else
            item->setPosition(kParked);
    }
    // Positions count from the bottom, so the first row gets the largest y. Five items give a
    // height of 800 with rows centred at 720, 560 and so on; two items need only 320, so the
    // minimum of 600 applies and the rows sit at 520 and 360.
    const float height = std::max(kRowHeight * static_cast<float>(shown.size()), kMinHeight);
    scroll_->setInnerContainerSize({scroll_->getSize().width, height});
    for (std::size_t k = 0; k < shown.size(); ++k)
        shown[k]->setPosition({scroll_->getSize().width / 2,
                               height - kRowHeight * static_cast<float>(k) - kRowHeight / 2});
    empty_->setVisible(shown.empty());
    scroll_->jumpToTop();
}

void ChengJiu::updateBadges() {
    MissionManager* missions = MissionManager::getInstance();
    int counts[kTabs] = {};
    for (const int id : listed_) {
        const MissionData* mission = missions->getMission(id);
        // Group 3 counts into counts[2]. The range test keeps a group outside 1 to 5 from writing
        // outside the array.
        if (mission && mission->config && mission->state == MissionManager::COMPLETE &&
            mission->config->group >= 1 && mission->config->group <= kTabs)
            ++counts[mission->config->group - 1];
    }
    for (int i = 0; i < kTabs; ++i) showBadge(badges_[i], badgeNumbers_[i], counts[i]);
}

// Looks for the listed mission whose config id is the accepted one's parentId and replaces the
// first match. A mission without a listed parent is not added now; it appears when the next
// onEnter collects the list again.
void ChengJiu::onAccepted(engine::EngineObject* object) {
    const auto* id = dynamic_cast<const engine::Integer*>(object);
    if (id == nullptr) return;
    MissionManager* missions = MissionManager::getInstance();
    const MissionData* accepted = missions->getMission(id->getValue());
    if (accepted == nullptr || accepted->config == nullptr ||
        accepted->config->category != MissionManager::REPUTATION_TASK)
        return;
    for (int& listed : listed_) {
        const MissionData* entry = missions->getMission(listed);
        if (entry == nullptr || entry->config == nullptr ||
            entry->config->id != accepted->config->parentId)
            continue;
        // The item is found by the old id, so this comes before listed is overwritten, and the new
        // tag is set before fillItem reads it.
        if (engine::Widget* item = itemOf(listed)) {
            item->setTag(accepted->id);
            fillItem(item);
        }
        listed = accepted->id;
        return;
    }
}

void ChengJiu::onTouchClose(engine::EngineObject* sender, TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind, controls::kCloseSound)) return;
    game::guide::GuideManager::getInstance()->onWindowBtn(toInt(WINDOW_ID), kCloseButton);
    panel_->stopAllActions();
    panel_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kCloseSeconds, 0.0f),
        engine::CallFunc::create(this, engine::handler(&ChengJiu::closeToMainPanel))));
}

// Runs at the end of the shrink started by onTouchClose. No member is used after close().
void ChengJiu::closeToMainPanel() {
    close();
    handMainPanelToTutorial();
}

void ChengJiu::onTouchHelp(engine::EngineObject*, TouchEventType kind) {
    if (kind == TouchEventType::Ended)
        helpPage_.toggle(kHelpKey, this, engine::handler(&ChengJiu::hideHelp));
}

void ChengJiu::hideHelp() { helpPage_.hide(); }

void ChengJiu::onTouchTab(engine::EngineObject* sender, TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    // Reported before the test for the chosen tab, so pressing that tab again still reaches the
    // guide while the list keeps its scroll position.
    game::guide::GuideManager::getInstance()->onWindowBtn(toInt(WINDOW_ID), kTabButton);
    auto* tab = static_cast<engine::Button*>(sender);
    if (tab == chosen_) return;
    chosen_ = tab;
    placeEffect(tab);
    layOutList();
}

void ChengJiu::onTouchReward(engine::EngineObject* sender, TouchEventType kind) {
    if (kind == TouchEventType::Began) {
        static_cast<engine::Node*>(sender)->setColor(controls::kPressedGrey);
        return;
    }
    if (kind == TouchEventType::Canceled) {
        static_cast<engine::Node*>(sender)->setColor(controls::kWhite);
        return;
    }
    if (kind != TouchEventType::Ended) return;
    assert::SoundEngine::getInstance()->playByFunctionId(kClaimSound);
    static_cast<engine::Node*>(sender)->setColor(controls::kWhite);
    auto* item = static_cast<engine::Widget*>(static_cast<engine::Node*>(sender)->getUserData());
    game::guide::GuideManager::getInstance()->onWindowBtn(toInt(WINDOW_ID), kClaimButton);
    MissionManager* missions = MissionManager::getInstance();
    MissionData* mission = missionOf(item);
    // A refused claim ends here: no popup opens, and the item and badges stay as they are.
    if (mission == nullptr || !missions->finishMission(mission)) return;
    ui::window::open<RenWuWanCheng>(RenWuWanCheng::MISSION, mission->id, 0);
    // The claim affects the button, stamp and badge count. Rows are placed by group and list
    // order, not by state, so no new layout is needed.
    fillItem(item);
    updateBadges();
}

// Has to work at any stage of the build, since the window can leave before finishBuild has run.
void ChengJiu::onExit() {
    scheduler()->unschedule(this, engine::handler(&ChengJiu::onTick));
    // Left before the list was done: the spinner goes with it.
    WindowManager* windows = WindowManager::getInstance();
    if (!built_ && windows->isOpen(WindowId::JiaZai)) windows->close(WindowId::JiaZai);
    // The items must go because the child count is the build's index: leftovers would make the
    // next opening skip as many ids.
    for (engine::Widget* item : getItems()) {
        item->removeAllChildren();
        item->removeFromParent();
    }
    close_->addTouchEventListener(nullptr, nullptr);
    help_->addTouchEventListener(nullptr, nullptr);
    for (engine::Button* tab : tabs_) tab->addTouchEventListener(nullptr, nullptr);
    Private::unlisten(this, listeners());
    hideHelp();
    BaseWindow::onExit();
}

}  // namespace ui::window
