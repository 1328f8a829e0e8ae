/*
 * Runs the common part of a window that feeds candidate generals to one shown general. post stores
 * the general, the callback and the candidate ids, and has to succeed before onEnter, which starts
 * a tick that turns those ids into cards. Touches go through the private handlers to the virtual
 * hooks, where a subclass acts on them. Nothing here sets upgraded_ to true; a subclass has to,
 * because onExit reads it to decide whether the callback is called.
 */
#include "ui/window/general_growth.h"

#include <algorithm>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/guide/guide_manager.h"
#include "ui/controls/feedback.h"
#include "ui/controls/general_card.h"
#include "ui/controls/resource_looks.h"
#include "ui/widget_binder.h"
#include "ui/window/jiangjun/general_figures.h"
#include "ui/window_manager.h"

namespace ui::window::Private {

namespace {

using controls::GeneralCard;
using game::general::GeneralManager;

engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }

}  // namespace

// The window owns a reference to each card and to the big card. After a failed initGrowth bigCard_
// and scroll_ can still be null, which is why both are checked before use.
GeneralGrowth::~GeneralGrowth() {
    removeCards();
    if (bigCard_) bigCard_->release();
}

bool GeneralGrowth::initGrowth(engine::Layout* layout, const char* file, const char* upButton) {
    if (!BaseWindow::init(layout)) return false;
    WidgetBinder bind(getRoot(), file);
    upBg_ = bind.need<engine::Widget>("img_up_bg");
    close_ = bind.need<engine::Button>("btn_close", upBg_);
    up_ = bind.need<engine::Button>(upButton, upBg_);
    icon_ = bind.need<engine::ImageView>("img_icon", up_);
    num_ = bind.need<engine::Text>("txt_num", up_);
    needNum_ = bind.need<engine::Text>("txt_need_num", upBg_);
    haveNum_ = bind.need<engine::Text>("txt_have_num", upBg_);
    engine::Widget* cardPlace = bind.need<engine::Widget>("img_card", upBg_);
    scrollBg_ = bind.need<engine::Widget>("img_scrollBg");
    scroll_ = bind.need<engine::ScrollView>("scroll_list", scrollBg_);
    lottery_ = bind.need<engine::Button>("btn_lottery");
    if (!bind.ok()) return false;
    bigCard_ = GeneralCard::create();
    if (!bigCard_) return false;
    // Paired with the release in the destructor, so bigCard_ stays valid even if upBg_ lets go of
    // its child.
    bigCard_->retain();
    bigCard_->setScale(kBigCardScale);
    bigCard_->setPosition(cardPlace->getPosition());
    upBg_->addChild(bigCard_, kBigCardZ);
    getRoot()->setTouchEnabled(true);
    return true;
}

// The general is checked before any member changes, so a refused call leaves the earlier state as
// it was. refresh comes last because it may read the new id and the emptied selection.
bool GeneralGrowth::post(game::RecordId generalId, engine::EngineObject* target,
                         engine::IntHandler callback) {
    General* shown = GeneralManager::getInstance()->getGeneralData(generalId);
    if (!shown || !shown->config) return false;
    generalId_ = generalId;
    callback_.set(target, callback);
    upgraded_ = false;
    selectedIds_.clear();
    bigCard_->updateInfo(generalId, false, false);
    candidates_ = candidates(*shown);
    refresh(*shown);
    return true;
}

void GeneralGrowth::onEnter() {
    BaseWindow::onEnter();
    bindHandlers(true);
    // Old cards have to go before loadIndex_ returns to 0, or entering again would append the same
    // candidates twice. The unschedule below likewise leaves a single registration of the tick.
    removeCards();
    loadIndex_ = 0;
    loading_ = true;
    scheduler()->unschedule(this, engine::handler(&GeneralGrowth::onLoadTick));
    scheduler()->schedule(this, engine::handler(&GeneralGrowth::onLoadTick), kTickSeconds);
}

// The order matters: onLeave and the callback run while generalId_, the selection and the cards
// are still in place, so both can read them through this window. Only then is the state reset.
void GeneralGrowth::onExit() {
    onLeave();
    // Held until now; called once, and only for an upgrade.
    if (upgraded_)
        callback_.take(1);
    else
        callback_.clear();
    upgraded_ = false;
    selectedIds_.clear();
    removeCards();
    bindHandlers(false);
    stopLoading();
    generalId_ = 0;
    BaseWindow::onExit();
}

GeneralGrowth::General* GeneralGrowth::general() const {
    return GeneralManager::getInstance()->getGeneralData(generalId_);
}

void GeneralGrowth::guide(int button) const {
    game::guide::GuideManager::getInstance()->onWindowBtn(getTag(), button);
}

std::string GeneralGrowth::text(const char* key) {
    return assert::LangHelper::getInstance()->getString(key);
}

void GeneralGrowth::toast(const char* key) { controls::toast(text(key)); }

void GeneralGrowth::showMoney(int moneyType) {
    const controls::ResourceLook& look = controls::lookOf(
        static_cast<MoneyType>(moneyType) == MoneyType::Cash ? controls::Resource::Cash
                                                             : controls::Resource::Coin);
    icon_->loadTexture(look.icon, engine::TextureType::Frame);
    num_->setColor(look.color);
}

// With false, each widget gets a null target and a null handler, so none still points at this
// window after it leaves. Cards are not covered here: they get their listener in onLoadTick.
void GeneralGrowth::bindHandlers(bool on) {
    engine::EngineObject* target = on ? this : nullptr;
    auto touch = [&](engine::Widget* widget, engine::TouchHandler handler) {
        widget->addTouchEventListener(target, on ? handler : nullptr);
    };
    engine::Widget* buttons[] = {close_, getRoot(), up_, lottery_};
    for (engine::Widget* button : buttons)
        touch(button, engine::handler(&GeneralGrowth::onButtonTouch));
    for (engine::Widget* panel : {upBg_, scrollBg_})
        touch(panel, engine::handler(&GeneralGrowth::onPanelTouch));
}

void GeneralGrowth::stopLoading() {
    loading_ = false;
    scheduler()->unschedule(this, engine::handler(&GeneralGrowth::onLoadTick));
}

void GeneralGrowth::removeCards() {
    for (GeneralCard* card : cards_) {
        card->removeFromParent();
        card->release();
    }
    cards_.clear();
    if (scroll_) scroll_->removeAllChildren();
}

// Slots fill column by column, even ones on top and odd ones below. With a card width of 100, slot
// 3 lies at x = 50 + 100 * 1 = 150 in the bottom row. cardWidth_ must have been measured first.
engine::Point GeneralGrowth::slotPosition(int s) const {
    const float w = static_cast<float>(cardWidth_);
    return {w / 2 + w * static_cast<float>(s / 2), s % 2 == 0 ? kTopRow : kBottomRow};
}

// Builds at most one card per call, which spreads the work over many ticks. The index advances
// only when a card exists or its candidate is rejected, so a failed create retries the same id.
// Once the index reaches the end, at once for an empty list, the tick unschedules itself.
void GeneralGrowth::onLoadTick(float) {
    while (loadIndex_ < candidates_.size()) {
        const game::RecordId id = candidates_[loadIndex_];
        const General* candidate = GeneralManager::getInstance()->getGeneralData(id);
        if (!candidate || !candidate->config) {
            ++loadIndex_;  // gone since, or no configuration: no card
            continue;
        }
        GeneralCard* card = GeneralCard::create();
        if (!card) return;  // tried again on the next tick
        ++loadIndex_;
        card->retain();
        card->setScale(kCardScale);
        card->updateInfo(id, false, false);
        card->setInPlanSign(true);
        card->setTouchEnabled(true);
        card->addTouchEventListener(this, engine::handler(&GeneralGrowth::onCardTouch));
        scroll_->addChild(card);
        cards_.push_back(card);
        // Measured once, from the first card, because slotPosition needs it just below. The slot
        // comes from cards_.size() and not from loadIndex_, so a skipped candidate leaves no gap.
        if (cards_.size() == 1)
            cardWidth_ = static_cast<int>(card->getContentSize().width * kCardScale);
        card->setPosition(slotPosition(static_cast<int>(cards_.size()) - 1));
        const int n = static_cast<int>(cards_.size());
        scroll_->setInnerContainerSize({static_cast<float>((n / 2 + 1) * cardWidth_),
                                        scroll_->getInnerContainerSize().height});
        return;
    }
    stopLoading();
}

GeneralCard* GeneralGrowth::cardOf(game::RecordId id) const {
    for (GeneralCard* card : cards_)
        if (card->getId() == id) return card;
    return nullptr;
}

// Survivors close up in their old order: if slot 1 of three is dropped, the card in slot 2 moves
// to the bottom of the first column. selectedIds_ is not touched, so ids of dropped generals stay
// there until the caller clears them.
void GeneralGrowth::dropEatenCards() {
    GeneralManager* generals = GeneralManager::getInstance();
    for (auto it = cards_.begin(); it != cards_.end();) {
        if (generals->getGeneralData((*it)->getId())) {
            ++it;
            continue;
        }
        (*it)->removeFromParent();
        (*it)->release();
        it = cards_.erase(it);
    }
    for (size_t s = 0; s < cards_.size(); ++s)
        cards_[s]->setPosition(slotPosition(static_cast<int>(s)));
}

// Ids are kept in the order of selection. Selecting the same card twice would list it twice, while
// one unselect removes every copy.
void GeneralGrowth::select(GeneralCard* card, bool selected) {
    card->setTopSelected(selected, 1);
    const game::RecordId id = card->getId();
    if (selected)
        selectedIds_.push_back(id);
    else
        selectedIds_.erase(std::remove(selectedIds_.begin(), selectedIds_.end(), id),
                           selectedIds_.end());
}

void GeneralGrowth::unselectAll() {
    for (GeneralCard* card : cards_) card->setTopSelected(false, 1);
    selectedIds_.clear();
}

void GeneralGrowth::onClose() {
    guide(kGuideClose);
    close();
}

// Closing all windows can take this one off the screen too, so nothing after closeAll reads a
// member.
void GeneralGrowth::onLottery() {
    guide(kGuideLottery);
    WindowManager* windows = WindowManager::getInstance();
    windows->closeAll();
    windows->open(WindowId::ChouJiang);
}

void GeneralGrowth::onButtonTouch(engine::EngineObject* sender, engine::TouchEventType kind) {
    // The root shares the close button's look and sound.
    engine::EngineObject* shown = sender == getRoot() ? close_ : sender;
    const int sound = shown == close_ ? controls::kCloseSound : controls::kPressSound;
    if (!controls::pressFeedback(shown, kind, sound)) return;
    // The action may close this window; the reference keeps the object alive until the handler
    // returns.
    const engine::Retained<engine::EngineObject> self(this);
    if (shown == close_)
        onClose();
    else if (sender == lottery_)
        onLottery();
    else if (sender == up_)
        onUpgrade();
}

void GeneralGrowth::onCardTouch(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (kind != engine::TouchEventType::Ended) return;
    auto* card = dynamic_cast<GeneralCard*>(sender);
    if (!card) return;
    // onCard may lead to dropEatenCards, which releases cards; this one has to outlast the call.
    const engine::Retained<GeneralCard> held(card);
    onCard(card);
}

void GeneralGrowth::onPanelTouch(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind == engine::TouchEventType::Ended) onPanel();
}

}  // namespace ui::window::Private
