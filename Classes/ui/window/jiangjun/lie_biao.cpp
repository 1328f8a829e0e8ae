/*
 * Shows the player's generals as a two-row field of cards that a quality filter and a country
 * filter narrow down. Opening clears the field and starts a scheduler tick that builds the cards
 * one by one; a filter change only runs the existing cards through the same placing step again.
 * That step shares one slot counter with the code that sizes the scroll area, so a full re-placing
 * has to start the counter at zero. Manager events remove or refill single cards, and closing
 * stops the tick, the event listening and the touch handlers before the main panel opens.
 */
#include "ui/window/jiangjun/lie_biao.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/base/values.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "game/general/general_manager.h"
#include "game/guide/guide_manager.h"
#include "ui/controls/feedback.h"
#include "ui/controls/general_card.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/jia_zai.h"
#include "ui/window/listening.h"
#include "ui/window_manager.h"
#include "utils/config/general_tables.h"

namespace ui::window::jiangjun {

namespace {

using controls::GeneralCard;
using game::general::GeneralManager;

GeneralManager* generals() { return GeneralManager::getInstance(); }
engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }
void guide(int button) {
    game::guide::GuideManager::getInstance()->onWindowBtn(toInt(WindowId::LieBiao), button);
}
void sound(int function) { assert::SoundEngine::getInstance()->playByFunctionId(function); }

// The two centres are returned as their common base type because the event table in heard() stores
// plain function pointers, and those must all have the same return type.
engine::NotificationCenter* generalCentre() { return GeneralManager::getInstance(); }
engine::NotificationCenter* windowCentre() { return WindowManager::getInstance(); }

// The box's index travels in the pointer value itself, so nothing is allocated or freed. Index 0
// becomes a null pointer, which userValue() reads back as 0; null is therefore a real value here,
// not a missing one. Going through intptr_t keeps the conversion between int and pointer well
// defined in size.
void* userData(int value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }
int userValue(engine::EngineObject* sender) {
    return static_cast<int>(
        reinterpret_cast<intptr_t>(static_cast<engine::Node*>(sender)->getUserData()));
}

// The record id a manager event carries as decimal text; 0 when it is not one.
game::RecordId postedId(engine::EngineObject* message) {
    // The cast also gives null for a null message, so an event posted without a payload ends as 0
    // too, and onGeneralUp() takes 0 as "no card to refill".
    const auto* text = dynamic_cast<const engine::String*>(message);
    if (!text) return 0;
    return game::parseRecordId(text->str());
}

}  // namespace

LieBiao* LieBiao::create() { return Private::createWindow<LieBiao>(); }

LieBiao::~LieBiao() { removeCards(); }

// onEnter() and onExit() both use this one table, so what is registered and what is removed cannot
// drift apart. The array is static because the returned span only points at it. It holds functions
// that return the centres, not the centres, so building it does not fetch either manager.
std::span<const Private::Listening> LieBiao::heard() {
    static const Private::Listening kEvents[] = {
        {&generalCentre, GeneralManager::GENERAL_DELETE_EVENT,
         engine::handler(&LieBiao::onGeneralDelete)},
        {&generalCentre, GeneralManager::GENERAL_UP_EVENT, engine::handler(&LieBiao::onGeneralUp)},
        {&windowCentre, WindowManager::CLOSE_WINDOW_EVENT,
         engine::handler(&LieBiao::onWindowClosed)}};
    return kEvents;
}

bool LieBiao::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    scroll_ = bind.need<engine::ScrollView>("scroll_list");
    leftPage_ = bind.need<engine::Button>("btn_leftPage");
    rightPage_ = bind.need<engine::Button>("btn_rightPage");
    exit_ = bind.need<engine::Button>("btn_exit");
    lottery_ = bind.need<engine::Button>("btn_lottery");
    soldier_ = bind.need<engine::Button>("btn_soldier");
    split_ = bind.need<engine::Button>("btn_split");
    msg_ = bind.need<engine::Button>("btn_msg");
    country_ = bind.need<engine::Button>("btn_country");
    panel_ = bind.need<engine::Widget>("layer_btn");
    for (int i = 0; i < kQualities; ++i)
        qualityBoxes_[size_t(i)] =
            bind.need<engine::CheckBox>(("cb_quality" + std::to_string(i)).c_str());
    for (int i = 0; i < kCountries; ++i)
        countryBoxes_[size_t(i)] =
            bind.need<engine::CheckBox>(("cbk_" + std::to_string(i)).c_str(), panel_);
    // One check covers all the lookups above, and it has to come before the first widget is
    // dereferenced below. A window that fails here still has its destructor run removeCards(),
    // which is why that method tests scroll_.
    if (!bind.ok()) return false;
    for (engine::Button* arrow : {leftPage_, rightPage_}) {
        arrow->setVisible(false);
        arrow->setTouchEnabled(false);
    }
    // The index stored on a box is also the filter value it stands for: quality box 2 asks for
    // config quality 2, and box 0 asks for no restriction. The two box handlers depend on this
    // when they turn a sender back into a filter.
    for (int i = 0; i < kQualities; ++i) qualityBoxes_[size_t(i)]->setUserData(userData(i));
    for (int i = 0; i < kCountries; ++i) countryBoxes_[size_t(i)]->setUserData(userData(i));
    scroll_->setTouchEnabled(true);
    scroll_->setInertiaScrollEnabled(true);
    // The layout's position has to be read here, before onEnter() moves the panel away. Read at a
    // later opening, it would be wherever the last slide left the panel.
    panelHome_ = panel_->getPosition();
    return true;
}

bool LieBiao::post() {
    countryFilter_ = 0;
    countryPanelOpen_ = false;
    help_ = {};
    return true;
}

// Binds with this and the handler, or unbinds by passing null for both, over the same widgets each
// way. A widget added here is thus released on exit without further code. The boxes get two
// listeners: a touch one that only plays the press sound and a check one that changes the filter.
void LieBiao::bindHandlers(bool on) {
    engine::EngineObject* target = on ? this : nullptr;
    auto touch = [&](engine::Widget* widget, engine::TouchHandler handler) {
        widget->addTouchEventListener(target, on ? handler : nullptr);
    };
    touch(exit_, engine::handler(&LieBiao::onExitTouch));
    for (engine::Button* button : {lottery_, soldier_, msg_, country_})
        touch(button, engine::handler(&LieBiao::onButton));
    for (engine::CheckBox* box : qualityBoxes_) {
        touch(box, engine::handler(&LieBiao::onBoxTouch));
        box->addEventListener(target, on ? engine::handler(&LieBiao::onQualityBox) : nullptr);
    }
    for (engine::CheckBox* box : countryBoxes_) {
        touch(box, engine::handler(&LieBiao::onBoxTouch));
        box->addEventListener(target, on ? engine::handler(&LieBiao::onCountryBox) : nullptr);
    }
    scroll_->addEventListener(target, on ? engine::handler(&LieBiao::onScroll) : nullptr);
}

void LieBiao::onEnter() {
    BaseWindow::onEnter();
    for (engine::Button* arrow : {leftPage_, rightPage_}) arrow->setVisible(false);
    panel_->stopAllActions();
    // The panel starts 800 to the left of its home, matching countryPanelOpen_ being false. Its
    // slide is stopped first, since a running one would go on moving it from here.
    panel_->setPosition({panelHome_.x - kPanelAway, panelHome_.y});
    bindHandlers(true);
    split_->setTouchEnabled(false);
    for (int i = 0; i < kCountries; ++i) {
        // Box 0 starts selected and untouchable, the state onCountryBox() gives to whichever box
        // is current. This must agree with the countryFilter_ of 0 set in post(), because that
        // handler finds the box to deselect through the filter value.
        countryBoxes_[size_t(i)]->setSelectedState(i == 0);
        countryBoxes_[size_t(i)]->setTouchEnabled(i != 0);
    }
    qualityFilter_ = 0;
    for (int i = 0; i < kQualities; ++i) qualityBoxes_[size_t(i)]->setSelectedState(i == 0);
    Private::listen(this, heard());
    // Old cards go before the counters restart, so the first new card takes slot 0 and becomes the
    // one that is measured for cardWidth_.
    removeCards();
    placedCount_ = 0;
    loadIndex_ = 0;
    // While this is set, onExit() knows that the spinner opened on the next line still has to be
    // closed by this window. onLoadTick() clears it once it closes the spinner itself.
    loading_ = true;
    open<JiaZai>(false);
    // Removing the tick before adding it leaves one registration even if an earlier one is still
    // there; two would build cards at double pace.
    scheduler()->unschedule(this, engine::handler(&LieBiao::onLoadTick));
    scheduler()->schedule(this, engine::handler(&LieBiao::onLoadTick), kTickSeconds);
}

void LieBiao::onExit() {
    Private::stopListening(this, heard());
    removeCards();
    // The tick must be gone before the window leaves the screen, or it would go on adding cards to
    // a closed list.
    scheduler()->unschedule(this, engine::handler(&LieBiao::onLoadTick));
    if (loading_) {
        // Closed while loading: the spinner it opened goes with it.
        loading_ = false;
        WindowManager* windows = WindowManager::getInstance();
        if (windows->isOpen(WindowId::JiaZai)) windows->close(WindowId::JiaZai);
    }
    bindHandlers(false);
    help_.hide();
    BaseWindow::onExit();
    WindowManager::getInstance()->open(WindowId::MainPanel);
}

// Gives back the reference that onLoadTick() took for each card. Detaching comes first, while that
// reference still keeps the card alive for the call; release() may then be the end of it. Clearing
// the vector afterwards leaves no pointers to freed cards.
void LieBiao::removeCards() {
    for (GeneralCard* card : allCards_) {
        card->removeFromParent();
        card->release();
    }
    allCards_.clear();
    if (scroll_) scroll_->removeAllChildren();
}

GeneralCard* LieBiao::cardOf(game::RecordId id) const {
    for (GeneralCard* card : allCards_)
        if (card->getId() == id) return card;
    return nullptr;
}

bool LieBiao::passes(game::RecordId id) const {
    const GeneralManager::GeneralData* general = generals()->getGeneralData(id);
    // A record that has gone, or one without configuration, passes no filter, not even the
    // unrestricted 0 and 0. Its card is then parked off the field by place().
    if (!general || !general->config) return false;
    return (qualityFilter_ == 0 || general->config->quality == qualityFilter_) &&
           (countryFilter_ == 0 || general->config->country == countryFilter_);
}

void LieBiao::place(GeneralCard* card) {
    // A rejected card returns before the counter moves, so it leaves no gap: the next card that
    // passes takes the slot. It stays a child of the scroll view and in allCards_, ready for the
    // next filter change.
    if (!passes(card->getId())) {
        card->setTouchEnabled(false);
        card->setPosition(kHidden);
        return;
    }
    const int slot = placedCount_++;
    // The integer division puts slots in pairs, one column for each pair, and x is the card's
    // centre. With a width of 180 and the gap of 20, slots 0 and 1 stand at x 90, slots 2 and 3 at
    // 290, slots 4 and 5 at 490.
    const float x = static_cast<float>(cardWidth_) / 2 +
                    static_cast<float>((cardWidth_ + kCardGap) * (slot / 2));
    card->setPosition({x, slot % 2 == 0 ? Y_TOP : Y_BOTTOM});
    card->setVisible(true);
    card->setTouchEnabled(true);
}

void LieBiao::fitInner() {
    // Rounds up so that a last column holding one card counts in full: 5 placed cards need 3
    // columns, which at a width of 180 makes 600. With no card placed the width is 0. The height
    // is kept as it was.
    const int columns = (placedCount_ + 1) / 2;
    const float height = scroll_->getInnerContainerSize().height;
    scroll_->setInnerContainerSize({static_cast<float>(columns * (cardWidth_ + kCardGap)), height});
}

void LieBiao::onLoadTick(float) {
    // The list is fetched and its size read at each tick, so generals added during loading are
    // still reached. An empty list skips the building block and finishes at the first tick.
    const std::vector<GeneralManager::GeneralData*>& list = generals()->getGeneralDataList();
    if (loadIndex_ < list.size()) {
        const GeneralManager::GeneralData* general = list[loadIndex_];
        if (!general->config) {
            ++loadIndex_;  // no configuration, no card
        } else if (GeneralCard* card = GeneralCard::create()) {
            ++loadIndex_;
            // This reference belongs to allCards_. It is given back in removeCards() or, for a
            // single general, in onGeneralDelete(); any other path that drops a card from the
            // vector must release it as well.
            card->retain();
            card->setScale(kCardScale);
            card->updateInfo(general->id, false, true);
            card->setNew(general->isNew);
            card->setTouchEnabled(true);
            card->addTouchEventListener(this, engine::handler(&LieBiao::onCardTouch));
            scroll_->addChild(card);
            allCards_.push_back(card);
            // The first card sets the width for the whole field, and it must do so before place()
            // and fitInner() use it. A content width of 200 at scale 0.9 gives 180; a fraction is
            // cut off.
            if (allCards_.size() == 1)
                cardWidth_ = static_cast<int>(card->getContentSize().width * kCardScale);
            place(card);
            fitInner();
        }
        // A card that could not be made is tried again on the next tick.
        if (loadIndex_ < list.size()) return;
    }
    // Reached in the same tick that handled the last general, so no extra tick passes before the
    // spinner closes.
    loading_ = false;
    scheduler()->unschedule(this, engine::handler(&LieBiao::onLoadTick));
    WindowManager* windows = WindowManager::getInstance();
    if (windows->isOpen(WindowId::JiaZai)) windows->close(WindowId::JiaZai);
}

void LieBiao::updateCardPos() {
    // Without this reset the cards would continue after the slots of the previous pass and leave
    // the start of the field empty.
    placedCount_ = 0;
    for (GeneralCard* card : allCards_) place(card);
    fitInner();
}

// ---- touches ----

void LieBiao::onExitTouch(engine::EngineObject*, engine::TouchEventType kind) {
    // Acts on the press itself, so lifting the finger elsewhere does not cancel leaving.
    if (kind != engine::TouchEventType::Began) return;
    sound(controls::kPressSound);
    guide(kGuideExit);
    // Leaving opens the main panel.
    close();
}

void LieBiao::onButton(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    if (sender == lottery_) {
        guide(kGuideLottery);
        close();
        WindowManager::getInstance()->open(WindowId::ChouJiang);
    } else if (sender == soldier_) {
        controls::toast(assert::LangHelper::getInstance()->getString("FunctionUnable"));
    } else if (sender == msg_) {
        help_.toggle(kHelpKey, this, engine::handler(&LieBiao::hideHelp));
    } else if (sender == country_) {
        panel_->stopAllActions();
        // Opening goes to the stored home, closing goes 750 left of where the panel is now. With a
        // home x of 100 the panel enters at -700, opens to 100 and closes to -650, from where the
        // next opening again ends at 100.
        const engine::Point to =
            countryPanelOpen_
                ? engine::Point{panel_->getPositionX() - kPanelBack, panel_->getPositionY()}
                : panelHome_;
        countryPanelOpen_ = !countryPanelOpen_;
        panel_->runAction(engine::MoveTo::create(kPanelSeconds, to));
    }
}

void LieBiao::hideHelp() { help_.hide(); }

void LieBiao::onCardTouch(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (kind == engine::TouchEventType::Began) sound(controls::kPressSound);
    if (kind != engine::TouchEventType::Ended) return;
    auto* card = dynamic_cast<GeneralCard*>(sender);
    // The record is looked up again because the card holds only an id, and the general may have
    // left the manager since the card was filled.
    if (!card || !generals()->getGeneralData(card->getId())) return;
    const game::RecordId id = card->getId();
    // Holds the card until the method ends. Opening a window or changing the manager's state could
    // lead to handlers that drop cards from the list, and setNew() below still needs this one.
    const engine::Retained<GeneralCard> held(card);
    guide(kGuideCard);
    WindowManager::getInstance()->open<game::RecordId>(WindowId::XinXi, id);
    generals()->setCardNewState(id, false);
    card->setNew(false);
}

void LieBiao::onBoxTouch(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind == engine::TouchEventType::Began) sound(controls::kPressSound);
}

void LieBiao::onQualityBox(engine::EngineObject* sender, engine::CheckEvent) {
    const int value = userValue(sender);
    // Tapping a box toggles it, so all are written again to leave exactly the tapped one selected.
    // This runs before the early return, because a tap on the current box would otherwise leave
    // none selected.
    for (int i = 0; i < kQualities; ++i) qualityBoxes_[size_t(i)]->setSelectedState(i == value);
    // The selected box keeps its filter.
    if (value == qualityFilter_) return;
    qualityFilter_ = value;
    updateCardPos();
}

void LieBiao::onCountryBox(engine::EngineObject* sender, engine::CheckEvent) {
    const int value = userValue(sender);
    // The value indexes countryBoxes_ below, so anything outside 0 to 4 has to stop here.
    if (value < 0 || value >= kCountries) return;
    if (value == countryFilter_) {
        countryBoxes_[size_t(value)]->setSelectedState(true);
        return;
    }
    // The old filter still names the old box, so it must be used before countryFilter_ changes.
    // That box becomes touchable again and the new one stops being so, which keeps the current
    // country from being tapped off.
    engine::CheckBox* previous = countryBoxes_[size_t(countryFilter_)];
    previous->setSelectedState(false);
    previous->setTouchEnabled(true);
    countryBoxes_[size_t(value)]->setSelectedState(true);
    countryBoxes_[size_t(value)]->setTouchEnabled(false);
    countryFilter_ = value;
    updateCardPos();
}

void LieBiao::onScroll(engine::EngineObject*, engine::ScrollEvent event) {
    switch (event) {
        case engine::ScrollEvent::ToLeft:
        case engine::ScrollEvent::ToRight:
        case engine::ScrollEvent::Stopped:
            leftPage_->setVisible(false);
            rightPage_->setVisible(false);
            return;
        case engine::ScrollEvent::Scrolling:
            // A negative x means the content has moved left from its start. Both arrows appear
            // together, and testing one of them is enough to avoid setting them again at every
            // scroll step.
            if (!leftPage_->isVisible() && scroll_->getInnerContainer()->getPositionX() < 0) {
                leftPage_->setVisible(true);
                rightPage_->setVisible(true);
            }
            return;
        default: return;
    }
}

// ---- events ----

void LieBiao::onGeneralDelete(engine::EngineObject* message) {
    // The cards to drop are found by asking the manager for each id, not from the message, so
    // several generals lost in one event are handled in one pass. The iterator moves on only for
    // kept cards, since erase() already returns the next position.
    for (auto it = allCards_.begin(); it != allCards_.end();) {
        GeneralCard* card = *it;
        if (generals()->getGeneralData(card->getId())) {
            ++it;
            continue;
        }
        card->removeFromParent();
        card->release();
        it = allCards_.erase(it);
    }
    // The manager's list lost the eaten generals too.
    if (loading_) loadIndex_ = std::min(loadIndex_, generals()->getGeneralDataList().size());
    // The same message may carry the id of a general that is still there, whose card is then
    // refilled. The dead cards are out of allCards_ by now, so cardOf() cannot return one of them.
    // The re-placing that follows closes the gaps they left.
    onGeneralUp(message);
    updateCardPos();
}

void LieBiao::onGeneralUp(engine::EngineObject* message) {
    const game::RecordId id = postedId(message);
    // Only the contents change; the card keeps its slot, and the filters are not applied again.
    if (GeneralCard* card = id ? cardOf(id) : nullptr) card->updateInfo(id, false, true);
}

void LieBiao::onWindowClosed(engine::EngineObject* window) {
    auto* closed = dynamic_cast<Private::BaseWindow*>(window);
    // When the information window closes, the guide is told that this list is the open window
    // again. Other windows closing are ignored.
    if (closed && closed->getTag() == toInt(WindowId::XinXi))
        game::guide::GuideManager::getInstance()->onWindowOpen(this);
}

}  // namespace ui::window::jiangjun
