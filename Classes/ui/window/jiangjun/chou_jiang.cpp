/*
 * Runs the general lottery screen: a choice between a silver and a gold panel, then a draw of one
 * card or of ten, the reveal, and the way back to the choice. lotteryType_ holds the current kind
 * of draw and selects the set of cards, while pendingType_ holds the kind whose answer is awaited,
 * or -1. A single draw sends its request when a card is picked, a ten draw before its cards are
 * dealt. The answer and the animation can finish in either order; replied_ and waiting_ join them,
 * and the later one starts the reveal in touchCardStart. updateInfo is the common way back to the
 * choice.
 */
#include "ui/window/jiangjun/chou_jiang.h"

#include <cstdlib>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/general/general_manager.h"
#include "game/guide/guide_manager.h"
#include "game/root/game.h"
#include "net/game_client.h"
#include "net/protocol/message_ids.h"
#include "net/protocol/messages.h"
#include "ui/controls/feedback.h"
#include "ui/controls/general_card.h"
#include "ui/controls/resource_looks.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/fatal_error.h"
#include "ui/window/listening.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/text_tables.h"
#include "utils/string_helpers.h"

namespace ui::window::jiangjun {

namespace {

namespace proto = net::protocol::game;
using controls::GeneralCard;
using game::general::GeneralManager;

constexpr int kDrawSound = 10;
constexpr int kOpenSound = 11;
constexpr float kPanelScale = 0.8f;
constexpr float kTenScale = 0.85f;
constexpr float kPickedScale = 1.5f;
constexpr int kPickedZ = 100;
// Parking place for the cards of the kind of draw not in use. They stay children of cards_, which
// both kinds share, so they are moved out of sight instead of being removed.
const engine::Point kAway{-1000, -1000};
const engine::Point kCentre{640, 360};
const engine::Point kSingleHint{640, 127};
const engine::Point kTenHint{469, 56};
constexpr float kSingleAgainX = 640;
constexpr float kTenAgainX = 747;
// The shake of the picked card while the answer is awaited, 0.05 s a step.
const engine::Point kShake[] = {{-5, -2}, {0, -3}, {3, 2}, {2, 3},
                                {-5, -2}, {0, -3}, {3, 2}, {2, 3}};

GeneralManager* generals() { return GeneralManager::getInstance(); }
utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }
std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }
void sound(int function) { assert::SoundEngine::getInstance()->playByFunctionId(function); }
void guide(int button) {
    game::guide::GuideManager::getInstance()->onWindowBtn(toInt(WindowId::ChouJiang), button);
}
engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }

// A price as the configuration stores it; a missing key reads 0.
std::string priceText(const char* key) {
    const char* value = config()->get(key);
    return value ? value : "0";
}

// The free draws are left out. openCardEnd offers another round only for the types listed here.
bool isPaid(int type) {
    return type == GeneralManager::LOTTERY_SILVER || type == GeneralManager::LOTTERY_GOLD ||
           type == GeneralManager::LOTTERY_SILVER_TEN || type == GeneralManager::LOTTERY_GOLD_TEN;
}

// The card x of a single deal.
float singleX(int k) { return 200.0f + 280.0f * static_cast<float>(k); }
// Where ten-draw card k lands: two rows of five.
engine::Point tenTarget(int k) {
    // Card 4 lands at x 980 in the upper row; card 5 starts the lower row at x 300, and card 9
    // ends it at x 1080.
    if (k < 5) return {200.0f + 195.0f * static_cast<float>(k), 528};
    return {300.0f + 195.0f * static_cast<float>(k - 5), 245};
}

engine::NotificationCenter* gameClient() { return net::GameClient::getInstance(); }

// One fresh offset on an axis: r mod 30 points, + for an odd draw, - for an even.
float floatOffset() {
    // The remainder lies in 0 to 29, so an offset stays within 29 points either way. A first draw
    // of 47 gives 17, and an even second draw makes it -17.
    const float magnitude = static_cast<float>(lrand48() % 30);
    return lrand48() % 2 ? magnitude : -magnitude;
}

// Null when the node is not a card. The action callbacks that use it check for that before
// touching the card.
GeneralCard* asCard(engine::Node* node) { return dynamic_cast<GeneralCard*>(node); }

}  // namespace

ChouJiang* ChouJiang::create() { return Private::createWindow<ChouJiang>(); }

// onEnter and onExit both take this one table, so what is listened to is also what is stopped. It
// is static because the returned span only points into it.
std::span<const Private::Listening> ChouJiang::heard() {
    static const Private::Listening kEvents[] = {
        {&gameClient, proto::_EMSG_ServerEvent::getName(proto::OnGeneralLottery::kId),
         engine::handler(&ChouJiang::onServerLottery)}};
    return kEvents;
}

// The widgets are looked up first and checked together by the one bind.ok(), before any of them is
// changed. A child is searched under its parent, so the parent's line has to come first.
bool ChouJiang::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    exit_ = bind.need<engine::Button>("btn_exit");
    package_ = bind.need<engine::Button>("btn_package");
    help_ = bind.need<engine::Button>("btn_msg");
    engine::Widget* right = bind.need<engine::Widget>("img_right");
    coinNum_ = bind.need<engine::Text>("txt_coinNum", right);
    cashNum_ = bind.need<engine::Text>("txt_cashNum", right);
    const std::initializer_list<std::pair<Panel*, const char*>> panels = {
        {&silver_, "img_bg_choose1"}, {&gold_, "img_bg_choose2"}};
    for (auto [panel, name] : panels) {
        panel->panel = bind.need<engine::ImageView>(name);
        panel->moneyBg = bind.need<engine::ImageView>("img_moneyBg", panel->panel);
        panel->cost = bind.need<engine::ImageView>("img_cost", panel->moneyBg);
        panel->price = bind.need<engine::Text>("txt_cash", panel->cost);
        panel->free = bind.need<engine::ImageView>("img_free", panel->moneyBg);
        panel->lastTime = bind.need<engine::Text>("txt_lastTime", panel->panel);
        panel->desFree = bind.need<engine::Text>("txt_desfree", panel->panel);
        panel->pack = bind.need<engine::ImageView>("img_pack", panel->panel);
    }
    count_ = bind.need<engine::Text>("txt_count", silver_.panel);
    silverTen_ = bind.need<engine::Button>("btn_silver_ten", silver_.panel);
    goldTen_ = bind.need<engine::Button>("btn_gold_ten", gold_.panel);
    cards_ = bind.need<engine::Layout>("panel_cards");
    des_ = bind.need<engine::Text>("txt_des", cards_);
    give_ = bind.need<engine::ImageView>("img_give", cards_);
    again_ = bind.need<engine::Button>("btn_again", cards_);
    againText_ = bind.need<engine::Text>("txt_again", again_);
    ten_ = bind.need<engine::Layout>("panel_ten");
    engine::Widget* box = bind.need<engine::Widget>("bg", ten_);
    ok_ = bind.need<engine::Button>("btn_ok", box);
    cancel_ = bind.need<engine::Button>("btn_cancel", box);
    money_ = bind.need<engine::Text>("txt_money", box);
    icon_ = bind.need<engine::ImageView>("icon", box);
    goldText_ = bind.need<engine::Text>("txt_gold", box);
    silverText_ = bind.need<engine::Text>("txt_silver", box);
    if (!bind.ok()) return false;

    getRoot()->setTouchEnabled(true);
    const engine::Color3 coin = controls::lookOf(controls::Resource::Coin).color;
    const engine::Color3 cash = controls::lookOf(controls::Resource::Cash).color;
    coinNum_->setColor(coin);
    cashNum_->setColor(cash);
    silver_.price->setColor(coin);
    gold_.price->setColor(cash);
    for (Panel* panel : {&silver_, &gold_}) {
        // The layout position is kept before any movement starts. updateInfo puts the panel back
        // here and floatPanel measures its offsets from here.
        panel->home = panel->panel->getPosition();
        panel->pack->setOpacity(255);
    }
    // onButton serves these five buttons with one handler and tells them apart by these tags.
    silverTen_->setTag(kSilverTen);
    goldTen_->setTag(kGoldTen);
    ok_->setTag(kOk);
    cancel_->setTag(kCancel);
    again_->setTag(kAgain);
    return true;
}

// Creates the single-draw cards; the ten-draw cards wait until showCards first needs them. Returns
// false when a card cannot be created.
bool ChouJiang::post() {
    for (int k = 0; k < kSingleCards; ++k) {
        GeneralCard* card = GeneralCard::create();
        if (!card) return false;
        // The window holds a reference of its own beside the parent's, which keeps the pointers in
        // singleCards_ valid until onExit releases them.
        card->retain();
        card->reset();
        // The tag is the card's index in its vector. It becomes the index sent with the pick and
        // the index into filled_, so it must match the push order.
        card->setTag(k);
        cards_->addChild(card);
        singleCards_.push_back(card);
    }
    state_ = State::Choice;
    pendingType_ = -1;
    helpShown_ = false;
    updateInfo();
    return true;
}

void ChouJiang::onEnter() {
    cards_->setVisible(false);
    cards_->setTouchEnabled(false);
    getRoot()->addTouchEventListener(this, engine::handler(&ChouJiang::onRootTouch));
    exit_->addTouchEventListener(this, engine::handler(&ChouJiang::onExitTouch));
    package_->addTouchEventListener(this, engine::handler(&ChouJiang::onPackageTouch));
    help_->addTouchEventListener(this, engine::handler(&ChouJiang::onHelpTouch));
    for (Panel* panel : {&silver_, &gold_})
        panel->moneyBg->addTouchEventListener(this, engine::handler(&ChouJiang::onMoneyTouch));
    for (engine::Button* button : {silverTen_, goldTen_, ok_, cancel_, again_})
        button->addTouchEventListener(this, engine::handler(&ChouJiang::onButton));
    for (int k = 0; k < kSingleCards; ++k) {
        GeneralCard* card = singleCards_[k];
        card->setInPlanSign(false);
        card->setScale(1.0f);
        card->setTouchEnabled(false);
        card->setPosition({singleX(k), 360});
        card->addTouchEventListener(this, engine::handler(&ChouJiang::onCardTouch));
    }
    // The cards take no pick until a deal has ended; showCardsBackEnd then sets this flag.
    cardsTouchable_ = false;
    dealing_ = false;
    Private::listen(this, heard());
    scheduler()->schedule(this, engine::handler(&ChouJiang::tickTime), 1.0f);
    BaseWindow::onEnter();
}

// Takes back what onEnter and post set up. The timer and the server listener go first, so neither
// can call in while the cards are being released.
void ChouJiang::onExit() {
    scheduler()->unschedule(this, engine::handler(&ChouJiang::tickTime));
    Private::stopListening(this, heard());
    closeHelp();
    getRoot()->addTouchEventListener(nullptr, nullptr);
    for (engine::Widget* widget : std::initializer_list<engine::Widget*>{
             exit_, package_, help_, silver_.moneyBg, gold_.moneyBg, silverTen_, goldTen_, ok_,
             cancel_, again_, cards_})
        widget->addTouchEventListener(nullptr, nullptr);
    for (Panel* panel : {&silver_, &gold_}) panel->panel->stopAllActions();
    for (std::vector<GeneralCard*>* cards : {&singleCards_, &tenCards_}) {
        for (GeneralCard* card : *cards) {
            card->addTouchEventListener(nullptr, nullptr);
            // The parent's reference goes first and the window's own second; in between, the card
            // is still alive thanks to the retain made at its creation.
            card->removeFromParent();
            card->release();
        }
        cards->clear();
    }
    chosenCard_ = nullptr;
    pendingType_ = -1;
    ready_ = cardsTouchable_ = panelTouchable_ = dealing_ = waiting_ = false;
    // Leaving this window brings the main panel up, whichever button closed it.
    WindowManager::getInstance()->open(WindowId::MainPanel);
    BaseWindow::onExit();
}

GeneralCard* ChouJiang::singleCard(int k) const {
    return k >= 0 && k < static_cast<int>(singleCards_.size()) ? singleCards_[k] : nullptr;
}

// Null for an index without a card, which means every index until the first ten draw has filled
// tenCards_.
GeneralCard* ChouJiang::tenCard(int k) const {
    return k >= 0 && k < static_cast<int>(tenCards_.size()) ? tenCards_[k] : nullptr;
}

// Relies on the order of the type numbers: whatever lies below LOTTERY_SILVER_TEN counts as a
// single draw. lotteryType_ must be set before anything that asks this, such as showCards or
// cardsOfDraw.
bool ChouJiang::isSingle() const { return lotteryType_ < GeneralManager::LOTTERY_SILVER_TEN; }

// True while the player's current tutorial step belongs to this window. A guide number without a
// configuration entry counts as no step.
bool ChouJiang::guideWaitsHere() const {
    const GuideConfig* step = config()->getGuideConfig(game::Game::getInstance()->getGuide());
    return step && step->windowId == getTag();
}

std::vector<GeneralCard*>& ChouJiang::cardsOfDraw() {
    return isSingle() ? singleCards_ : tenCards_;
}

// ---- the choice state ----

void ChouJiang::updateInfo() {
    // During a tutorial step on this window the panels rest exactly at home instead of drifting.
    const bool floats = !guideWaitsHere();
    for (Panel* panel : {&silver_, &gold_}) {
        // floatPanel restarts itself without end, so a repeated updateInfo would leave two drifts
        // pulling at one panel if the old one were not stopped here.
        panel->panel->stopAllActions();
        panel->panel->setScale(kPanelScale);
        panel->panel->setPosition(panel->home);
        if (floats) floatPanel(panel->panel);
    }
    drawnIndex_ = -1;

    GeneralManager* manager = generals();
    const GeneralManager::LotteryData& data = *manager->getLotteryData();
    const int maxTimes = config()->getInteger("GENERAL_SILVER_MAX_TIMES");
    count_->setText(std::to_string(data.silverFreeTimes) + "/" + std::to_string(maxTimes));
    silver_.desFree->setText(text("CanLotteryFree"));

    const bool silverFree = manager->canLottery(GeneralManager::LOTTERY_SILVER_FREE);
    silver_.free->setVisible(silverFree);
    silver_.cost->setVisible(!silverFree);
    if (silverFree) {
        silver_.desFree->setVisible(true);
        silver_.lastTime->setVisible(false);
    } else {
        silver_.price->setText(priceText("GENERAL_SILVER_COST"));
        // With a maximum of 5, a count of 2 shows the countdown to the next free draw. A count of
        // 5 hides it and shows the text for a used-up allowance instead.
        const bool waitsForFree = data.silverFreeTimes < maxTimes;
        silver_.lastTime->setVisible(waitsForFree);
        silver_.desFree->setVisible(!waitsForFree);
        if (!waitsForFree) silver_.desFree->setText(text("FreeCountMax"));
    }

    // Gold has no count limit here, so the one flag decides between the free marks and the price
    // with its countdown.
    const bool goldFree = manager->canLottery(GeneralManager::LOTTERY_GOLD_FREE);
    gold_.free->setVisible(goldFree);
    gold_.desFree->setVisible(goldFree);
    gold_.cost->setVisible(!goldFree);
    // This visibility is also a switch: tickTime passes over a panel whose countdown is hidden.
    gold_.lastTime->setVisible(!goldFree);
    if (!goldFree) gold_.price->setText(priceText("GENERAL_GOLD_COST"));

    setTenPanelShown(false);
    showWallet();
    cards_->setVisible(false);
    cards_->setTouchEnabled(false);
    panelTouchable_ = false;
    cardsTouchable_ = false;
    for (GeneralCard* card : singleCards_) card->setTouchEnabled(false);
    // The screen no longer waits: an answer still under way is not shown.
    pendingType_ = -1;
    // shakeOrReveal and the single branch of touchCardStart return at once when this is null, so a
    // callback that comes late does nothing.
    chosenCard_ = nullptr;
    state_ = State::Choice;
    // Opens the exit, package and money touches again, which touchCard had shut when a pick was
    // accepted.
    ready_ = true;
}

// Each move draws five fresh numbers: the x offset and its sign, the y
// offset and its sign, then the duration (4, 5 or 6 s).
void ChouJiang::floatPanel(engine::Node* node) {
    // The action passes back only the node, so the panel and its home are found from it. Offsets
    // start from home and not from the present position, so the panel never wanders further off
    // with each move.
    const Panel& panel = node == silver_.panel ? silver_ : gold_;
    const float dx = floatOffset();
    const float dy = floatOffset();
    // The division is done in integers: a remainder of 27 gives 2 and thus 6 s.
    const float seconds = 4.0f + static_cast<float>((lrand48() % 30) / 10);
    // The last action calls this method again with the same node, which chains the moves until
    // stopAllActions ends them.
    node->runAction(engine::Sequence::create(
        engine::MoveTo::create(seconds, {panel.home.x + dx, panel.home.y + dy}),
        engine::CallFuncN::create(this, engine::handler(&ChouJiang::floatPanel))));
}

// Touch follows visibility for the panel and its two buttons, so a hidden confirmation cannot be
// answered.
void ChouJiang::setTenPanelShown(bool shown) {
    ten_->setVisible(shown);
    ten_->setTouchEnabled(shown);
    ok_->setTouchEnabled(shown);
    cancel_->setTouchEnabled(shown);
}

void ChouJiang::hideCardTexts() {
    des_->setVisible(false);
    again_->setVisible(false);
    give_->setVisible(false);
}

// Called from updateInfo, so the amounts on screen keep their earlier values through a draw and
// are renewed on the way back to the choice.
void ChouJiang::showWallet() {
    const game::Game* g = game::Game::getInstance();
    coinNum_->setText(std::to_string(g->getCoin()));
    cashNum_->setText(std::to_string(g->getCash()));
}

// Runs once a second from onEnter to onExit. The rest time is worked out anew from the server time
// at each tick, so a late tick causes no lasting error.
void ChouJiang::tickTime(float) {
    const GeneralManager::LotteryData& data = *generals()->getLotteryData();
    const int64_t now = game::Game::getInstance()->getServerTime();
    struct Countdown {
        const Panel& panel;
        int64_t since;
        int64_t period;
        int style;
    };
    // Silver's period is configured in minutes and gold's in days; both become seconds. The value
    // is widened to 64 bits before the multiplication, so the product cannot overflow an int.
    const Countdown countdowns[] = {
        {silver_, data.silverFreeTime,
         int64_t{config()->getInteger("GENERAL_SILVER_REFRESH_MINS")} * 60, 2},
        {gold_, data.goldFreeTime,
         int64_t{config()->getInteger("GENERAL_GOLD_REFRESH_DAYS")} * 86400, 0},
    };
    for (const Countdown& c : countdowns) {
        if (!c.panel.lastTime->isVisible()) continue;
        const int64_t elapsed = now - c.since;
        // The comparison is strict. With a period of 600 s begun at 1000, the time 1600 still
        // shows zero, and 1601 calls updateInfo, which asks canLottery again and redraws both
        // panels.
        if (c.period < elapsed)
            updateInfo();
        else
            c.panel.lastTime->setText(
                SecondToTime(static_cast<std::int32_t>(c.period - elapsed), c.style));
    }
}

// ---- touches ----

void ChouJiang::onRootTouch(engine::EngineObject*, engine::TouchEventType) {}

// The sound comes on the press and the closing on the release. After an accepted pick neither
// happens until updateInfo has set ready_ again. The tutorial hears of the button before the
// window closes.
void ChouJiang::onExitTouch(engine::EngineObject*, engine::TouchEventType kind) {
    if (!ready_) return;
    if (kind == engine::TouchEventType::Began) sound(controls::kCloseSound);
    if (kind != engine::TouchEventType::Ended) return;
    guide(kGuideExit);
    close();
}

void ChouJiang::onPackageTouch(engine::EngineObject*, engine::TouchEventType kind) {
    if (!ready_) return;
    if (kind == engine::TouchEventType::Began) sound(controls::kCloseSound);
    if (kind != engine::TouchEventType::Ended) return;
    close();
    WindowManager::getInstance()->open(WindowId::LieBiao);
}

// The whole price field of a panel works as a button, with its colour as the only press feedback.
void ChouJiang::onMoneyTouch(engine::EngineObject* sender, engine::TouchEventType kind) {
    auto* target = dynamic_cast<engine::Node*>(sender);
    if (!target) return;
    if (kind == engine::TouchEventType::Began) {
        if (ready_) target->setColor(controls::kPressedGrey);
        return;
    }
    if (kind == engine::TouchEventType::Moved) return;
    // The colour is restored before ready_ is checked. A field pressed while the screen was ready
    // would otherwise stay grey if ready_ dropped before the release.
    target->setColor(controls::kWhite);
    if (kind != engine::TouchEventType::Ended || !ready_) return;
    sound(kDrawSound);
    if (target == silver_.moneyBg)
        chooseSilver();
    else
        chooseGold();
}

void ChouJiang::onCardTouch(engine::EngineObject* sender, engine::TouchEventType kind) {
    GeneralCard* card = dynamic_cast<GeneralCard*>(sender);
    // The cards are touch-enabled while they still fly in, so this flag is what holds back a pick
    // until the deal has ended.
    if (!card || !cardsTouchable_) return;
    switch (kind) {
        case engine::TouchEventType::Began:
            card->setScale(1.05f);
            sound(controls::kPressSound);
            return;
        case engine::TouchEventType::Moved: return;
        // A finger that leaves the card undoes the slight growth and picks nothing.
        case engine::TouchEventType::Canceled: card->setScale(1.0f); return;
        case engine::TouchEventType::Ended:
            card->setScale(1.0f);
            touchCard(card);
            return;
    }
}

void ChouJiang::onButton(engine::EngineObject* sender, engine::TouchEventType kind) {
    auto* button = dynamic_cast<engine::Widget*>(sender);
    if (!button || !controls::pressFeedback(sender, kind)) return;
    switch (button->getTag()) {
        case kSilverTen: openTenConfirm(GeneralManager::LOTTERY_SILVER_TEN); return;
        case kGoldTen: openTenConfirm(GeneralManager::LOTTERY_GOLD_TEN); return;
        case kOk: confirmTen(); return;
        // The confirmation changed nothing on the two panels, so hiding it is enough and no
        // updateInfo is needed. lotteryType_ keeps the ten type until the next choice overwrites
        // it.
        case kCancel:
            setTenPanelShown(false);
            state_ = State::Choice;
            return;
        case kAgain:
            // Switched off before the new round begins, so a second tap cannot start another draw
            // on top of it.
            again_->setTouchEnabled(false);
            again_->setVisible(false);
            give_->setVisible(false);
            showCardsAgain();
            return;
        default: return;
    }
}

// Listens on cards_ from showCards until touchChoosePanel; touchChoosePanel itself decides whether
// the tap counts.
void ChouJiang::onPanelTouch(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind == engine::TouchEventType::Ended) touchChoosePanel();
}

void ChouJiang::onHelpTouch(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind != engine::TouchEventType::Ended) return;
    // The button toggles: a second tap closes the help that the first one opened.
    if (helpShown_) {
        closeHelp();
        return;
    }
    // A help key the table lacks is refused: then nothing is shown to close.
    helpShown_ =
        WindowManager::getInstance()->open<const char*, engine::EngineObject*, engine::VoidHandler>(
            WindowId::JieMianJieShao, kHelpKey, this, engine::handler(&ChouJiang::onHelpClosed));
}

void ChouJiang::onHelpClosed() { closeHelp(); }

void ChouJiang::closeHelp() {
    if (!helpShown_) return;
    // Cleared before the close. If closing calls onHelpClosed, the nested closeHelp finds nothing
    // shown and returns.
    helpShown_ = false;
    WindowManager::getInstance()->close(WindowId::JieMianJieShao);
}

// ---- the single draw ----

void ChouJiang::chooseSilver() {
    choose(GeneralManager::LOTTERY_SILVER_FREE, GeneralManager::LOTTERY_SILVER, kGuideSilver);
}

void ChouJiang::chooseGold() {
    // The gate shows its own refusal.
    if (!game::Game::getInstance()->checkFunctionLimit(
            config()->getInteger("GeneralLotteryGoldUnlock")))
        return;
    choose(GeneralManager::LOTTERY_GOLD_FREE, GeneralManager::LOTTERY_GOLD, kGuideGold);
}

// A free draw goes before a paid one. Nothing is sent yet: the request needs the index of the
// picked card and goes out in touchCard. When neither draw is possible, the screen stays at the
// choice.
void ChouJiang::choose(int freeType, int paidType, int guideButton) {
    if (generals()->canLottery(freeType))
        startDraw(freeType, guideButton);
    else if (generals()->canLottery(paidType))
        startDraw(paidType, guideButton);
    else
        controls::toast(text("Source_Not_Enouth"));
}

void ChouJiang::startDraw(int type, int guideButton) {
    // Must come before showCards, which reads the type to decide which cards to deal.
    lotteryType_ = type;
    showCards();
    guide(guideButton);
    game::guide::GuideManager::getInstance()->onWindowOpen(this);
}

void ChouJiang::showCards() {
    cards_->setVisible(true);
    cards_->setTouchEnabled(true);
    cards_->addTouchEventListener(this, engine::handler(&ChouJiang::onPanelTouch));
    hideCardTexts();
    // Wipes what the last round left. A ten draw has already sent its request, so this reset has
    // to stay in the same call as the request; run later, it could erase an answer already taken.
    cardsTouchable_ = waiting_ = replied_ = false;
    drawnId_ = 0;
    filled_ = {};
    chosenCard_ = nullptr;

    if (isSingle()) {
        // Stays true through the deal, the pick and the shaking. While it is set, onServerLottery
        // only stores the answer and leaves the start of the reveal to shakeOrReveal.
        dealing_ = true;
        state_ = State::SingleDeal;
        for (GeneralCard* card : tenCards_) {
            card->stopAllActions();
            card->setPosition(kAway);
        }
        for (int k = 0; k < kSingleCards; ++k) {
            GeneralCard* card = singleCards_[k];
            const float x = singleX(k);
            card->stopAllActions();
            card->setZOrder(0);
            card->reset();
            card->setScale(1.0f);
            card->setPosition({x, 1200});
            card->setTouchEnabled(true);
            // The cards drop one after another: card 2 starts after 0.14 s and arrives at 0.34 s.
            // The closing move goes to the place already reached and merely holds the card for
            // 0.05 s.
            std::vector<engine::Action*> steps = {
                engine::DelayTime::create(0.07f * static_cast<float>(k)),
                engine::EaseSineOut::create(engine::MoveTo::create(0.2f, {x, 360})),
                engine::MoveTo::create(0.05f, {x, 360})};
            // The steps take equally long for each card, so the one that starts last also ends
            // last, and its callback finds the others in place.
            if (k == kSingleCards - 1)
                steps.push_back(
                    engine::CallFunc::create(this, engine::handler(&ChouJiang::showCardsBackEnd)));
            card->runAction(engine::Sequence::create(steps));
        }
        return;
    }

    state_ = State::TenDeal;
    for (GeneralCard* card : singleCards_) {
        card->stopAllActions();
        card->setTouchEnabled(false);
        card->setPosition(kAway);
    }
    // The ten cards are created at the first ten draw and kept for later ones until onExit. Their
    // tags are the vector's size before the push, which equals their index.
    while (static_cast<int>(tenCards_.size()) < kTenCards) {
        GeneralCard* card = GeneralCard::create();
        if (!card) break;  // no card layout: the ten draw shows what it has
        card->retain();
        card->setTag(static_cast<int>(tenCards_.size()));
        card->setTouchEnabled(false);
        card->setInPlanSign(false);
        cards_->addChild(card);
        tenCards_.push_back(card);
    }
    sound(kDrawSound);
    for (int k = 0; k < static_cast<int>(tenCards_.size()); ++k) {
        GeneralCard* card = tenCards_[k];
        const engine::Point target = tenTarget(k);
        card->stopAllActions();
        card->reset();
        card->setScale(kTenScale);
        card->setPosition({target.x, 1200});
        // Card 9 starts at 1.08 s and lands at 1.28 s, after the other nine, so it carries the
        // callback.
        std::vector<engine::Action*> steps = {
            engine::DelayTime::create(0.12f * static_cast<float>(k)),
            engine::EaseSineOut::create(engine::MoveTo::create(0.2f, target))};
        if (k == kTenCards - 1)
            steps.push_back(
                engine::CallFunc::create(this, engine::handler(&ChouJiang::showCardsBackEnd)));
        card->runAction(engine::Sequence::create(steps));
    }
}

// Reached when the cards lie ready, after a deal or through onAgainCardGrown. A single draw now
// waits for the player, who may pick a card or tap beside it to go back.
void ChouJiang::showCardsBackEnd() {
    if (isSingle()) {
        cardsTouchable_ = panelTouchable_ = true;
        des_->setText(text("PleaseTouchGeneralCard"));
        des_->setPosition(kSingleHint);
        des_->setVisible(true);
        state_ = State::PickWait;
        return;
    }
    // The answer to a ten draw may have come during the deal. If so, the reveal starts here; if
    // not, waiting_ tells onServerLottery to start it.
    if (replied_)
        touchCardStart();
    else
        waiting_ = true;
}

void ChouJiang::touchCard(GeneralCard* card) {
    guide(kGuideCard);
    chosenIndex_ = card->getTag();
    // Shut before the request is made, so a second card cannot be picked while the first is being
    // dealt with.
    cardsTouchable_ = false;
    hideCardTexts();
    waiting_ = true;
    if (!generals()->lottery(lotteryType_, chosenIndex_)) {
        refused();
        return;
    }
    // Set only once the request is accepted; a refused pick leaves no answer to wait for.
    pendingType_ = lotteryType_;
    ready_ = panelTouchable_ = false;
    chosenCard_ = card;
    // Kept before the card moves to the centre. The revealed card returns to this place, even if
    // it is not the one that was picked.
    chosenHome_ = card->getPosition();
    card->setZOrder(kPickedZ);
    state_ = State::Picked;
    card->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(0.3f, kCentre),
                              engine::ScaleTo::create(0.3f, kPickedScale)),
        engine::CallFunc::create(this, engine::handler(&ChouJiang::shakeOrReveal))));
}

void ChouJiang::shakeOrReveal() {
    if (!chosenCard_) return;
    // The answer is looked at only between two rounds of shaking. One round has eight steps of
    // 0.05 s, so an answer can wait up to 0.4 s.
    if (replied_) {
        dealing_ = false;
        touchCardStart();
        return;
    }
    std::vector<engine::Action*> steps;
    // The offsets of a round add up to zero on both axes, as -5 + 0 + 3 + 2 does for x in each
    // half, so the card ends where it began however many rounds it takes.
    for (const engine::Point& step : kShake) steps.push_back(engine::MoveBy::create(0.05f, step));
    steps.push_back(engine::CallFunc::create(this, engine::handler(&ChouJiang::shakeOrReveal)));
    chosenCard_->runAction(engine::Sequence::create(steps));
}

// Shared by the pick, the ten confirmation and the repeated ten draw. updateInfo hides the cards
// again, so each refusal ends at the choice.
void ChouJiang::refused() {
    controls::toast(text("Source_Not_Enouth"));
    updateInfo();
}

// ---- the ten draw ----

void ChouJiang::openTenConfirm(int type) {
    // Only remembers the type and shows its price. Whether the player can pay is settled by
    // lottery() in confirmTen.
    lotteryType_ = type;
    const bool silver = type == GeneralManager::LOTTERY_SILVER_TEN;
    const controls::ResourceLook& look =
        controls::lookOf(silver ? controls::Resource::Coin : controls::Resource::Cash);
    icon_->loadTexture(look.icon, engine::TextureType::Frame);
    money_->setColor(look.color);
    money_->setText(priceText(silver ? "GENERAL_SILVER_TEN_COST" : "GENERAL_GOLD_TEN_COST"));
    silverText_->setVisible(silver);
    goldText_->setVisible(!silver);
    setTenPanelShown(true);
    state_ = State::TenConfirm;
}

void ChouJiang::confirmTen() {
    // No card is picked in a ten draw, so a fixed 1 goes in place of the index. The request leaves
    // before the deal, and the animation covers part of the wait.
    if (!generals()->lottery(lotteryType_, 1)) {
        refused();
        return;
    }
    pendingType_ = lotteryType_;
    panelTouchable_ = false;
    setTenPanelShown(false);
    showCards();
}

// ---- the answer and the reveal ----

void ChouJiang::onServerLottery(engine::EngineObject* object) {
    const auto* m = dynamic_cast<const proto::OnGeneralLottery*>(object);
    // Drops an answer nobody waits for, such as one arriving after the player went back to the
    // choice, and one for another kind of draw.
    if (!m || pendingType_ < 0 || m->lotteryType != pendingType_) return;
    if (m->result != 0) {
        pendingType_ = -1;
        // Held in a local string so that the pointer handed to the window stays valid for the
        // whole call.
        const std::string lost = text("SERVER_DISCONNECT");
        ui::window::open<FatalError>(lost.c_str());
        return;
    }
    std::vector<GeneralCard*>& cards = cardsOfDraw();
    const auto& entries = m->generals;
    const int count = static_cast<int>(entries.size());
    // The index is checked against both the answer and the cards because touchCardStart later uses
    // it on singleCards_ without a check. The entry it names must exist too, since its id is read
    // below.
    if (m->index < 0 || m->index >= count || m->index >= static_cast<int>(cards.size()) ||
        !entries[static_cast<size_t>(m->index)])
        return;
    pendingType_ = -1;
    drawnIndex_ = m->index;
    const bool single = isSingle();
    for (int i = 0; i < count && i < static_cast<int>(cards.size()); ++i) {
        const auto& entry = entries[static_cast<size_t>(i)];
        GeneralCard* card = cards[i];
        if (single) card->setTouchEnabled(true);
        // A gap in the answer skips that card. Its filled_ flag stays false and the reveal leaves
        // its face alone.
        if (!entry) continue;
        // In a ten draw each card is newly won; in a single draw only the drawn one is, and the
        // others merely show what else lay there.
        const bool isNew = !single || i == drawnIndex_;
        // Level 2 and above is an item; its general id is a tool id.
        if (entry->level >= 2) {
            if (!config()->getToolCfg(entry->generalId)) continue;
            card->updateInfoWithTool(entry->generalId);
        } else {
            if (!config()->getGeneralCfg(entry->generalId)) continue;
            card->updateInfoNotSelfGen(entry->generalId, isNew, isNew);
        }
        // Set last, after the configuration entry was found and the card updated, because the
        // reveal shows a face only for cards marked here.
        filled_[static_cast<size_t>(i)] = true;
    }
    drawnId_ = game::parseRecordId(entries[static_cast<size_t>(drawnIndex_)]->id);
    replied_ = true;
    // True only for a ten draw whose cards already lie in place. An earlier answer is picked up by
    // showCardsBackEnd or onAgainCardGrown, and a single draw's by shakeOrReveal.
    if (waiting_ && !dealing_) {
        waiting_ = false;
        touchCardStart();
    }
}

void ChouJiang::touchCardStart() {
    if (isSingle()) {
        // Without a picked card there is nothing to reveal; updateInfo and showCardsAgain clear
        // it.
        if (!chosenCard_) return;
        state_ = State::Revealing;
        for (GeneralCard* card : singleCards_) card->setTouchEnabled(false);
        // The faces were given out by index, so the drawn card may not be the one picked. If card
        // 0 was picked and index 2 drawn, card 2 appears in the centre and card 0 goes to card 2's
        // place. Position, scale and z-order are exchanged together, which makes the swap
        // invisible.
        if (drawnIndex_ != chosenIndex_) {
            // The drawn card takes the centre, the picked card its place.
            GeneralCard* drawn = singleCards_[static_cast<size_t>(drawnIndex_)];
            const engine::Point drawnPlace = drawn->getPosition();
            const float drawnScale = drawn->getScale();
            const int drawnZ = drawn->getZOrder();
            // Moves still running on either card would override the positions set next.
            drawn->stopAllActions();
            chosenCard_->stopAllActions();
            drawn->setPosition(chosenCard_->getPosition());
            drawn->setScale(chosenCard_->getScale());
            drawn->setZOrder(chosenCard_->getZOrder());
            chosenCard_->setPosition(drawnPlace);
            chosenCard_->setScale(drawnScale);
            chosenCard_->setZOrder(drawnZ);
            // From here on chosenCard_ means the drawn card. Its tag no longer tells its place on
            // screen; showCards puts the cards back in index order.
            chosenCard_ = drawn;
        }
        for (GeneralCard* card : singleCards_) {
            if (card == chosenCard_) continue;
            // The other cards open only after the drawn one: it is back in its place at 0.9 s,
            // while these shrink from 2.2 to 2.3 s and then show their faces.
            card->runAction(engine::Sequence::create(
                engine::DelayTime::create(2.2f), engine::ScaleTo::create(0.1f, 0.1f),
                engine::CallFuncN::create(this, engine::handler(&ChouJiang::openOtherCard))));
        }
        if (filled_[static_cast<size_t>(chosenCard_->getTag())]) {
            chosenCard_->showTurnEffect();
            // Without the effect's frames the face shows at once.
            if (!chosenCard_->getTurnEffect()) chosenCard_->showTurnEffectEnd(nullptr);
        }
        chosenCard_->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.8f),
            engine::Spawn::create(engine::MoveTo::create(0.1f, chosenHome_),
                                  engine::ScaleTo::create(0.1f, 1.0f)),
            engine::CallFunc::create(this, engine::handler(&ChouJiang::onChosenHome))));
        return;
    }
    state_ = State::Revealing;
    // The cards open one by one, 0.3 s apart: card 9 begins to shrink at 2.7 s. It alone goes
    // through openOtherCard, whose sequence ends in openCardEnd, so the round closes once the last
    // card is open.
    for (int k = 0; k < static_cast<int>(tenCards_.size()); ++k) {
        const bool last = k == kTenCards - 1;
        tenCards_[k]->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.3f * static_cast<float>(k)),
            engine::ScaleTo::create(0.1f, 0.1f),
            engine::CallFuncN::create(this, last ? engine::handler(&ChouJiang::openOtherCard)
                                                 : engine::handler(&ChouJiang::onTenCardShrunk))));
    }
}

void ChouJiang::onChosenHome() {
    sound(kOpenSound);
    if (chosenCard_) chosenCard_->showBombEffect();
}

// The face changes while the card is at a tenth of its size, and the card then grows back to the
// ten-draw scale, which looks like turning it over.
void ChouJiang::onTenCardShrunk(engine::Node* node) {
    GeneralCard* card = asCard(node);
    if (!card) return;
    if (filled_[static_cast<size_t>(card->getTag())]) card->showLotteryCardInfo();
    card->runAction(engine::EaseSineOut::create(engine::ScaleTo::create(0.15f, kTenScale)));
    sound(kOpenSound);
}

// Serves the cards not drawn in a single draw and the last card of a ten draw; the scale it grows
// back to depends on which.
void ChouJiang::openOtherCard(engine::Node* node) {
    GeneralCard* card = asCard(node);
    if (!card) return;
    const bool single = isSingle();
    if (filled_[static_cast<size_t>(card->getTag())]) card->showLotteryCardInfo();
    card->runAction(engine::Sequence::create(
        engine::EaseSineOut::create(engine::ScaleTo::create(0.15f, single ? 1.0f : kTenScale)),
        engine::CallFunc::create(this, engine::handler(&ChouJiang::openCardEnd))));
    // The single draw's other cards open at the same moment, and the sound was already played for
    // the drawn card in onChosenHome.
    if (!single) sound(kOpenSound);
}

// Runs once for each card that was not drawn in a single draw. It must therefore stay repeatable:
// in that case it only sets the same values again.
void ChouJiang::openCardEnd() {
    state_ = State::Revealed;
    const bool single = isSingle();
    des_->setText(text("PleaseTouchRoot"));
    des_->setPosition(single ? kSingleHint : kTenHint);
    des_->setVisible(true);
    panelTouchable_ = true;
    if (!isPaid(lotteryType_)) return;
    again_->setVisible(true);
    again_->setTouchEnabled(true);
    again_->setPositionX(single ? kSingleAgainX : kTenAgainX);
    againText_->setText(text(single ? "OnceAgain" : "TenTimeAgain"));
    if (single) return;
    give_->stopAllActions();
    give_->setVisible(true);
    // Starts from nothing and grows in, on ten draws only. Its old actions are stopped above so
    // that no earlier growth works against this one.
    give_->setScale(0);
    give_->runAction(engine::ScaleTo::create(0.2f, 1.0f));
}

void ChouJiang::touchChoosePanel() {
    // False from an accepted request until the cards are open, so a draw under way cannot be left
    // by a tap.
    if (!panelTouchable_) return;
    // A tutorial step here waits for the pick, not for the way back.
    if (guideWaitsHere() && cardsTouchable_) return;
    dealing_ = false;
    hideCardTexts();
    again_->setTouchEnabled(false);
    updateInfo();
    // showCards registers this listener again for the next draw. The tutorial is then told of the
    // window anew, as its content has changed.
    cards_->addTouchEventListener(nullptr, nullptr);
    game::guide::GuideManager::getInstance()->onWindowOpen(this);
}

void ChouJiang::showCardsAgain() {
    hideCardTexts();
    cardsTouchable_ = waiting_ = replied_ = false;
    drawnId_ = 0;
    filled_ = {};
    // Counts the cards that have finished growing back in this round; onAgainCardGrown compares it
    // with the number of cards.
    grown_ = 0;
    const bool single = isSingle();
    // A single draw sends nothing here: the player picks a card again and touchCard makes the
    // request. A ten draw has no pick, so its request goes out at once with the same type.
    if (single) {
        dealing_ = true;
        chosenCard_ = nullptr;
        state_ = State::SingleDeal;
    } else {
        if (!generals()->lottery(lotteryType_, 1)) {
            refused();
            return;
        }
        pendingType_ = lotteryType_;
        panelTouchable_ = false;
        state_ = State::TenDeal;
    }
    std::vector<GeneralCard*>& cards = cardsOfDraw();
    for (int k = 0; k < static_cast<int>(cards.size()); ++k) {
        cards[k]->stopAllActions();
        // The cards stay where they are and turn over on the spot. Card 9 starts after 0.63 s and
        // is full size again at 0.88 s.
        cards[k]->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.07f * static_cast<float>(k)),
            engine::ScaleTo::create(0.1f, 0.01f),
            engine::CallFuncN::create(this, engine::handler(&ChouJiang::onAgainCardReset)),
            engine::EaseSineOut::create(engine::ScaleTo::create(0.15f, single ? 1.0f : kTenScale)),
            engine::CallFunc::create(this, engine::handler(&ChouJiang::onAgainCardGrown))));
    }
}

// Called at a hundredth of the full size, so the change back to the unopened look is not seen.
void ChouJiang::onAgainCardReset(engine::Node* node) {
    if (GeneralCard* card = asCard(node)) card->reset();
}

void ChouJiang::onAgainCardGrown() {
    std::vector<GeneralCard*>& cards = cardsOfDraw();
    const bool single = isSingle();
    // The start delays rise with the index and the rest takes equally long, so the cards finish in
    // order and grown_ is the index of the card that has just finished.
    if (single && grown_ < static_cast<int>(cards.size())) cards[grown_]->setTouchEnabled(true);
    if (++grown_ < static_cast<int>(cards.size())) return;
    if (single) {
        showCardsBackEnd();
        return;
    }
    // The same meeting point as at the end of a deal: a stored answer starts the reveal now,
    // otherwise onServerLottery does so when it comes.
    if (replied_)
        touchCardStart();
    else
        waiting_ = true;
}

}  // namespace ui::window::jiangjun
