/*
 * Lists the running campaigns as buttons and shows the chosen one in either a mission panel or a
 * text panel. buildList clones a button for each event from the campaign manager and chooses the
 * first; choose marks the event read, then fills and shows the panel its config asks for. Tags
 * carry the ids: an event's on its button, a mission's on its bar. Claiming a finished mission
 * credits the rewards at once and flies their icons across the root, with flying_ holding them
 * until landFlights removes them. A list change rebuilds everything, and a timer refreshes the
 * countdown of the event in chosen_.
 */
#include "ui/window/huo_dong_gong_gao.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include <boost/algorithm/string/split.hpp>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/bag/bag_manager.h"
#include "game/campaign/campaign_manager.h"
#include "game/mission/mission_manager.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "net/protocol/codes.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/stroke_label.h"
#include "ui/widget_binder.h"
#include "ui/window/mission_progress.h"
#include "ui/window/mission_screens.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/config/stage_tables.h"
#include "utils/config/text_tables.h"
#include "utils/string_helpers.h"

namespace ui::window {

namespace {

using engine::TouchEventType;
using game::campaign::CampaignManager;
using game::mission::MissionManager;
using net::protocol::game::BagTypeCode;
using net::protocol::game::MissionRewardType;
using Private::missionText;

constexpr engine::Color3 kBlack{0, 0, 0};

// Where a claimed reward's icon flies, and with which picture.
struct Flight {
    const char* picture = nullptr;  // null: nothing flies
    // In the root's coordinates, since flyReward makes the flying icon a child of the root.
    engine::Point target;
};

constexpr Flight kCoinFlight{"ui/common/aa_0001.png", {745, 705}};
constexpr Flight kCashFlight{"ui/common/aa_0002.png", {990, 705}};
constexpr Flight kExpFlight{"ui/common/icon_exp1.png", {150, 705}};
// Energy and oil share one landing place and differ only in the picture.
constexpr Flight kEnergyFlight{"ui/common/icon_food.png", {510, 705}};
constexpr Flight kOilFlight{"ui/common/icon_robbery.png", {510, 705}};
constexpr engine::Point kItemTarget{760, 35};

// Its address goes into the listener table, so the manager is fetched by a call and not stored in
// a static row.
engine::NotificationCenter* campaignCentre() { return CampaignManager::getInstance(); }
engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }

template <class T = engine::Widget>
T* part(engine::Node* parent, const char* name) {
    // The cast is unchecked and only direct children are searched, so the caller must name an
    // existing child of class T. init asks for the names used on the clones beforehand.
    return static_cast<T*>(parent->getChildByName(name));
}

std::string dates(const CampaignConfig& config) {
    return config.headText1 + " - " + config.headText2;
}

std::string timeLeftText(double seconds) {
    // Clamped before the cast, because converting a double outside the int32 range is undefined.
    // So -3.5 gives 0, 90.9 gives 90 and 3e9 gives 2147483647.
    const double clamped =
        std::clamp(seconds, 0.0, static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    return SecondToTime(static_cast<std::int32_t>(clamped), 0);
}

// The children of a view that are of class T, in order.
template <class T>
std::vector<T*> childrenOf(engine::ScrollView* view) {
    std::vector<T*> found;
    // The view may return no array at all, which counts as no children. Children of another class
    // are skipped.
    if (engine::Array* children = view->getChildren())
        for (std::size_t i = 0; i < children->count(); ++i)
            if (auto* child = dynamic_cast<T*>(children->objectAtIndex(i))) found.push_back(child);
    return found;
}

// A plain cast would wrap a negative amount: -1 would become 4294967295 where int has 32 bits.
// Here it credits nothing.
unsigned nonNegative(int amount) { return amount > 0 ? static_cast<unsigned>(amount) : 0u; }

// Credits one claimed reward at once; what its icon shows on the way.
Flight credit(const IdValue& reward) {
    // The id of a reward is its type; its value is an amount, or for TOOL the number of the tool.
    switch (MissionRewardType(reward.id).code()) {
        case MissionRewardType::COIN:
            game::Game::getInstance()->addCoin(nonNegative(reward.value));
            return kCoinFlight;
        case MissionRewardType::CASH:
            game::Game::getInstance()->addCash(nonNegative(reward.value));
            return kCashFlight;
        case MissionRewardType::EXP:
            game::role::RoleManager::getInstance()->addExperience(reward.value);
            return kExpFlight;
        case MissionRewardType::TOOL: {
            // The value names the tool, so the count is a fixed 1. The bag is credited before the
            // config lookup, which only decides what flies.
            game::bag::BagManager::getInstance()->addItem(reward.value, 1);
            const ToolConfig* tool = utils::ConfigManager::getInstance()->getToolCfg(reward.value);
            if (tool == nullptr) return {};
            // A tool that stands for a currency flies to that currency's place with its picture,
            // though it was credited as a bag item.
            switch (tool->type.code()) {
                case BagTypeCode::CASH: return kCashFlight;
                case BagTypeCode::COIN: return kCoinFlight;
                case BagTypeCode::ENERGY: return kEnergyFlight;
                case BagTypeCode::OIL: return kOilFlight;
                // The picture pointer is borrowed from the config's string, so a Flight is meant
                // to be used at once and not kept.
                default: return {tool->icon.c_str(), kItemTarget};
            }
        }
        // Generals and tanks of an event mission are the server's to grant.
        default: return {};
    }
}

}  // namespace

// onEnter and onExit pass this same table, so what is listened to and what is dropped cannot drift
// apart.
std::span<const Private::Listener> HuoDongGongGao::listeners() {
    static const Private::Listener rows[] = {
        {&campaignCentre, CampaignManager::CAMPAIGN_UPDATE_EVENT,
         engine::handler(&HuoDongGongGao::onListChanged)},
    };
    return rows;
}

HuoDongGongGao* HuoDongGongGao::create() { return Private::createWindow<HuoDongGongGao>(); }

bool HuoDongGongGao::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::Widget>("bg");
    buttonTemplate_ = bind.need<engine::Button>("temp_btn");
    barTemplate_ = bind.need<engine::Widget>("temp_mission");
    close_ = bind.need<engine::Button>("btn_close", panel_);
    list_ = bind.need<engine::ScrollView>("scorll_list", panel_);
    arrow_ = bind.need<engine::Widget>("arrow", list_);
    light_ = bind.need<engine::Widget>("btn_light", list_);
    missionPanel_ = bind.need<engine::Widget>("panel_mission", panel_);
    missionScroll_ = bind.need<engine::ScrollView>("scroll_view", missionPanel_);
    missionDates_ = bind.need<engine::Text>("txt_totalTime", missionPanel_);
    countdown_ = bind.need<engine::Text>("num", missionPanel_);
    missionTitle_ = bind.need<engine::ImageView>("img_title", missionPanel_);
    describePanel_ = bind.need<engine::Widget>("panel_describe", panel_);
    describeScroll_ = bind.need<engine::ScrollView>("scroll_view", describePanel_);
    describeDates_ = bind.need<engine::Text>("txt_totalTime", describePanel_);
    describeTitle_ = bind.need<engine::Text>("title", describePanel_);
    // The parts of a button and of a bar, checked once on the templates.
    for (const char* name : {"txt_leftTime_2", "img_newBg", "img_status"})
        bind.need<engine::Widget>(name, buttonTemplate_);
    engine::Widget* progress = bind.need<engine::Widget>("img_progressBg", barTemplate_);
    bind.need<engine::LoadingBar>("bar", progress);
    bind.need<engine::Text>("font_pro_num", progress);
    bind.need<engine::Text>("font_des", progress);
    engine::Widget* titleBg = bind.need<engine::Widget>("img_titleBg", barTemplate_);
    bind.need<engine::Text>("font_title", titleBg);
    for (const char* name : {"btn_reward", "img_status", "img_rewardBg"})
        bind.need<engine::Widget>(name, barTemplate_);
    if (!bind.ok()) return false;
    // The templates only serve to be cloned. A clone starts out hidden like its template, hence
    // the setVisible(true) after each clone().
    buttonTemplate_->setVisible(false);
    barTemplate_->setVisible(false);
    arrow_->setPositionY(kParkedY);
    light_->setPositionY(kParkedY);
    return true;
}

bool HuoDongGongGao::post() {
    // Gives the window its first content; later changes in the manager come in through
    // onListChanged.
    buildList();
    return true;
}

void HuoDongGongGao::onEnter() {
    BaseWindow::onEnter();
    Private::listen(this, listeners());
    scheduler()->schedule(this, engine::handler(&HuoDongGongGao::onCountdown), kEnterTickSeconds);
    close_->addTouchEventListener(this, engine::handler(&HuoDongGongGao::onTouchClose));
}

void HuoDongGongGao::onExit() {
    BaseWindow::onExit();
    Private::unlisten(this, listeners());
    scheduler()->unschedule(this, engine::handler(&HuoDongGongGao::onCountdown));
    close_->addTouchEventListener(nullptr, nullptr);
    // Flying icons hang from the root and not from a bar, so they are removed here in case the
    // window leaves before the landing action has run.
    landFlights();
}

void HuoDongGongGao::onListChanged(engine::EngineObject*) { buildList(); }

// Throws the old buttons away and builds new ones from the manager's present list. The choice is
// not carried over: the first event is chosen again, or none if the list is empty.
void HuoDongGongGao::buildList() {
    for (engine::Button* button : buttons_) button->removeFromParent();
    buttons_.clear();
    const CampaignManager* campaigns = CampaignManager::getInstance();
    const CampaignManager::CampaignList& events = campaigns->getCampaignDataList();
    missionPanel_->setVisible(!events.empty());

    const float width = list_->getSize().width;
    // Never lower than the view itself, so that a short list still starts at the top edge.
    const float height =
        std::max(kButtonStep * static_cast<float>(events.size()), list_->getSize().height);
    list_->setInnerContainerSize({width, height});
    for (std::size_t i = 0; i < events.size(); ++i) {
        const CampaignManager::CampaignData& event = *events[i];
        auto* button = static_cast<engine::Button*>(buttonTemplate_->clone());
        button->setVisible(true);
        button->setTag(event.id);
        // Positions count from the bottom, so they are taken off the height: button 0 lies
        // kButtonCentre below the top, button 2 two steps further down.
        button->setPosition(
            {width / 2, height - (kButtonStep * static_cast<float>(i) + kButtonCentre)});
        part<engine::Text>(button, "txt_leftTime_2")->setText(missionText(event.config->title));
        part(button, "img_newBg")->setVisible(event.isNew);
        part(button, "img_status")->setVisible(campaigns->isCampaignFinished(&event));
        button->addTouchEventListener(this, engine::handler(&HuoDongGongGao::onTouchEvent));
        list_->addChild(button, 1, event.id);
        buttons_.push_back(button);
    }

    // 0 stands for no event and makes onCountdown return early. choose sets the real id if there
    // is a button.
    chosen_ = 0;
    if (!buttons_.empty()) {
        choose(buttons_.front());
        return;
    }
    // Nothing runs any more: no panel and no pointer at a gone button.
    describePanel_->setVisible(false);
    arrow_->setPositionY(kParkedY);
    light_->setPositionY(kParkedY);
}

// Serves both a tap and the automatic choice in buildList. The button's tag must hold the event's
// id.
void HuoDongGongGao::choose(engine::Button* button) {
    // Takes away the tint a press may have left on the button.
    button->setColor(controls::kWhite);
    arrow_->setPositionY(button->getPositionY());
    light_->setPosition({button->getPositionX() - 3, button->getPositionY() + 2});
    const int id = button->getTag();
    CampaignManager* campaigns = CampaignManager::getInstance();
    campaigns->readCampaign(id);
    // The badge was set from isNew when the button was built. Choosing does not rebuild the list,
    // so it is hidden by hand.
    part(button, "img_newBg")->setVisible(false);
    chosen_ = id;
    const CampaignManager::CampaignData* event = campaigns->getCampaignData(id);
    // An event the manager no longer has gives -1 instead of a read through a null pointer.
    const int kind = event ? event->config->panelKind : -1;
    if (kind == kMissionPanel) {
        // The panel is filled before it is shown, so the previous event's content does not appear
        // in it.
        fillMissions(id);
        showPanel(missionPanel_, describePanel_);
    } else if (kind == kDescribePanel) {
        fillDescribe(id);
        showPanel(describePanel_, missionPanel_);
    } else {
        missionPanel_->setVisible(false);
        describePanel_->setVisible(false);
    }
}

// The two panels share one place on screen, recognised by its negative x. If the panel to hide
// stands there, the other takes over its x and the hidden one goes to kParkedX. If not, the shown
// panel is taken to be in place already and nothing moves. This needs kParkedX to be zero or more,
// or a parked panel would be mistaken for the one in place.
void HuoDongGongGao::showPanel(engine::Widget* shown, engine::Widget* hidden) {
    shown->setVisible(true);
    hidden->setVisible(false);
    if (hidden->getPositionX() < 0) {
        shown->setPositionX(hidden->getPositionX());
        hidden->setPositionX(kParkedX);
    }
}

std::vector<engine::Text*> HuoDongGongGao::getLines() const {
    return childrenOf<engine::Text>(describeScroll_);
}

std::vector<engine::Widget*> HuoDongGongGao::getBars() const {
    return childrenOf<engine::Widget>(missionScroll_);
}

// Lays the text out from the top of the view downwards, and only then decides whether the
// container must grow. Outlines come last, when each line has its final position.
void HuoDongGongGao::fillDescribe(int campaignId) {
    const CampaignManager::CampaignData* event =
        CampaignManager::getInstance()->getCampaignData(campaignId);
    if (event == nullptr) return;
    const CampaignConfig& config = *event->config;
    // Removing the lines takes their outlines with them: both are children of
    // the view.
    describeScroll_->removeAllChildren();
    describeDates_->setText(dates(config));
    describeTitle_->setText(missionText(config.title));

    const engine::Size view = describeScroll_->getSize();
    // y is the top edge of the next line. It falls below zero once the text needs more room than
    // the view has.
    float y = view.height;
    std::vector<engine::Text*> lines;
    for (const ColorDescribe& segment : config.describes) {
        std::vector<std::string> parts;
        const std::string text = missionText(segment.text);
        // An underscore ends a line. Empty pieces are kept, so "a__b" gives three lines with a
        // blank one in the middle.
        boost::algorithm::split(parts, text, [](char c) { return c == '_'; });
        for (const std::string& piece : parts) {
            engine::Text* line = engine::Text::create();
            line->setFontSize(kLineFontSize);
            line->setText(piece);
            // Anchored at the top left, so that y can be used as the line's top edge.
            line->setAnchorPoint({0, 1});
            line->setPosition({kLineX, y});
            // A colour number outside the table keeps the label's own colour.
            if (segment.color >= 1 &&
                static_cast<std::size_t>(segment.color) <= CampaignManager::txtColor.size())
                line->setColor(
                    CampaignManager::txtColor[static_cast<std::size_t>(segment.color) - 1]);
            describeScroll_->addChild(line);
            lines.push_back(line);
            // The height is known only now that font size and text are set, so the step down has
            // to come after both.
            y -= line->getSize().height + kLineGap;
        }
        y -= kSegmentGap;
    }
    // With a view 400 high and y ending at -120, used is 520. The container grows to that height
    // and each line moves up by 120, which puts the first one at the top again.
    if (y < 0) {
        const float used = view.height - y;
        describeScroll_->setInnerContainerSize({view.width, used});
        for (engine::Text* line : lines)
            line->setPositionY(line->getPositionY() + (used - view.height));
    } else {
        describeScroll_->setInnerContainerSize(view);
    }
    describeScroll_->jumpToTop();
    for (engine::Text* line : lines) {
        StrokeLabel::addStrock(line, kBlack, kOutlineWidth);
        // The outline is a child of the view and not of the label, so hiding the label does not
        // hide it.
        line->setVisible(false);
    }
}

// Fills the mission panel with a bar for each mission of the event, top to bottom, and sets the
// timer to suit the time left.
void HuoDongGongGao::fillMissions(int campaignId) {
    const CampaignManager::CampaignData* event =
        CampaignManager::getInstance()->getCampaignData(campaignId);
    if (event == nullptr) return;
    const CampaignConfig& config = *event->config;
    missionScroll_->removeAllChildren();
    missionDates_->setText(dates(config));
    missionTitle_->loadTexture(config.text7);
    // Set at once, so the panel does not show the previous event's time until the first tick.
    countdown_->setText(timeLeftText(event->timeLeft));
    // With no time left the interval is 0, which stops the timer without starting a new one.
    restartCountdown(event->timeLeft > 0 ? kPanelTickSeconds : 0);

    const engine::Size view = missionScroll_->getSize();
    const float height =
        std::max(kBarStep * static_cast<float>(event->missions.size()), view.height);
    missionScroll_->setInnerContainerSize({view.width, height});
    for (std::size_t i = 0; i < event->missions.size(); ++i) {
        engine::Widget* bar = barTemplate_->clone();
        bar->setVisible(true);
        // fillBar and claim read the mission's id back from this tag, so it must be set before
        // fillBar runs.
        bar->setTag(event->missions[i]);
        bar->setPosition(
            {view.width / 2, height - kBarTop - (kBarStep * static_cast<float>(i) + kBarCentre)});
        missionScroll_->addChild(bar);
        fillBar(bar);
    }
    missionScroll_->jumpToTop();
}

// Brings a bar into one of three states: below 100 percent a grey button, at 100 a live button,
// and once claimed a stamp with the button dead.
void HuoDongGongGao::fillBar(engine::Widget* bar) {
    MissionManager* missions = MissionManager::getInstance();
    const MissionManager::MissionData* mission = missions->getMission(bar->getTag());
    auto* reward = part<engine::Button>(bar, "btn_reward");
    engine::Widget* stamp = part(bar, "img_status");
    // Both start switched off, so a bar whose mission or config is not found can neither be
    // claimed nor look claimed.
    reward->setTouchEnabled(false);
    stamp->setVisible(false);
    if (mission == nullptr || mission->config == nullptr) return;
    const MissionConfig& config = *mission->config;

    engine::Widget* progressBg = part(bar, "img_progressBg");
    int percent = 0;
    // A mission without a progress value keeps percent at 0 and so ends in the grey state.
    if (const auto progress = missionProgress(*mission)) {
        percent = progress->percent;
        part<engine::LoadingBar>(progressBg, "bar")->setPercent(percent);
        part<engine::Text>(progressBg, "font_pro_num")->setText(progress->text);
    }
    part<engine::Text>(progressBg, "font_des")->setText(missionText(config.describe));
    part<engine::Text>(part(bar, "img_titleBg"), "font_title")->setText(missionText(config.title));

    if (percent >= 100) {
        reward->setColor(controls::kWhite);
        if (missions->isFinish(&config)) {
            stamp->setVisible(true);
        } else {
            reward->setTouchEnabled(true);
            // Lets onTouchReward get from the button to its bar. The plain pointer holds because
            // the button is a child of that bar.
            reward->setUserData(bar);
            reward->addTouchEventListener(this, engine::handler(&HuoDongGongGao::onTouchReward));
        }
    } else {
        reward->setColor(controls::kPressedGrey);
    }
    Private::placeRewardIcons(part(bar, "img_rewardBg"), config.rewards, kRewardIcons,
                              Private::MissingTool::EmptyCell);
}

void HuoDongGongGao::restartCountdown(float seconds) {
    const engine::TickHandler tick = engine::handler(&HuoDongGongGao::onCountdown);
    // Unscheduled first, so the new interval replaces the old one, including the one set in
    // onEnter.
    scheduler()->unschedule(this, tick);
    if (seconds > 0) scheduler()->schedule(this, tick, seconds);
}

// The time comes from the manager and is not counted down here, so a late or skipped tick causes
// no drift. If the event is gone, the last text stays.
void HuoDongGongGao::onCountdown(float) {
    if (chosen_ == 0) return;
    // Looked up on every tick: an expired campaign is gone from the manager.
    const CampaignManager::CampaignData* event =
        CampaignManager::getInstance()->getCampaignData(chosen_);
    if (event != nullptr) countdown_->setText(timeLeftText(event->timeLeft));
}

void HuoDongGongGao::onTouchEvent(engine::EngineObject* sender, TouchEventType kind) {
    if (controls::pressFeedback(sender, kind)) choose(static_cast<engine::Button*>(sender));
}

void HuoDongGongGao::onTouchReward(engine::EngineObject* sender, TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    // The pointer went in as an engine::Widget* and must come back out as the same type, since
    // void* keeps no class.
    claim(static_cast<engine::Widget*>(static_cast<engine::Node*>(sender)->getUserData()));
}

// Order matters: finishMission has to accept the mission before anything is credited, and a
// refusal leaves bar and rewards untouched.
void HuoDongGongGao::claim(engine::Widget* bar) {
    if (bar == nullptr) return;
    MissionManager* missions = MissionManager::getInstance();
    MissionManager::MissionData* mission = missions->getMission(bar->getTag());
    if (mission == nullptr || mission->config == nullptr || !missions->finishMission(mission))
        return;
    // Brings the bar to its claimed state without a refill, so a second tap cannot claim again.
    part(bar, "btn_reward")->setTouchEnabled(false);
    part(bar, "img_status")->setVisible(true);

    // Only the rewards with an icon are credited, the first three at most.
    const std::vector<IdValue>& rewards = mission->config->rewards;
    engine::Node* holder = part(bar, "img_rewardBg");
    const std::size_t count = std::min(rewards.size(), static_cast<std::size_t>(kRewardIcons));
    float longest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Icon i is looked up by tag i, so this relies on placeRewardIcons tagging the icons in
        // reward order.
        auto* icon = dynamic_cast<engine::Widget*>(holder->getChildByTag(static_cast<int>(i)));
        if (icon == nullptr) continue;
        const Flight flight = credit(rewards[i]);
        if (flight.picture != nullptr)
            longest = std::max(longest, flyReward(icon, flight.picture, flight.target));
    }
    // Nothing is in the air, so no landing needs to be timed.
    if (flying_.empty()) return;
    // One timer serves the whole claim and waits for the slowest icon: flights of 0.7, 0.95 and
    // 0.8 s land after 0.95 s.
    bar->runAction(engine::Sequence::create(
        engine::DelayTime::create(longest),
        engine::CallFunc::create(this, engine::handler(&HuoDongGongGao::landFlights))));
}

// Sends a copy of the reward's picture from the icon's place to the target, fading on the way.
// Returns the seconds until it arrives, or 0 if no image could be made.
float HuoDongGongGao::flyReward(engine::Widget* icon, const char* picture, engine::Point target) {
    engine::ImageView* flyer = engine::ImageView::create(picture);
    if (flyer == nullptr) return 0;
    // An icon's position is relative to its parent, the flyer's to the root. Going through world
    // space makes the flight start exactly over the icon.
    const engine::Point world = icon->getParent()->convertToWorldSpace(icon->getPosition());
    flyer->setPosition(getRoot()->convertToNodeSpace(world));
    getRoot()->addChild(flyer, kFlightZOrder);
    flying_.emplace_back(flyer);
    // The wait runs from 0 to 0.198 s and the duration from 0.6 to 1.0 s, so icons of one claim do
    // not move in step. Draws of 50 and 3 give 0.1 and 0.9, and 1.0 is returned.
    const float wait = static_cast<float>(std::rand() % 100) * 0.002f;
    const float duration = static_cast<float>(std::rand() % 5) / 10 + 0.6f;
    flyer->runAction(engine::Sequence::create(
        engine::DelayTime::create(wait),
        engine::Spawn::create(
            engine::EaseSineInOut::create(engine::MoveTo::create(duration, target)),
            engine::FadeOut::create(duration))));
    return wait + duration;
}

// Runs from the timer of a claim and from onExit. The list is emptied, so a call with nothing in
// the air does nothing.
void HuoDongGongGao::landFlights() {
    for (const engine::Retained<engine::ImageView>& flyer : flying_) flyer->removeFromParent();
    flying_.clear();
}

void HuoDongGongGao::onTouchClose(engine::EngineObject* sender, TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind, controls::kCloseSound)) return;
    close();
}

}  // namespace ui::window
