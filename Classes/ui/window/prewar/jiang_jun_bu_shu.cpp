/*
 * Lets the player put generals into the three slots of a plan and reports the choice to the opener
 * on leaving. Posting fills the slots from the plan; entering hooks the touches, takes hold of the
 * opener and starts a timer that builds the cards one by one; exiting undoes this and hands over
 * the ids. In between, each touch that changes the choice updates the slots, saves the plan,
 * places the cards again and recomputes the totals. The chosen ids and the slot cards are parallel
 * arrays and must change together.
 */
#include "ui/window/prewar/jiang_jun_bu_shu.h"

#include <array>
#include <iterator>
#include <string>

#include "assert/lang_helper.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/general/general_manager.h"
#include "game/guide/guide_manager.h"
#include "game/plan/plan.h"
#include "game/plan/plan_manager.h"
#include "game/root/game.h"
#include "ui/controls/feedback.h"
#include "ui/controls/general_mini_card.h"
#include "ui/widget_binder.h"
#include "ui/window_manager.h"

namespace ui::window::prewar {

namespace {

using controls::GeneralMiniCard;
using game::general::GeneralManager;

// Slot i sits at (kSlotX - kSlotStep * i, kSlotY) inside "img_chooseBg".
constexpr float kSlotX = 520;
// Slots run from right to left: slot 0 at x = 520, slot 1 at 350, slot 2 at 180.
constexpr float kSlotStep = 170;
constexpr float kSlotY = 70;
constexpr int kSlotZ = 20;
constexpr int kThirdSlot = 2;
// The property panel's pictures and their PropTypeCode icons.
struct PropIcon {
    const char* image;
    int code;
};
// The order matters: init picks the parents of the value texts by index, 0 for attack up to 4 for
// attack speed.
constexpr PropIcon kPropIcons[] = {
    {"img_atk", 0}, {"img_def", 1}, {"img_hp", 2}, {"img_moveSpeed", 3}, {"img_atkSpeed", 9}};
// Property types asked of the general manager in updateProps.
constexpr int kAttack = 0, kDefence = 1, kHitPoints = 2;

GeneralManager* generals() { return GeneralManager::getInstance(); }
game::plan::PlanManager* plans() { return game::plan::PlanManager::getInstance(); }
game::guide::GuideManager* guide() { return game::guide::GuideManager::getInstance(); }
engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }
std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }

}  // namespace

JiangJunBuShu* JiangJunBuShu::create() { return Private::createWindow<JiangJunBuShu>(); }

// Covers a window destroyed while its timer still runs; the scheduler would otherwise call into a
// dead object.
JiangJunBuShu::~JiangJunBuShu() {
    scheduler()->unschedule(this, engine::handler(&JiangJunBuShu::onLoadTick));
}

bool JiangJunBuShu::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    scroll_ = bind.need<engine::ScrollView>("scroll_list");
    left_ = bind.need<engine::ImageView>("img_left");
    right_ = bind.need<engine::ImageView>("img_right");
    ok_ = bind.need<engine::Button>("btn_ok");
    auto* title = bind.need<engine::ImageView>("img_title");
    std::array<engine::ImageView*, std::size(kPropIcons)> icons{};
    for (size_t k = 0; k < icons.size(); ++k)
        icons[k] = bind.need<engine::ImageView>(kPropIcons[k].image, title);
    power_ = bind.need<engine::Text>("txt_power", bind.need<engine::ImageView>("img_power", title));
    attack_ = bind.need<engine::Text>("txt_attack", icons[0]);
    defence_ = bind.need<engine::Text>("txt_def", icons[1]);
    hp_ = bind.need<engine::Text>("txt_hp", icons[2]);
    // The two speed texts are not kept, but looking them up makes a layout without them fail the
    // check below.
    bind.need<engine::Text>("txt_moveSpeed", icons[3]);
    bind.need<engine::Text>("txt_atkSpeed", icons[4]);
    chooseBg_ = bind.need<engine::ImageView>("img_chooseBg");
    vipLock_ = bind.need<engine::Widget>("vip_lock", chooseBg_);
    bar_.bind(bind);
    // Nothing found above may be used before this check; from here on each widget pointer is
    // valid.
    if (!bind.ok()) return false;
    for (size_t k = 0; k < icons.size(); ++k)
        icons[k]->loadTexture("ui/icon/affectProIcon/" + std::to_string(kPropIcons[k].code) +
                              ".png");
    for (int i = 0; i < kSlots; ++i) {
        GeneralMiniCard* slot = GeneralMiniCard::create();
        if (!slot) return false;
        slot->setPosition({kSlotX - kSlotStep * static_cast<float>(i), kSlotY});
        slot->setTag(i);
        chooseBg_->addChild(slot, kSlotZ);
        slots_[static_cast<size_t>(i)] = slot;
    }
    list_.bind(scroll_);
    left_->setVisible(false);
    right_->setVisible(false);
    return true;
}

// The opener is only noted here and not held until onEnter. The plan id must be stored before
// updateUnlockState, which reads the plan by it.
bool JiangJunBuShu::post(int planId, engine::EngineObject* target, engine::IdListHandler callback) {
    planId_ = planId;
    opener_ = target;
    openerHandler_ = callback;
    countryFilter_ = 0;
    bar_.closeAtOnce(this, engine::handler(&JiangJunBuShu::onOpenCountry));
    updateUnlockState();
    return true;
}

// Rebuilds the choice from scratch: every slot is emptied, those beyond the unlocked count are
// locked, then the plan's generals are chosen in order. Without a plan the slots stay empty.
void JiangJunBuShu::updateUnlockState() {
    const int unlocked = game::Game::getInstance()->getGeneralUnlock();
    GeneralMiniCard* third = slots_[kThirdSlot];
    if (!Private::thirdSlotShown()) {
        third->setVisible(false);
        third->setTouchEnabled(false);
    } else {
        third->setTouchEnabled(true);
        third->setVisible(true);
        vipLock_->setVisible(false);
    }
    for (size_t i = 0; i < slots_.size(); ++i) {
        emptySlot(i);
        // The card takes a slot number counted from 1: with two slots unlocked, index 2 is locked
        // as slot 3.
        if (static_cast<int>(i) >= unlocked) slots_[i]->setLock(static_cast<int>(i) + 1);
    }
    const game::plan::Plan* plan = plans()->getPlan(planId_, true);
    if (!plan) return;
    // A copy: choosing reads the plan's list afresh only through the manager.
    const std::vector<game::RecordId> ids = plan->generals;
    // Ids that are 0 or no longer in the roster are refused and leave no gap: a plan of 7, 0, 9
    // fills the first two slots with 7 and 9.
    for (game::RecordId id : ids) chooseCard(id);
}

void JiangJunBuShu::onEnter() {
    BaseWindow::onEnter();
    scroll_->addEventListener(this, engine::handler(&JiangJunBuShu::scrollHandle));
    ok_->addTouchEventListener(this, engine::handler(&JiangJunBuShu::touchBtnEvent));
    for (GeneralMiniCard* slot : slots_) {
        slot->setTouchEnabled(true);
        slot->addTouchEventListener(this, engine::handler(&JiangJunBuShu::touchChoice));
    }
    bar_.hookBoxes(this, engine::handler(&JiangJunBuShu::onBtnCountry));
    // The post filled the slots without summing them, so the totals are brought up to date here.
    updateProps();
    // From here the held callback owns the duty to answer; the raw pointers are cleared so that
    // they can't outlive the opener.
    callback_.set(opener_, openerHandler_);
    opener_ = nullptr;
    openerHandler_ = nullptr;
    loading_ = true;
    // Removing an earlier timer first keeps a repeated entry from running two.
    scheduler()->unschedule(this, engine::handler(&JiangJunBuShu::onLoadTick));
    scheduler()->schedule(this, engine::handler(&JiangJunBuShu::onLoadTick),
                          Private::GeneralCardList::kTickSeconds);
}

void JiangJunBuShu::onExit() {
    scheduler()->unschedule(this, engine::handler(&JiangJunBuShu::onLoadTick));
    loading_ = false;
    scroll_->addEventListener(nullptr, nullptr);
    ok_->addTouchEventListener(nullptr, nullptr);
    // Taken before the loop below, which sets the chosen ids to 0.
    const std::vector<game::RecordId> ids = Private::filledSlots(chosen_);
    for (size_t i = 0; i < slots_.size(); ++i) {
        emptySlot(i);
        slots_[i]->addTouchEventListener(nullptr, nullptr);
    }
    bar_.unhook();
    // The opener is called when the touches are unhooked and the slots already empty, so it must
    // use the ids it is given and not ask the window for them.
    callback_.take(std::vector<unsigned long>(ids.begin(), ids.end()));
    list_.clear();
    BaseWindow::onExit();
}

// Each tick adds one card and places the list again, so cards appear in their filtered positions
// while loading goes on. The first tick that finds nothing to add ends the timer.
void JiangJunBuShu::onLoadTick(float) {
    if (list_.addNext(this, engine::handler(&JiangJunBuShu::touchCard))) {
        updatePos(countryFilter_);
        return;
    }
    loading_ = false;
    scheduler()->unschedule(this, engine::handler(&JiangJunBuShu::onLoadTick));
}

void JiangJunBuShu::updatePos(int filter) {
    if (filter >= 0) countryFilter_ = filter;
    // The list asks back through isChosen, so it sees the choice as it is now; callers must change
    // the slots before they call this.
    list_.place(countryFilter_, true, [this](game::RecordId id) { return isChosen(id); });
}

// Sums over the chosen generals, skipping empty slots and ids without a record. A general without
// a config still counts towards the power.
void JiangJunBuShu::updateProps() {
    int attack = 0, defence = 0, hp = 0, power = 0;
    for (game::RecordId id : chosen_) {
        const GeneralManager::GeneralData* general = id ? generals()->getGeneralData(id) : nullptr;
        if (!general) continue;
        if (general->config) {
            auto prop = [&](int type) {
                return generals()->getGeneralProperty(type, general->generalId, general->level,
                                                      general->stage, general->config);
            };
            // The fraction is cut after each general, not once at the end: two generals with 10.6
            // each give 10, then 20, and not 21.
            attack = static_cast<int>(static_cast<float>(attack) + prop(kAttack));
            defence = static_cast<int>(static_cast<float>(defence) + prop(kDefence));
            hp = static_cast<int>(static_cast<float>(hp) + prop(kHitPoints));
        }
        power += generals()->getGeneralPower(general);
    }
    power_->setText(std::to_string(power));
    attack_->setText("+" + std::to_string(attack));
    defence_->setText("+" + std::to_string(defence));
    hp_->setText("+" + std::to_string(hp));
}

// Puts the general into the first free unlocked slot. False means a zero or unknown id, or no free
// slot. It neither looks for duplicates nor saves or refreshes anything; that is left to the
// callers.
bool JiangJunBuShu::chooseCard(game::RecordId generalId) {
    if (!generalId || !generals()->getGeneralData(generalId)) return false;
    const int unlocked = game::Game::getInstance()->getGeneralUnlock();
    for (size_t i = 0; i < slots_.size() && static_cast<int>(i) < unlocked; ++i) {
        if (chosen_[i]) continue;
        chosen_[i] = generalId;
        slots_[i]->updateInfo(generalId, false);
        return true;
    }
    return false;
}

void JiangJunBuShu::unChooseCard(GeneralMiniCard* slot) {
    const int at = slotIndex(slot);
    if (at < 0) return;
    emptySlot(static_cast<size_t>(at));
    // Closes the gap by taking out each later general and choosing it again, which lands it in the
    // first free slot. Removing 5 from 5, 7, 9 gives 7, 0, 9 after the first step and 7, 9, 0
    // after the second. Each slot must be emptied before chooseCard, or the general would stand in
    // two.
    for (size_t i = static_cast<size_t>(at) + 1; i < slots_.size(); ++i) {
        const game::RecordId moved = chosen_[i];
        emptySlot(i);
        if (moved) chooseCard(moved);
    }
    updatePos(countryFilter_);
    updateProps();
    savePlan();
}

void JiangJunBuShu::savePlan() { Private::saveChosen(planId_, true, chosen_); }

// Id 0 marks an empty slot and so never counts as chosen.
bool JiangJunBuShu::isChosen(game::RecordId id) const {
    for (game::RecordId chosen : chosen_)
        if (chosen && chosen == id) return true;
    return false;
}

// Gives -1 for a card that is not one of the slots, and for null, since init fills every entry.
int JiangJunBuShu::slotIndex(const GeneralMiniCard* slot) const {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i] == slot) return static_cast<int>(i);
    return -1;
}

// The one place that clears a slot, so the id and its card can't disagree.
void JiangJunBuShu::emptySlot(size_t i) {
    chosen_[i] = 0;
    slots_[i]->reset();
}

// ---- touches ----

void JiangJunBuShu::touchCard(engine::EngineObject* sender, engine::TouchEventType kind) {
    const GeneralManager::GeneralData* general = Private::touchedGeneral(sender, kind);
    if (!general) return;
    const int unlocked = game::Game::getInstance()->getGeneralUnlock();
    std::vector<game::RecordId> open;
    // Only unlocked slots are compared. They are copied from index 0 without gaps, so an index
    // into this list is also one into the slots.
    for (size_t i = 0; i < slots_.size() && static_cast<int>(i) < unlocked; ++i)
        open.push_back(chosen_[i]);
    int slot = -1;
    switch (Private::chosenAs(general, open, slot)) {
        // Touching a chosen card takes it out again; unChooseCard saves and refreshes by itself,
        // hence the direct return.
        case Private::ChosenAs::Itself: unChooseCard(slots_[static_cast<size_t>(slot)]); return;
        case Private::ChosenAs::SameKind: controls::toast(text("General_Same")); return;
        case Private::ChosenAs::Free: break;
    }
    if (!chooseCard(general->id)) {
        controls::toast(text("PlanGeneral_Limit"));
        return;
    }
    // Reached only when a general was added. The choice is saved before the cards and totals are
    // redrawn, and the tutorial hears of it last.
    savePlan();
    updatePos(countryFilter_);
    updateProps();
    guide()->onWindowBtn(getTag(), kGuideChosen);
    guide()->onWindowOpen(this);
}

// A filled slot gives up its general, an empty locked one starts the unlocking, and an empty
// unlocked one does nothing.
void JiangJunBuShu::touchChoice(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    // A sender of another type becomes null here, which slotIndex turns into -1.
    auto* slot = dynamic_cast<GeneralMiniCard*>(sender);
    const int at = slotIndex(slot);
    if (at < 0) return;
    if (chosen_[static_cast<size_t>(at)]) {
        unChooseCard(slot);
        return;
    }
    // The card's handler expects a touch kind; this touch is already complete, so it is passed on
    // as ended.
    if (at >= game::Game::getInstance()->getGeneralUnlock())
        slot->onBtnUnlock(sender, engine::TouchEventType::Ended);
}

void JiangJunBuShu::touchBtnEvent(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind, controls::kCloseSound)) return;
    guide()->onWindowBtn(getTag(), kGuideOk);
    // Closing may drop the last other reference to the window while this method is still running,
    // so it is kept alive to the end of the scope.
    const engine::Retained<JiangJunBuShu> hold(this);
    close();
    WindowManager* windows = WindowManager::getInstance();
    // The tutorial moves on to the battle preparation only if that window is still open after the
    // close.
    if (windows->isOpen(WindowId::ZhanQian))
        guide()->onWindowOpen(windows->getWindow(WindowId::ZhanQian));
}

// The side arrows show only while the list moves. Scrolling events repeat, so the visibility test
// skips all but the first.
void JiangJunBuShu::scrollHandle(engine::EngineObject*, engine::ScrollEvent event) {
    if (event == engine::ScrollEvent::Scrolling && !left_->isVisible()) {
        left_->setVisible(true);
        right_->setVisible(true);
    } else if (event == engine::ScrollEvent::Stopped) {
        left_->setVisible(false);
        right_->setVisible(false);
    }
}

void JiangJunBuShu::onOpenCountry(engine::EngineObject* sender, engine::TouchEventType kind) {
    bar_.touchButton(sender, kind);
}

void JiangJunBuShu::onBtnCountry(engine::EngineObject* sender, engine::CheckEvent) {
    // A negative value means the touch picks no filter, and the list is left as it is.
    const int value = bar_.press(sender, countryFilter_);
    if (value >= 0) updatePos(value);
}

}  // namespace ui::window::prewar
