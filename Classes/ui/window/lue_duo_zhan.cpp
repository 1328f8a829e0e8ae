/*
 * Runs the robbery hub: slots for the player's own companies, one slot for the searched target, a
 * detail panel, a build list and a reward hint. Touch handlers ask RobManager or GameClient and
 * open a spinner; the load, build and search replies come back through listeners(), close it and
 * redraw from RobManager's data. post() must run before onEnter(), which picks its start from
 * record_. panelShown_ and shownIndex_ say what the panel shows, while the build list's state is
 * its x position.
 */
#include "ui/window/lue_duo_zhan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "assert/lang_helper.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/lookup.h"
#include "engine/ui/text.h"
#include "game/pvp/pvp_manager.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "game/root/money_type.h"
#include "game/root/record_id.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/stroke_label.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/jia_zai.h"
#include "ui/window/jie_mian_jie_shao.h"
#include "ui/window/you_xiang.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"
#include "utils/string_helpers.h"

namespace ui::window {
namespace {

using engine::TextureType;
using engine::TouchEventType;
using game::battles::RobManager;
namespace proto = net::protocol::game;
using Company = RobManager::CompanyData;

// The pictures of the company kinds 1 to 3 (sprite frames).
struct KindLook {
    const char* slotIcon;
    const char* slotName;
    const char* ready;
    const char* panelName;
    const char* panelPicture;
};
// Rows follow the kind: kind k reads row k - 1, so a new kind needs its row at the end and a
// larger kKinds.
constexpr KindLook kKindLooks[LueDuoZhan::kKinds] = {
    {"ui/LueDuoZhan/icon_zaochuan.png", "ui/LueDuoZhan/txt_zaochuan.png", "ui/common/aa_0004.png",
     "ui/LueDuoZhan/txt_zaochuan.png", "ui/LueDuoZhan/img_zaochuan.png"},
    {"ui/LueDuoZhan/icon_dianli.png", "ui/LueDuoZhan/txt_dianli.png", "ui/common/aa_0005.png",
     "ui/LueDuoZhan/txt_dianli.png", "ui/LueDuoZhan/img_dianli.png"},
    {"ui/LueDuoZhan/icon_shiyou.png", "ui/LueDuoZhan/txt_shiyou.png", "ui/common/aa_0006.png",
     "ui/LueDuoZhan/txt_shiyou.png", "ui/LueDuoZhan/img_shiyou.png"},
};
constexpr const char* kEmptyIcon = "ui/LueDuoZhan/icon_null.png";
constexpr const char* kLockedSlot = "ui/common/btn_gray.png";
constexpr const char* kOpenSlot = "ui/LueDuoZhan/btn_blue2.png";
constexpr const char* kSearchSlot = "ui/LueDuoZhan/btn_red.png";
constexpr const char* kRobbable = "ui/LueDuoZhan/txt_kelueduo.png";
constexpr const char* kCollectable = "ui/LueDuoZhan/txtkeshoukuan.png";
constexpr const char* kRobbedTitle = "ui/LueDuoZhan/txtlueduochenggong.png";
constexpr const char* kCollectedTitle = "ui/LueDuoZhan/txtshoukuanchenggong.png";
constexpr engine::Color3 kLockedColour{230, 70, 53};
constexpr engine::Color3 kOpenColour{56, 166, 13};
constexpr engine::Color3 kCoinColour{183, 200, 183};
constexpr engine::Color3 kCashColour{251, 218, 138};
constexpr engine::Color3 kBlack{0, 0, 0};

// Null for a missing company, a missing config or a kind outside 1 to kKinds, which keeps the
// table index in range: kind 2 gives row 1, kind 0 gives null.
const KindLook* lookOf(const Company* company) {
    if (!company || !company->config) return nullptr;
    const int kind = company->config->id;
    return kind >= 1 && kind <= LueDuoZhan::kKinds ? &kKindLooks[kind - 1] : nullptr;
}

int ini(const char* key) { return utils::ConfigManager::getInstance()->getInteger(key); }

std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }

engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }

RobManager* robbery() { return RobManager::getInstance(); }

engine::NotificationCenter* gameCentre() { return net::GameClient::getInstance(); }

// A label of any of the layout's text classes.
void setLabel(engine::Widget* label, const std::string& value) {
    if (auto* plain = dynamic_cast<engine::Text*>(label))
        plain->setText(value);
    else if (auto* bitmap = dynamic_cast<engine::BitmapText*>(label))
        bitmap->setText(value);
    else if (auto* atlas = dynamic_cast<engine::AtlasText*>(label))
        atlas->setStringValue(value);
}

void setButton(engine::Widget* button, bool shown, bool touchable) {
    button->setVisible(shown);
    button->setTouchEnabled(touchable);
}

// Production done so far; a company without production hours is done.
int barPercent(const Company& company) {
    const int hours = company.config ? company.config->hours : 0;
    if (hours <= 0) return 100;
    // Countdown is in seconds and hours in hours: with 8 hours and 7200 s left, 7200 / 28800 is
    // 0.25, so the bar stands at 75. The clamp holds the bar within 0 to 100 when the countdown is
    // negative or longer than the production time.
    const double left = company.countdown / (static_cast<double>(hours) * 3600.0);
    return std::clamp(static_cast<int>(std::trunc((1.0 - left) * 100.0)), 0, 100);
}

// Negative times show as zero. 3725 s gives "01:02:05"; hours are not wrapped at 24, so 90000 s
// gives "25:00:00".
std::string clockText(int seconds) {
    seconds = std::max(seconds, 0);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return buffer;
}

// Grows from the node's current scale, so the caller has to shrink it first for the pop to be
// seen. It takes 0.35 s.
void popIn(engine::Node* node) {
    node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.15f, 1.05f),
                                             engine::ScaleTo::create(0.1f, 0.97f),
                                             engine::ScaleTo::create(0.1f, 1.0f)));
}

void openSpinner() { ui::window::open<JiaZai>(false); }
void closeSpinner() { WindowManager::getInstance()->close(WindowId::JiaZai); }

}  // namespace

// The rows are static because the returned span only points at them. onEnter() and onExit() both
// use this table, so a row added here is also removed again.
std::span<const Private::Listener> LueDuoZhan::listeners() {
    static const Private::Listener rows[] = {
        {&gameCentre, "SMSG_OnLoadRobberyData", engine::handler(&LueDuoZhan::onRobberyData)},
        {&gameCentre, "SMSG_OnOpenCompany", engine::handler(&LueDuoZhan::onOpenCompany)},
        {&gameCentre, "SMSG_OnSearchRobbery", engine::handler(&LueDuoZhan::onSearchRobbery)},
        {&gameCentre, "SMSG_OnRobberyReward", engine::handler(&LueDuoZhan::onRobberyReward)},
    };
    return rows;
}

LueDuoZhan* LueDuoZhan::create() { return Private::createWindow<LueDuoZhan>(); }

// Binds the fixed widgets first and checks them together, then collects as many company slots as
// the layout offers. Listeners of the slot buttons are set here, those of the other buttons in
// onEnter().
bool LueDuoZhan::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    auto* bg = bind.need<engine::Widget>("bg");
    energy_ = bind.need<engine::Widget>("txt_energy", bg);
    energyMax_ = bind.need<engine::Widget>("txt_energyMax", bg);
    auto* energyAdd = bind.need<engine::Widget>("img_energyAdd");
    leftTime_ = bind.need<engine::Widget>("txt_leftTime", energyAdd);
    close_ = bind.need<engine::Button>("btn_close");
    help_ = bind.need<engine::Button>("btn_msg");
    records_ = bind.need<engine::Button>("btn_jilu");
    build_ = bind.need<engine::Button>("btn_kaifa");
    buildList_ = bind.need<engine::Widget>("layer2");
    hint_ = bind.need<engine::Widget>("img_hint");
    auto* coinBox = bind.need<engine::Widget>("img_coin", hint_);
    hintCoin_ = bind.need<engine::Widget>("txt", coinBox);
    hintCashBox_ = bind.need<engine::Widget>("img_cash", hint_);
    hintCash_ = bind.need<engine::Widget>("txt", hintCashBox_);
    hintTitle_ = bind.need<engine::ImageView>("img_title", hint_);
    company_ = bind.need<engine::Widget>("img_company");
    kindName_ = bind.need<engine::ImageView>("img_kind_name", company_);
    kindPicture_ = bind.need<engine::ImageView>("img_kind", company_);
    timer_ = bind.need<engine::Widget>("txt_timer", company_);
    bar_ = bind.need<engine::LoadingBar>("bar", company_);
    auto* ladder = bind.need<engine::Widget>("ladder", company_);
    ladderName_ = bind.need<engine::Text>("txt_name", ladder);
    ladderIcon_ = bind.need<engine::ImageView>("icon", ladder);
    auto* rob = bind.need<engine::Widget>("rob", company_);
    robText_ = bind.need<engine::ImageView>("txt_rob", rob);
    amount_ = bind.need<engine::Widget>("txt_num", rob);
    rob_ = bind.need<engine::Button>("btn_lueduo", company_);
    collect_ = bind.need<engine::Button>("btn_collect", company_);
    down_ = bind.need<engine::Widget>("down");
    search_ = bind.need<engine::Button>("btn_search", down_);
    auto* cost = bind.need<engine::Widget>("txt_cost", search_);
    light_ = bind.need<engine::Widget>("light", search_);
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    for (int kind = 1; kind <= kKinds; ++kind) {
        const std::string n = std::to_string(kind);
        kinds_[kind - 1] = bind.need<engine::Button>(("btn_" + n).c_str(), buildList_);
        auto* select = bind.need<engine::Widget>(("select" + n).c_str(), buildList_);
        auto* hours = bind.need<engine::Widget>("txt_hour", select);
        auto* output = bind.need<engine::Widget>("num", select);
        // Runs ahead of the bind.ok() check, which works because setLabel() ignores a null label.
        if (const CompanyConfig* row = config->getCompanyData(kind)) {
            setLabel(hours, std::to_string(row->hours));
            setLabel(output, std::to_string(row->output));
        }
    }
    if (!bind.ok()) return false;
    // onTouchBuild() reads the kind to build from this tag.
    for (int kind = 1; kind <= kKinds; ++kind) kinds_[kind - 1]->setTag(kind);
    // The slots the layout has, up to the configured number.
    buttonNum_ = std::max(ini("RobberyButtonNum"), 0);
    // Stops at the first missing or incomplete button, so that a slot's place in slots_, its tag
    // and its number in the layout are the same. If btn_comp_0 and btn_comp_1 exist but btn_comp_2
    // does not, there are two slots, even if btn_comp_3 follows.
    for (int i = 0; i < buttonNum_; ++i) {
        auto* button =
            bind.optional<engine::Button>(("btn_comp_" + std::to_string(i)).c_str(), down_);
        if (!button) break;
        Slot slot;
        slot.button = button;
        slot.icon = bind.optional<engine::ImageView>("icon_comp", button);
        slot.name = bind.optional<engine::ImageView>("comp_name", button);
        slot.ok = bind.optional<engine::ImageView>("ok", button);
        slot.label = bind.optional<engine::Widget>("txt", button);
        if (!slot.icon || !slot.name || !slot.ok || !slot.label) break;
        button->setTag(i);
        button->addTouchEventListener(this, engine::handler(&LueDuoZhan::onTouchSlot));
        slots_.push_back(slot);
    }
    // These three stay visible for good; they are put away by position or scale instead, so the
    // code that shows them never touches visibility.
    buildList_->setVisible(true);
    hint_->setVisible(true);
    company_->setVisible(true);
    ladderName_->setVisible(false);
    setLabel(cost, std::to_string(ini("RobberySearchCost")));
    cost->setColor(kCoinColour);
    return true;
}

// Puts the window into its resting layout without animation. The list is moved off and panelShown_
// cleared before backgroundTap(), so that call finds no open panel and moves it away at once
// instead of shrinking it.
bool LueDuoZhan::post(PveOverData record) {
    record_ = record;
    hint_->stopAllActions();
    hint_->setScale(0);
    rewardShown_ = panelShown_ = false;
    // No company is shown; showCompany() sets the real index.
    shownIndex_ = -1;
    buildList_->stopAllActions();
    buildList_->setPositionX(kListOffX);
    backgroundTap();
    setLabel(energy_, std::to_string(robbery()->getEnergyRobbery()));
    setLabel(energyMax_, std::to_string(game::role::RoleManager::getInstance()->getMaxRobEnergy()));
    return true;
}

void LueDuoZhan::onEnter() {
    help_->addTouchEventListener(this, engine::handler(&LueDuoZhan::onTouchHelp));
    close_->addTouchEventListener(this, engine::handler(&LueDuoZhan::onTouchClose));
    build_->addTouchEventListener(this, engine::handler(&LueDuoZhan::onTouchBuildList));
    search_->addTouchEventListener(this, engine::handler(&LueDuoZhan::onTouchSearch));
    rob_->addTouchEventListener(this, engine::handler(&LueDuoZhan::onTouchRob));
    records_->addTouchEventListener(this, engine::handler(&LueDuoZhan::onTouchRecords));
    collect_->addTouchEventListener(this, engine::handler(&LueDuoZhan::onTouchCollect));
    for (engine::Button* kind : kinds_)
        kind->addTouchEventListener(this, engine::handler(&LueDuoZhan::onTouchBuild));
    // A tap beside the controls puts the panel and the list away, whether it lands on the root or
    // on the list's own layer.
    for (engine::Widget* background : {static_cast<engine::Widget*>(getRoot()), buildList_}) {
        background->setTouchEnabled(true);
        background->addTouchEventListener(this, engine::handler(&LueDuoZhan::onTouchBackground));
    }
    Private::listen(this, listeners());
    scheduler()->schedule(this, engine::handler(&LueDuoZhan::tick), kTimerSeconds);
    light_->stopAllActions();
    light_->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeIn::create(1.0f), engine::FadeOut::create(0.7f))));
    // A record with a stage and coin, say stage 5 and 300 coin, means the player returns with
    // loot: the hint shows it and the slots are drawn from the data at hand. Without either, the
    // robbery data is requested and onRobberyData() draws the slots.
    if (record_.stageId < 1 || record_.coin < 1) {
        openSpinner();
        net::GameClient::getInstance()->sendLoadRobberyData();
    } else {
        showReward(true, record_.coin, 0);
        updateBtns(-1);
    }
    BaseWindow::onEnter();
}

// Undoes onEnter(): animations, button listeners, the timer and the notification rows. unschedule
// must name the same handler that was scheduled.
void LueDuoZhan::onExit() {
    light_->stopAllActions();
    hint_->stopAllActions();
    for (engine::Widget* button :
         {static_cast<engine::Widget*>(help_), static_cast<engine::Widget*>(close_),
          static_cast<engine::Widget*>(build_), static_cast<engine::Widget*>(search_),
          static_cast<engine::Widget*>(rob_), static_cast<engine::Widget*>(records_),
          static_cast<engine::Widget*>(collect_), static_cast<engine::Widget*>(getRoot()),
          buildList_})
        button->addTouchEventListener(nullptr, nullptr);
    for (engine::Button* kind : kinds_) kind->addTouchEventListener(nullptr, nullptr);
    scheduler()->unschedule(this, engine::handler(&LueDuoZhan::tick));
    // The help window was given a callback into this one, so it is closed along with it.
    hideHelp();
    Private::unlisten(this, listeners());
    backgroundTap();
    BaseWindow::onExit();
}

// The one gate between RobManager's data and the drawing code. A non-null result has a config and
// a kind with a row in kKindLooks, which is why showCompany() follows both without checks.
const Company* LueDuoZhan::recordOf(int index) const {
    const Company* company = index == getSearchSlot() ? robbery()->getSearchData()
                                                      : robbery()->getCompanyDataByIndex(index);
    if (!lookOf(company)) return nullptr;
    // The search target without a target has every bit of its id set.
    if (company->id == 0 || company->id == static_cast<game::RecordId>(-1)) return nullptr;
    return company;
}

// An index of -1 means all slots; one past the last slot matches nothing and draws nothing.
void LueDuoZhan::updateBtns(int index) {
    for (int i = 0; i < static_cast<int>(slots_.size()); ++i)
        if (index == -1 || index == i) drawSlot(i);
}

// Works in two steps: first the look of an empty slot, locked or open, then a company's look over
// it if recordOf() finds one. A company is therefore drawn and touchable even in a slot above the
// allowed number. The search slot without a target keeps the grey background, a blank label and no
// touch.
void LueDuoZhan::drawSlot(int i) {
    const Slot& slot = slots_[static_cast<size_t>(i)];
    const int allowed = robbery()->getMaxNum();
    const char* background = kLockedSlot;
    bool touchable = false;
    std::string label = " ";
    if (i != getSearchSlot()) {
        // With 2 companies allowed, indices 0 and 1 are open and index 2 is locked, showing the
        // level from RobberyNeedVip3.
        if (i > allowed - 1) {
            // Slots past the second and third show the third's level.
            const int vip = i == 0 ? 0 : ini(i == 1 ? "RobberyNeedVip2" : "RobberyNeedVip3");
            label = text("VipLevelXOpen");
            // The language text carries "_" as the placeholder for the level.
            StringReplace(label, "_", std::to_string(vip));
            slot.label->setColor(kLockedColour);
        } else {
            label = text("CanOpen");
            background = kOpenSlot;
            slot.label->setColor(kOpenColour);
            touchable = true;
        }
    }
    const Company* company = recordOf(i);
    if (const KindLook* look = company ? lookOf(company) : nullptr) {
        if (i == getSearchSlot()) background = kSearchSlot;
        touchable = true;
        // The ready picture depends on the kind and is loaded only when it is going to be seen.
        slot.ok->setVisible(company->finished);
        if (company->finished) slot.ok->loadTexture(look->ready, TextureType::Frame);
        slot.label->setVisible(false);
        slot.name->setVisible(true);
        slot.name->loadTexture(look->slotName, TextureType::Frame);
        slot.icon->loadTexture(look->slotIcon, TextureType::Frame);
    } else {
        slot.label->setVisible(true);
        setLabel(slot.label, label);
        slot.ok->setVisible(false);
        slot.name->setVisible(false);
        slot.icon->loadTexture(kEmptyIcon, TextureType::Frame);
    }
    slot.button->loadTextureNormal(background, TextureType::Frame);
    slot.button->setTouchEnabled(touchable);
}

// Fills the detail panel for one slot. A searched target shows its owner, the possible loot and
// the rob button; an own company shows the player, what is left to collect, the timer and the
// collect button. Both branches set the widgets the other one changes, since the panel may switch
// from one kind to the other while open.
void LueDuoZhan::showCompany(int index) {
    buildList_->stopAllActions();
    buildList_->setPositionX(kListOffX);
    company_->stopAllActions();
    // An open panel is set to full size at once, as a stopped animation may have left it between
    // sizes; a closed one starts tiny for popIn().
    company_->setScale(panelShown_ ? 1.0f : 0.01f);
    down_->setPositionY(0);
    company_->setPositionY(kPanelY);
    const Company* company = recordOf(index);
    if (!company) return;
    const KindLook& look = *lookOf(company);
    kindName_->loadTexture(look.panelName, TextureType::Frame);
    kindPicture_->loadTexture(look.panelPicture, TextureType::Frame);
    const CompanyConfig& config = *company->config;
    int64_t amount = 0;
    int level = 0;
    std::string name;
    if (index == getSearchSlot()) {
        // The loot is a share of the full output, rounded down: an output of 1000 at 20 percent
        // gives 200.
        amount = static_cast<int64_t>(
            std::trunc(static_cast<double>(config.output) * config.robPercent / 100.0));
        robText_->loadTexture(kRobbable, TextureType::Frame);
        // The search target's countdown carries its owner's ladder level.
        level = static_cast<int>(company->countdown);
        name = company->name;
        timer_->setVisible(false);
        bar_->setVisible(false);
        setButton(collect_, false, false);
        setButton(rob_, true, true);
    } else {
        collect_->setVisible(true);
        collect_->setBright(company->finished);
        collect_->setTouchEnabled(company->finished);
        setButton(rob_, false, false);
        timer_->setVisible(true);
        bar_->setVisible(true);
        robText_->loadTexture(kCollectable, TextureType::Frame);
        bar_->setPercent(barPercent(*company));
        level = game::pvp::PvpManager::getInstance()->getLevel();
        name = game::Game::getInstance()->getName();
        // Each robbery already suffered takes robPercent of the output, and robCount - count is
        // their number. With 20 percent, a robCount of 3 and a count of 1, two robberies took 0.4,
        // so 600 of 1000 remain.
        const double robbed =
            static_cast<double>(config.robPercent) * (config.robCount - company->count) / 100.0;
        // Held at 0 for when the shares add up to more than the whole: two robberies at 60 percent
        // would give -200 of 1000.
        amount = std::max<int64_t>(
            static_cast<int64_t>(std::trunc(static_cast<double>(config.output) * (1.0 - robbed))),
            0);
    }
    // Without a row for the level the icon keeps its earlier picture.
    if (const LadderConfig* step = utils::ConfigManager::getInstance()->getLadderConfig(level))
        ladderIcon_->loadTexture(step->titleIcon, TextureType::File);
    ladderName_->setText(name);
    StrokeLabel::addStrock(ladderName_, kBlack, 2);
    setLabel(amount_, std::to_string(amount));
    // Must be set before updateCompanyTimer() below, which looks the company up by it.
    shownIndex_ = index;
    // Tests the old state, so the flag is set afterwards: switching slots with the panel open
    // changes its content without popping again.
    if (!panelShown_) popIn(company_);
    panelShown_ = true;
    // A target's countdown holds a level, not a time, so it must not reach the timer.
    if (index != getSearchSlot()) updateCompanyTimer();
}

// Follows the company at shownIndex_ and has the last word on the collect button: it lights up as
// soon as the countdown reaches 0, even if finished is not set yet. The timer is hidden from then
// on.
void LueDuoZhan::updateCompanyTimer() {
    const Company* company = robbery()->getCompanyDataByIndex(shownIndex_);
    if (!company || !company->config) return;
    bar_->setPercent(barPercent(*company));
    const bool running = !company->finished && company->countdown > 0;
    collect_->setBright(!running);
    collect_->setTouchEnabled(!running);
    timer_->setVisible(running);
    if (running) setLabel(timer_, clockText(static_cast<int>(company->countdown)));
}

// Runs every kTimerSeconds from onEnter() to onExit() and reads the values from RobManager afresh,
// so the labels follow it without a notification.
void LueDuoZhan::tick(float) {
    int minutes = 0;
    int seconds = 0;
    secondToMinSec(static_cast<int>(robbery()->getRefreshNeedTime()), minutes, seconds);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, seconds);
    setLabel(leftTime_, buffer);
    setLabel(energy_, std::to_string(robbery()->getEnergyRobbery()));
    if (panelShown_ && shownIndex_ != getSearchSlot()) updateCompanyTimer();
}

// Returns to the resting layout: panel away, build button back, lower bar in place. It also serves
// post() and onExit(), so it has to work with nothing open.
void LueDuoZhan::backgroundTap() {
    company_->stopAllActions();
    if (panelShown_)
        company_->runAction(engine::ScaleTo::create(0.1f, 0.0f));
    else
        company_->setPositionY(kAwayY);
    panelShown_ = false;
    setButton(build_, true, true);
    // The list counts as open only at exactly x 0, the place where openBuildList() ends its slide;
    // onTouchClose() makes the same test.
    if (buildList_->getPositionX() == 0) {
        buildList_->stopAllActions();
        buildList_->runAction(engine::MoveTo::create(0.1f, {kListOffX, 0}));
    }
    down_->setPositionY(0);
}

// The limit itself is already full: with 3 allowed, 2 companies open the list and 3 bring the
// toast.
void LueDuoZhan::askBuild() {
    if (robbery()->getCompanyNum() < robbery()->getMaxNum())
        openBuildList();
    else
        controls::toast(text("Company_Limit"));
}

// Clears the way for the list by hiding the build button, moving the lower bar off and shrinking
// an open panel. backgroundTap() reverses all of this.
void LueDuoZhan::openBuildList() {
    setButton(build_, false, false);
    down_->setPositionY(kAwayY);
    float wait = 0;
    if (panelShown_) {
        company_->stopAllActions();
        company_->runAction(engine::ScaleTo::create(0.1f, 0.0f));
        panelShown_ = false;
        // As long as the panel's shrink, so the list slides in only after the panel is gone.
        wait = 0.1f;
    }
    buildList_->stopAllActions();
    // Sets the starting point again, so the slide looks the same wherever the list was left.
    buildList_->setPosition(kListInX, 0);
    buildList_->runAction(engine::Sequence::create(engine::DelayTime::create(wait),
                                                   engine::MoveTo::create(0.2f, {0, 0})));
}

// Only displays the amounts; nothing is credited here. Cash below 1 hides its box, so a robbery,
// which passes 0, shows coin alone.
void LueDuoZhan::showReward(bool robbed, int money, int cash) {
    rewardShown_ = true;
    setLabel(hintCoin_, std::to_string(money));
    hintCoin_->setColor(kCoinColour);
    hintCashBox_->setVisible(cash >= 1);
    if (cash >= 1) {
        setLabel(hintCash_, std::to_string(cash));
        hintCash_->setColor(kCashColour);
    }
    hintTitle_->loadTexture(robbed ? kRobbedTitle : kCollectedTitle, TextureType::Frame);
    hint_->stopAllActions();
    // The previous showing ended by fading to 0, so without this the hint would stay invisible.
    // One showing lasts 1.75 s, of which the last 0.4 s fade.
    hint_->setOpacity(255);
    hint_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.15f, 1.05f), engine::ScaleTo::create(0.1f, 0.97f),
        engine::ScaleTo::create(0.1f, 1.0f), engine::DelayTime::create(1.0f),
        engine::FadeOut::create(0.4f)));
}

void LueDuoZhan::hideHelp() {
    if (!helpShown_) return;
    // Cleared before the close, so a call coming back through the help window's callback ends at
    // the check above.
    helpShown_ = false;
    WindowManager::getInstance()->close(JieMianJieShao::WINDOW_ID);
}

void LueDuoZhan::onTouchHelp(engine::EngineObject*, TouchEventType kind) {
    if (kind != TouchEventType::Ended) return;
    if (helpShown_) {
        hideHelp();
        return;
    }
    // Takes the result of the open: if the help window refuses, the next tap tries again instead
    // of closing.
    helpShown_ = ui::window::open<JieMianJieShao>(
        kHelpKey, static_cast<engine::EngineObject*>(this), engine::handler(&LueDuoZhan::hideHelp));
}

void LueDuoZhan::onTouchClose(engine::EngineObject* sender, TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind, controls::kCloseSound)) return;
    // With the build list shown the button only closes the list.
    if (buildList_->getPositionX() != 0)
        close();
    else
        backgroundTap();
}

void LueDuoZhan::onTouchRecords(engine::EngineObject* sender, TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    ui::window::open<YouXiang>(4);
}

void LueDuoZhan::onTouchBuildList(engine::EngineObject* sender, TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    askBuild();
}

// The kind comes from the tag set in init(). When the request goes out, the spinner stays until
// onOpenCompany(); a refusal is told at once and opens no spinner.
void LueDuoZhan::onTouchBuild(engine::EngineObject* sender, TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    const int companyKind = static_cast<engine::Node*>(sender)->getTag();
    if (!robbery()->createCompany(companyKind)) {
        controls::toast(text("RobberyCompanyMax"));
        return;
    }
    openSpinner();
}

void LueDuoZhan::onTouchSlot(engine::EngineObject* sender, TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    const int index = static_cast<engine::Node*>(sender)->getTag();
    // The search slot goes straight to the panel, never to the build list; an own slot does so
    // only when it holds a company.
    if (index == getSearchSlot() || robbery()->getCompanyDataByIndex(index))
        showCompany(index);
    else
        askBuild();
}

// No coin is taken here; onSearchRobbery() takes the cost once the server has agreed.
void LueDuoZhan::onTouchSearch(engine::EngineObject* sender, TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    if (!robbery()->searchCompany()) {
        controls::toast(text("Coin_Not_Enouth"));
        return;
    }
    openSpinner();
}

// Checks the target first and the energy second, and sends nothing if either fails. The request
// names the target's owner, not the company.
void LueDuoZhan::onTouchRob(engine::EngineObject* sender, TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    const Company* target = robbery()->getSearchData();
    if (!target || target->id == 0 || target->id == static_cast<game::RecordId>(-1)) {
        controls::toast(text("DataError"));
        return;
    }
    if (robbery()->getEnergyRobbery() < ini("RobberyEnergyCost")) {
        controls::toast(text("EnergyRob_Not_Enough"));
        return;
    }
    openSpinner();
    net::GameClient::getInstance()->sendSearchEnemyData(game::recordIdText(target->ownerId), 1);
}

void LueDuoZhan::onTouchCollect(engine::EngineObject* sender, TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    // On a refusal the panel stays as it is, so the player can try again.
    if (!robbery()->finishCompany(shownIndex_)) {
        controls::toast(text("DataError"));
        return;
    }
    // Puts the panel away at once instead of through backgroundTap(), as its company has just been
    // handed in. The amounts arrive later in onRobberyReward().
    panelShown_ = false;
    company_->stopAllActions();
    company_->setScale(0);
    openSpinner();
}

void LueDuoZhan::onTouchBackground(engine::EngineObject*, TouchEventType kind) {
    if (kind == TouchEventType::Ended) backgroundTap();
}

void LueDuoZhan::onRobberyData(engine::EngineObject*) {
    closeSpinner();
    updateBtns(-1);
}

// Takes the new company to be the last in the list: with 2 companies it is index 1. Its slot is
// redrawn and its panel opened.
void LueDuoZhan::onOpenCompany(engine::EngineObject*) {
    closeSpinner();
    const int last = robbery()->getCompanyNum() - 1;
    if (!robbery()->getCompanyDataByIndex(last)) {
        controls::toast(text("DataError"));
        return;
    }
    updateBtns(last);
    showCompany(last);
}

void LueDuoZhan::onSearchRobbery(engine::EngineObject* message) {
    closeSpinner();
    const auto* reply = dynamic_cast<const proto::OnSearchRobbery*>(message);
    // A message of another type gives null from the cast and counts as a failed search, so it
    // costs nothing.
    if (!reply || reply->result != 0) {
        controls::toast(text("RobberySearchError"));
        return;
    }
    const int cost = ini("RobberySearchCost");
    // The check keeps a zero or negative setting away from the unsigned cast.
    if (cost > 0) game::Game::getInstance()->subMoney(MoneyType::Coin, static_cast<unsigned>(cost));
    const Company* target = robbery()->getSearchData();
    if (!target || target->id == 0 || target->id == static_cast<game::RecordId>(-1)) {
        controls::toast(text("DataError"));
        return;
    }
    updateBtns(getSearchSlot());
    showCompany(getSearchSlot());
}

// The amounts come from the reply and are only shown here; false selects the title for a
// collection rather than a robbery.
void LueDuoZhan::onRobberyReward(engine::EngineObject* message) {
    const auto* reply = dynamic_cast<const proto::OnRobberyReward*>(message);
    if (!reply || reply->result != 0) {
        controls::toast(text("DataError"));
        return;
    }
    showReward(false, reply->money, reply->cash);
}

}  // namespace ui::window
