// The main panel's widgets, its 43 tagged buttons (one row each: where the
// widget sits, the gate before the feature, the tutorial report, whether the
// panel closes first, and what the press does), the city map's hit test
// through the building highlights, the bottom bar, the settings drawer and
// the description bubbles.
#include <iterator>
#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "battlefield/bullet/effect.h"
#include "engine/base/log.h"
#include "engine/base/values.h"
#include "engine/core/action.h"
#include "engine/platform/device.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/battles/pve_over_data.h"
#include "game/guide/guide_manager.h"
#include "game/root/game.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/prewar_data.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/alert_buy.h"
#include "ui/window/chat/liao_tian.h"
#include "ui/window/dian_jin_shou.h"
#include "ui/window/ge_ren_xin_xi.h"
#include "ui/window/jun_tuan_ren_wu.h"
#include "ui/window/main_panel.h"
#include "ui/window/pvp/pvp.h"
#include "ui/window/shop.h"
#include "ui/window/zhan_yi_lie_biao.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"

namespace ui::window {

namespace {

using engine::TouchEventType;

WindowManager* windows() { return WindowManager::getInstance(); }
game::guide::GuideManager* guide() { return game::guide::GuideManager::getInstance(); }
std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }
void playSound(int function) { assert::SoundEngine::getInstance()->playByFunctionId(function); }

// Where a tagged widget sits. Root buttons are direct children of the root:
// the map holds a "btn_task" of its own.
enum class Parent { Root, PanelUp, PanelDown, DownList, Map, EnergyBg, CoinBg, CashBg, SetBg };

// Both closing kinds come before the row's action, so an action must not count on the panel still
// being open. They differ in whether the guide hears of the press after the panel has closed or
// while it is still up.
enum class Close { No, BeforeReport, AfterReport };

// The button each highlight presses, by highlight tag (0: never hit).
constexpr int kHighlightButton[MainPanel::kHighlightCount + 1] = {0,  9,  11, 10, 12,
                                                                  15, 13, 14, 0,  29};
// Index k is the highlight with tag k + 1, so this order must match kHighlightButton. For example,
// highlight_setup at index 1 gets tag 2, and kHighlightButton[2] is 11, the btn_setTeam row.
constexpr const char* kHighlightNames[MainPanel::kHighlightCount] = {
    "highlight_battle",       "highlight_setup",      "highlight_friend",
    "highlight_tank",         "highlight_reputation", "highlight_general",
    "highlight_general_info", "highlight_task",       "highlight_gril"};
// The bottom bar's buttons and the three buildings it lets take direct touches.
constexpr int kBottomTags[] = {3, 4, 5, 6, 7, 12, 13, 14};
// The drawer's own buttons. They lose their touches while the drawer is closed; button 31, which
// opens it again, must stay out of this list.
constexpr int kSetTags[] = {32, 33, 34};
// The description bubbles' texts, tags 23 to 28.
constexpr const char* kBubbleKeys[] = {"Coin_Describe",   "Cash_Describe",
                                       "Energy_Describe", "Experience_Describe",
                                       "Power_Describe",  "LadderIcon_Describe"};
// The first bubble tag is also the offset into kBubbleKeys, so tag 25 reads index 2,
// Energy_Describe. Tags, keys and the two bounds have to change together.
constexpr int kFirstBubble = 23;
constexpr int kLastBubble = 28;
constexpr int kLadderTag = 28;

}  // namespace

// What one press does, as data: runRow checks the gate, closes and reports in the order given by
// close, then calls the action.
struct MainPanel::ButtonRow {
    int tag;
    const char* name;
    Parent parent;
    const char* gate;  // the configuration key of the unlock level; null: open
    int report;        // the tutorial's button number; 0: none
    Close close;
    void (MainPanel::*action)();  // null: nothing more
};

// clang-format off
std::span<const MainPanel::ButtonRow> MainPanel::buttonRows() {
    using P = Parent;
    using C = Close;
    using M = MainPanel;
    // Rows must stay in tag order without gaps, because onTouchButton takes row tag - 1 directly.
    // Names may repeat (btn_add three times, btn_task twice); the parent tells them apart. The
    // report number is not always the tag: row 37 reports 21.
    static const ButtonRow rows[] = {
        {1, "btn_chat", P::PanelDown, nullptr, 1, C::No, &M::openChat},
        {2, "btn_switch", P::PanelDown, nullptr, 2, C::No, &M::toggleBottom},
        {3, "btn_soldier", P::DownList, "SoldierWinUnlock", 3, C::BeforeReport, &M::openSoldiers},
        {4, "btn_guild", P::DownList, "JunTuanUnlock", 4, C::No, nullptr},
        {5, "btn_pack", P::DownList, "BagUnlock", 5, C::No, &M::openBag},
        {6, "btn_shop", P::DownList, "ShopUnlock", 6, C::No, &M::openShop},
        {7, "btn_instance", P::DownList, "FuBenUnlock", 7, C::No, &M::openInstances},
        {8, "btn_pve", P::PanelDown, nullptr, 8, C::No, &M::openCampaigns},
        {9, "btn_pvp", P::Map, "PVPUnlock", 9, C::BeforeReport, &M::openPvp},
        {10, "btn_friend", P::Map, "FriendUnlock", 10, C::No, nullptr},
        {11, "btn_setTeam", P::Map, "PrepareUnlock", 11, C::AfterReport, &M::openPlanEditor},
        {12, "btn_tank", P::Map, "TankUnlock", 12, C::BeforeReport, &M::openTankTree},
        {13, "btn_lottery", P::Map, "GeneralLotteryUnlock", 13, C::BeforeReport, &M::openLottery},
        {14, "btn_general", P::Map, "GeneralListUnlock", 14, C::BeforeReport, &M::openGenerals},
        {15, "btn_reputation", P::Map, "ReputationUnlock", 15, C::No, &M::openAchievements},
        {16, "btn_add", P::EnergyBg, "AddPower", 16, C::No, &M::openEnergyPurchase},
        {17, "btn_add", P::CoinBg, "AddCoin", 17, C::No, &M::openCoinPurchase},
        {18, "btn_add", P::CashBg, nullptr, 0, C::No, nullptr},
        {19, "btn_qustion", P::Root, nullptr, 19, C::No, &M::openHelpUrl},
        {20, "btn_bug", P::Root, nullptr, 0, C::No, nullptr},
        {21, "btn_task", P::Map, nullptr, 0, C::No, nullptr},
        {22, "btn_reward", P::Root, nullptr, 0, C::No, nullptr},
        {23, "img_coinBg", P::PanelUp, nullptr, 0, C::No, nullptr},
        {24, "img_cashBg", P::PanelUp, nullptr, 0, C::No, nullptr},
        {25, "img_energyBg", P::PanelUp, nullptr, 0, C::No, nullptr},
        {26, "img_levelProBg", P::PanelUp, nullptr, 0, C::No, nullptr},
        {27, "power_bg", P::PanelUp, nullptr, 0, C::No, nullptr},
        {28, "img_ladder", P::PanelUp, nullptr, 0, C::No, nullptr},
        {29, "btn_girl", P::Map, "RobberyUnlock", 29, C::No, &M::openRobbery},
        {30, "btn_msg", P::Root, nullptr, 0, C::No, nullptr},
        {31, "btn_set", P::Root, nullptr, 31, C::No, &M::toggleSettings},
        {32, "btn_music", P::SetBg, nullptr, 32, C::No, &M::switchMusic},
        {33, "btn_effectSound", P::SetBg, nullptr, 33, C::No, &M::switchEffects},
        {34, "btn_account", P::SetBg, nullptr, 0, C::No, nullptr},
        {35, "btn_exchange", P::Root, nullptr, 35, C::No, &M::openGiftCode},
        {36, "btn_email", P::Root, nullptr, 36, C::No, &M::openMailbox},
        {37, "btn_task", P::Root, "JunTuanTaskUnlock", 21, C::No, &M::openMainTasks},
        {38, "btn_signin", P::Root, nullptr, 38, C::No, &M::openSignIn},
        {39, "btn_activity", P::Root, nullptr, 39, C::No, &M::openActivities},
        {40, "btn_firstCharge", P::Root, nullptr, 0, C::No, nullptr},
        {41, "btn_vip", P::PanelUp, nullptr, 0, C::No, nullptr},
        {42, "btn_month", P::PanelUp, nullptr, 0, C::No, nullptr},
        {43, "btn_campaign", P::Root, nullptr, 0, C::No, &M::openAnnouncement},
    };
    // This catches a missing or extra row, but not two rows swapped or a wrong tag.
    static_assert(std::size(rows) == kButtonCount, "one row per tag");
    return rows;
}
// clang-format on

bool MainPanel::bindWidgets() {
    // Works in stages, each needing the one before: the fixed widgets, the buttons below them, the
    // parts inside the buttons, then the map highlights. A missing widget makes the result false,
    // possibly with some members already set.
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panelUp_ = bind.need<engine::Layout>("panel_up");
    power_ = bind.need<engine::AtlasText>("txt_power", panelUp_);
    name_ = bind.need<engine::Text>("txt_name", panelUp_);
    levelBg_ = bind.need<engine::ImageView>("img_levelBg", panelUp_);
    level_ = bind.need<engine::AtlasText>("txt_level", panelUp_);
    levelProBg_ = bind.need<engine::ImageView>("img_levelProBg", panelUp_);
    powerBg_ = bind.need<engine::ImageView>("power_bg", panelUp_);
    energyBg_ = bind.need<engine::ImageView>("img_energyBg", panelUp_);
    energy_ = bind.need<engine::AtlasText>("txt_energy", energyBg_);
    maxEnergy_ = bind.need<engine::AtlasText>("txt_maxEnergy", energyBg_);
    // "icon" exists under the energy, coin and cash backgrounds alike, so each lookup names its
    // own background as parent. The same goes for txt_energy, which is found here and again under
    // img_energyAdd.
    energyIcon_ = bind.need<engine::ImageView>("icon", energyBg_);
    coinBg_ = bind.need<engine::ImageView>("img_coinBg", panelUp_);
    coin_ = bind.need<engine::AtlasText>("txt_coin", coinBg_);
    coinIcon_ = bind.need<engine::ImageView>("icon", coinBg_);
    cashBg_ = bind.need<engine::ImageView>("img_cashBg", panelUp_);
    cash_ = bind.need<engine::AtlasText>("txt_cash", cashBg_);
    cashIcon_ = bind.need<engine::ImageView>("icon", cashBg_);
    ladder_ = bind.need<engine::ImageView>("img_ladder", panelUp_);
    describe_ = bind.need<engine::ImageView>("img_describe", panelUp_);
    describeText_ = bind.need<engine::Text>("txt", describe_);
    engine::Widget* energyAdd = bind.need<engine::ImageView>("img_energyAdd", panelUp_);
    energyAddOnce_ = bind.need<engine::AtlasText>("txt_energy", energyAdd);
    leftTime_ = bind.need<engine::BitmapText>("txt_leftTime", energyAdd);
    vip_ = bind.need<engine::Button>("btn_vip", panelUp_);
    vipLevel_ = bind.need<engine::BitmapText>("font_level", vip_);
    month_ = bind.need<engine::Button>("btn_month", panelUp_);

    panelDown_ = bind.need<engine::Layout>("panel_down");
    engine::Widget* chatBg = bind.need<engine::ImageView>("img_chatBg", panelDown_);
    chatName_ = bind.need<engine::Text>("txt_name", chatBg);
    chatSay_ = bind.need<engine::Text>("txt_say", chatBg);
    chatDetail_ = bind.need<engine::Text>("txt_detail", chatBg);
    downList_ = bind.need<engine::Layout>("panel_downList", panelDown_);

    scrollMap_ = bind.need<engine::ScrollView>("scroll_map");
    girl_ = bind.need<engine::ImageView>("imggirl", scrollMap_);
    mapButtons_ = bind.need<engine::Widget>("img_map_btns", scrollMap_);
    engine::Widget* action = bind.need<engine::Layout>("panel_action", scrollMap_);
    tank1_ = bind.need<engine::ImageView>("img_tank1", action);
    tank2_ = bind.need<engine::ImageView>("img_tank2", action);
    plane1_ = bind.need<engine::ImageView>("img_plane1", action);
    plane2_ = bind.need<engine::ImageView>("img_plane2", action);
    bombHolder1_ = bind.need<engine::ImageView>("img_bomb1", action);
    bombHolder2_ = bind.need<engine::ImageView>("img_bomb2", action);
    lights_[0] = bind.need<engine::ImageView>("highlight_battle_light1", scrollMap_);
    lights_[1] = bind.need<engine::ImageView>("highlight_battle_light2", scrollMap_);
    setBg_ = bind.need<engine::ImageView>("img_setBg");
    // Stop before the rows, since their lookups start from the parents bound above.
    if (!bind.ok()) return false;

    engine::Widget* energyBg = energyBg_;
    engine::Widget* coinBg = coinBg_;
    engine::Widget* cashBg = cashBg_;
    const auto parentOf = [&](Parent p) -> engine::Widget* {
        switch (p) {
            case Parent::Root: return getRoot();
            case Parent::PanelUp: return panelUp_;
            case Parent::PanelDown: return panelDown_;
            case Parent::DownList: return downList_;
            case Parent::Map: return mapButtons_;
            case Parent::EnergyBg: return energyBg;
            case Parent::CoinBg: return coinBg;
            case Parent::CashBg: return cashBg;
            case Parent::SetBg: return setBg_;
        }
        return nullptr;
    };
    buttons_.reset(engine::Array::createWithCapacity(20));
    for (const ButtonRow& row : buttonRows()) {
        engine::Widget* parent = parentOf(row.parent);
        // Root rows bypass the binder and look at direct children by name. The cast also gives
        // null when a child has the right name but is not a widget, so both cases end in the
        // failure branch below.
        engine::Widget* button =
            row.parent == Parent::Root
                ? dynamic_cast<engine::Widget*>(getRoot()->getChildByName(row.name))
                : bind.need<engine::Widget>(row.name, parent);
        if (!button) {
            // If the binder is still ok, the miss came from the direct root lookup, which the
            // binder knows nothing about, so it is logged here.
            if (bind.ok())
                engine::log("layout \"%s\": widget \"%s\" is missing", FILE_NAME, row.name);
            return false;
        }
        button->setTag(row.tag);
        // Map buttons are pressed through the highlights in onTouchMap, not by touching them. Tags
        // 12, 13 and 14 are the exception: showBottomButtons turns their touches on and off later.
        if (row.parent == Parent::Map) button->setTouchEnabled(false);
        buttons_->addObject(button);
    }
    if (!bind.ok()) return false;
    // getButton finds a tag by position, so the array must be in tag order. The rows already are,
    // but this keeps getButton right even if the table is rearranged; the row lookup in
    // onTouchButton has no such help.
    buttons_->sort([](engine::EngineObject* a, engine::EngineObject* b) {
        return static_cast<engine::Node*>(a)->getTag() < static_cast<engine::Node*>(b)->getTag();
    });
    engine::Widget* msg = getButton(30);
    msg->setTouchEnabled(false);
    msg->setVisible(false);

    // The badge parts carry the same names in all four buttons, so they are searched from the
    // button itself. That works only once buttons_ is filled and sorted.
    tankBadge_ = bind.need<engine::ImageView>("img_newBg", getButton(12));
    tankCount_ = bind.need<engine::Text>("txt_num", tankBadge_);
    reputationBadge_ = bind.need<engine::ImageView>("img_newBg", getButton(15));
    reputationCount_ = bind.need<engine::Text>("txt_num", reputationBadge_);
    mailBadge_ = bind.need<engine::ImageView>("img_newBg", getButton(36));
    mailCount_ = bind.need<engine::Text>("txt_num", mailBadge_);
    taskBadge_ = bind.need<engine::ImageView>("img_newBg", getButton(37));
    taskCount_ = bind.need<engine::Text>("txt_num", taskBadge_);
    bagLight_ = bind.need<engine::ImageView>("light", getButton(5));
    arrow_ = bind.need<engine::ImageView>("img_arrow", getButton(2));

    highlights_.reset(engine::Array::createWithCapacity(kHighlightCount));
    for (int k = 0; k < kHighlightCount; ++k) {
        engine::Widget* highlight = bind.need<engine::ImageView>(kHighlightNames[k], scrollMap_);
        if (!highlight) return false;
        // Tags start at 1 and follow the insertion order, which is what getHighlight relies on; no
        // sort is needed here.
        highlight->setTag(k + 1);
        highlights_->addObject(highlight);
    }
    // Hidden once here and then left alone: onTouchMap skips this tag, so nothing there shows it
    // again.
    engine::Widget* task = getHighlight(kTaskHighlight);
    task->setVisible(false);
    task->setTouchEnabled(false);
    return bind.ok();
}

// Tag t sits at index t - 1, so 43 reads index 42. Returns null before bindWidgets has made the
// array and for tags outside it. The cast is sound because bindWidgets adds nothing but widgets.
engine::Widget* MainPanel::getButton(int tag) const {
    if (!buttons_ || tag < 1 || static_cast<size_t>(tag) > buttons_->count()) return nullptr;
    return static_cast<engine::Widget*>(buttons_->objectAtIndex(static_cast<size_t>(tag - 1)));
}

// The same lookup as getButton over the nine highlights, with null for a tag outside 1 to 9.
engine::Widget* MainPanel::getHighlight(int tag) const {
    if (!highlights_ || tag < 1 || static_cast<size_t>(tag) > highlights_->count()) return nullptr;
    return static_cast<engine::Widget*>(highlights_->objectAtIndex(static_cast<size_t>(tag - 1)));
}

// ---- buttons ------------------------------------------------------------------

void MainPanel::onTouchButton(engine::EngineObject* sender, engine::TouchEventType kind) {
    // Serves real touches as well as onTouchMap, which passes a map button with Ended directly. A
    // null sender or one that is not a widget is ignored.
    auto* button = dynamic_cast<engine::Widget*>(sender);
    if (!button) return;
    const int tag = button->getTag();
    switch (kind) {
        case TouchEventType::Began: button->setColor(controls::kPressedGrey); return;
        case TouchEventType::Moved: return;
        case TouchEventType::Canceled: button->setColor(controls::kWhite); return;
        case TouchEventType::Ended: break;
    }
    // The lottery plays its own sound; the effects switch clicks only when
    // it turns effects on.
    if (tag != 13 && tag != 33) playSound(controls::kPressSound);
    // The colour has to be restored before the row runs: switchMusic and switchEffects then paint
    // their button grey when the sound is off, and a later reset would wipe that out.
    button->setColor(controls::kWhite);
    // Guards the table index below, as the tag comes from the sender.
    if (tag < 1 || tag > kButtonCount) return;
    // Held: a row may close the panel.
    engine::Retained<MainPanel> self(this);
    runRow(buttonRows()[static_cast<size_t>(tag - 1)]);
    // Rows 23 to 28 have no gate, report or action, so for them runRow does nothing and the bubble
    // is the whole effect.
    if (tag >= kFirstBubble && tag <= kLastBubble) showBubble(tag);
}

// A failed gate ends the press before anything else, so a locked feature neither closes the panel
// nor reports to the guide. Tag 9 closes, reports 9 and opens; tag 11 reports 11 while the panel
// is still open, then closes and opens.
void MainPanel::runRow(const ButtonRow& row) {
    if (row.gate && !game::Game::getInstance()->checkFunctionLimit(
                        utils::ConfigManager::getInstance()->getInteger(row.gate)))
        return;
    if (row.close == Close::BeforeReport) close();
    // The guide gets this window's tag, 13, with the row's number; 0 means the press is not
    // reported.
    if (row.report > 0) guide()->onWindowBtn(getTag(), row.report);
    if (row.close == Close::AfterReport) close();
    // May run after close(), and still uses this. The caller's Retained keeps the panel alive
    // until the action returns.
    if (row.action) (this->*row.action)();
}

void MainPanel::openChat() { ui::window::open<chat::LiaoTian>(); }
void MainPanel::toggleBottom() { showBottomButtons(!bottomShown_); }
void MainPanel::openSoldiers() { windows()->open(WindowId::ShiBingShengJi); }
void MainPanel::openBag() { windows()->open(WindowId::BeiBao); }
void MainPanel::openShop() { ui::window::open<Shop>(); }
void MainPanel::openInstances() { windows()->open(WindowId::FuBen); }
void MainPanel::openCampaigns() { ui::window::open<ZhanYiLieBiao>(1); }
void MainPanel::openPvp() { ui::window::open<pvp::PVP>(); }

void MainPanel::openPlanEditor() {
    // A local passed by address as void*: it lives until this function returns, so the receiver
    // may use the pointer only during the open call.
    PrewarData prewar = PrewarData::mainPanelPlan();
    windows()->open<void*>(WindowId::ZhanQian, &prewar);
}

void MainPanel::openTankTree() { windows()->open<int>(WindowId::TanKeJieSuo, 0); }

void MainPanel::openLottery() {
    // onTouchButton leaves out the usual press sound for tag 13, so this is the one heard.
    playSound(kLotterySound);
    windows()->open(WindowId::ChouJiang);
}

void MainPanel::openGenerals() { windows()->open(WindowId::LieBiao); }
void MainPanel::openAchievements() { windows()->open(WindowId::ChengJiu); }
void MainPanel::openEnergyPurchase() { ui::window::open<AlertBuy>(1, 0, true, nullptr, nullptr); }
void MainPanel::openCoinPurchase() { ui::window::open<DianJinShou>(); }

void MainPanel::openHelpUrl() { engine::Device::instance().openUrl(text("openUrlOvra")); }

// Has no row in the table; it is reached through showBubble when the ladder icon is pressed.
void MainPanel::openProfile() { ui::window::open<GeRenXinXi>(); }

void MainPanel::openRobbery() {
    const PveOverData empty{};
    windows()->open<PveOverData>(WindowId::LueDuoZhan, empty);
}

void MainPanel::toggleSettings() { showSetButtons(!setOpen_); }

void MainPanel::switchMusic() {
    assert::SoundEngine* sound = assert::SoundEngine::getInstance();
    // The result is taken as the state after the press: true restarts the background music and
    // shows the button white, false leaves it grey.
    const bool on = sound->switching(0);
    if (on) sound->playBackgroundMusicByFunctionId(kMusicFunction);
    getButton(32)->setColor(on ? controls::kWhite : controls::kPressedGrey);
}

void MainPanel::switchEffects() {
    assert::SoundEngine* sound = assert::SoundEngine::getInstance();
    const bool on = sound->switching(1);
    // The click comes after the switch, so it is played with effects already on. Turning them off
    // stays silent, since onTouchButton skips tag 33.
    if (on) playSound(controls::kPressSound);
    getButton(33)->setColor(on ? controls::kWhite : controls::kPressedGrey);
}

void MainPanel::openGiftCode() {
    // The type arguments are spelled out so that this is passed as an EngineObject*, paired with
    // onDuiJiangCallback as the handler to call on it. The panel stays open meanwhile.
    windows()->open<int, engine::EngineObject*, engine::ObjectHandler>(
        WindowId::DuiHuanJiangLi, 0, this, engine::handler(&MainPanel::onDuiJiangCallback));
}

void MainPanel::openMailbox() { windows()->open(WindowId::YouXiang); }
void MainPanel::openMainTasks() { ui::window::open<JunTuanRenWu>(true); }
void MainPanel::openSignIn() { windows()->open(WindowId::QianDao); }
void MainPanel::openActivities() { windows()->open(WindowId::HuoDongLieBiao); }
void MainPanel::openAnnouncement() { windows()->open(WindowId::HuoDongGongGao); }

// ---- bubbles ------------------------------------------------------------------

void MainPanel::showBubble(int tag) {
    // Stops a bubble that is still growing, waiting or fading, so its old sequence cannot fade out
    // the new one. The opacity stays where it was, and the next test reads it.
    describe_->stopAllActions();
    // A second press on the same icon dismisses its bubble. Opacity tells whether it still shows,
    // because bubbleTag_ keeps its value after the fade. A bubble faded to 100 or below counts as
    // gone and is opened afresh.
    if (describe_->getOpacity() > 100 && bubbleTag_ == tag) {
        describe_->runAction(engine::FadeOut::create(0.4f));
        return;
    }
    const auto bottomLeft = [](const engine::Widget* w) {
        const engine::Rect box = w->getBoundingBox();
        return engine::Point{box.origin.x, box.origin.y};
    };
    engine::Point at;
    switch (tag) {
        case 23:
        case 24:
        case 25: {
            const engine::Widget* bg = tag == 23 ? coinBg_ : tag == 24 ? cashBg_ : energyBg_;
            at = bottomLeft(bg);
            at.x += 10;
            break;
        }
        // The pressed widget is the experience bar, but the bubble is placed by the level
        // background beside it.
        case 26: at = {levelBg_->getPositionX(), bottomLeft(levelBg_).y}; break;
        case 27: {
            const engine::Rect box = powerBg_->getBoundingBox();
            // Five units inside the right edge: a box starting at 100 and 80 wide gives x = 175.
            at = {box.origin.x + box.size.width - 5, powerBg_->getPositionY()};
            break;
        }
        // Only the ladder, tag 28, gets here, as onTouchButton lets no tag outside 23 to 28
        // through.
        default: at = ladder_->getPosition(); break;
    }
    describe_->setPosition(at);
    // The index has no check of its own and depends on the caller's range test; tag 28 reads the
    // last key, index 5.
    describeText_->setText(text(kBubbleKeys[tag - kFirstBubble]));
    // The ladder opens the profile along with its bubble. A repeat press while the bubble shows
    // has already returned above, so it just fades the bubble and opens nothing.
    if (tag == kLadderTag) openProfile();
    bubbleTag_ = tag;
    // The previous fade leaves the bubble transparent, so scale and opacity are both reset before
    // it grows. It then takes 0.1 s to reach scale 0.6, holds for 2 s and fades in 0.4 s, 2.5 s in
    // all.
    describe_->setScale(0.01f);
    describe_->setOpacity(255);
    describe_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.6f),
                                                  engine::DelayTime::create(2.0f),
                                                  engine::FadeOut::create(0.4f)));
}

// ---- map ----------------------------------------------------------------------

void MainPanel::onTouchMap(engine::EngineObject* sender, engine::TouchEventType kind) {
    switch (kind) {
        case TouchEventType::Began: {
            // Ends a fade-out left from the last touch, which would otherwise work against this
            // fade-in.
            mapButtons_->stopAllActions();
            mapButtons_->runAction(engine::FadeIn::create(0.15f));
            chosen_ = nullptr;
            const engine::Point p = static_cast<engine::Widget*>(sender)->getTouchStartPos();
            const engine::Point inner = scrollMap_->getInnerContainer()->getPosition();
            const engine::Point view = scrollMap_->getPosition();
            // Runs from the highest tag down, so where boxes overlap the higher tag wins,
            // highlight_gril first. It does not stop at a hit, because the remaining highlights
            // still have to be hidden.
            for (int tag = kHighlightCount; tag >= 1; --tag) {
                if (tag == kTaskHighlight) continue;
                engine::Widget* highlight = getHighlight(tag);
                const engine::Size size = highlight->getContentSize();
                const engine::Point at = highlight->getPosition();
                // Moves the highlight's box into the touch point's space by adding the scroll
                // offset and the view's position. It takes the position as the box's centre and
                // ignores scale. A 200 by 100 highlight at (1000, 300), with the map scrolled to
                // (-400, 0) and the view at (0, 0), covers x 500 to 700 and y 250 to 350.
                const engine::Rect box{at.x - size.width / 2 + inner.x + view.x,
                                       at.y - size.height / 2 + inner.y + view.y, size.width,
                                       size.height};
                const bool hit = !chosen_ && box.containsPoint(p);
                highlight->setVisible(hit);
                if (hit) chosen_ = highlight;
            }
            return;
        }
        // The choice is made at the start of the touch, and moving the finger does not change it.
        case TouchEventType::Moved: return;
        case TouchEventType::Ended: {
            mapButtons_->stopAllActions();
            mapButtons_->runAction(engine::FadeOut::create(0.1f));
            engine::Widget* chosen = chosen_;
            // Cleared before the press, so anything the press sets off finds no choice pending.
            chosen_ = nullptr;
            if (!chosen) return;
            // The press may close the panel, yet the chosen highlight is hidden afterwards. The
            // panel holds the highlights, so it must outlive the press.
            engine::Retained<MainPanel> self(this);
            // Goes in as a finished touch, so the building gets the same sound, gate, report and
            // action as a direct press. Highlight 1 presses button 9, for example.
            onTouchButton(getButton(kHighlightButton[chosen->getTag()]), TouchEventType::Ended);
            chosen->setVisible(false);
            return;
        }
        case TouchEventType::Canceled:
            // A cancelled touch drops the choice without pressing anything; chosen_ is null if the
            // touch began outside the buildings.
            if (chosen_) chosen_->setVisible(false);
            chosen_ = nullptr;
            mapButtons_->stopAllActions();
            mapButtons_->runAction(engine::FadeOut::create(0.1f));
            return;
    }
}

// ---- bottom bar and settings drawer -------------------------------------------

void MainPanel::showBottomButtons(bool shown) {
    bottomShown_ = shown;
    // Touches switch at once, before the slide ends, so a bar on its way out cannot be pressed.
    for (int tag : kBottomTags) getButton(tag)->setTouchEnabled(shown);
    // Dropping the running slide lets a quick second press turn the bar round from where it is.
    // The move and the fade then run together for 0.2 s, with y unchanged.
    downList_->stopAllActions();
    const float y = downList_->getPositionY();
    if (shown)
        downList_->runAction(engine::Spawn::create(
            engine::MoveTo::create(0.2f, {kBottomBarShownX, y}), engine::FadeIn::create(0.2f)));
    else
        downList_->runAction(engine::Spawn::create(
            engine::MoveTo::create(0.2f, {kBottomBarHiddenX, y}), engine::FadeOut::create(0.2f)));
    // The cast holds because bindWidgets binds arrow_ as an ImageView. The arrow is mirrored while
    // the bar is hidden.
    static_cast<engine::ImageView*>(arrow_)->setFlippedX(!shown);
}

void MainPanel::showSetButtons(bool open) {
    setOpen_ = open;
    for (int tag : kSetTags) getButton(tag)->setTouchEnabled(open);
    setBg_->stopAllActions();
    engine::Widget* set = getButton(31);
    // Closed, the drawer moves left by its own width: one 250 wide goes to x = -250. Button 31
    // travels with it, between x 300 and 50, and stays touchable so that it can open the drawer
    // again.
    const float x = open ? 0 : -setBg_->getContentSize().width;
    setBg_->runAction(engine::MoveTo::create(0.1f, {x, setBg_->getPositionY()}));
    set->runAction(engine::MoveTo::create(
        0.1f, {open ? kSetButtonOpenX : kSetButtonClosedX, set->getPositionY()}));
}

}  // namespace ui::window
