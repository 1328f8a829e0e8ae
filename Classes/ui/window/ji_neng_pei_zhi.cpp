/*
 * Edits the generals of one stored plan through slot buttons and a list of general cards. post
 * copies the plan into chosen_, draws the slots and starts a timer that adds the cards one by one.
 * A card or slot touch that changes chosen_ then runs updateSkills, updateCardPos and savePlan in
 * that order, so the cards and the saved plan both see the list after its gaps are closed. onExit
 * stops the timer before it clears the cards and slots.
 */
#include "ui/window/ji_neng_pei_zhi.h"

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
#include "game/plan/plan.h"
#include "game/plan/plan_manager.h"
#include "game/root/game.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/widget_binder.h"
#include "utils/config/general_tables.h"
#include "utils/config/unit_tables.h"

namespace ui::window {

namespace {

using game::general::GeneralManager;

// Counted from zero, so this is the button btn_jineng3.
constexpr int kThirdSlot = 2;

GeneralManager* generals() { return GeneralManager::getInstance(); }
engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }
std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }
// Read afresh at each use, so a changed unlock count takes effect at the next redraw or touch.
int unlockedSlots() { return game::Game::getInstance()->getGeneralUnlock(); }

}  // namespace

JiNengPeiZhi* JiNengPeiZhi::create() { return Private::createWindow<JiNengPeiZhi>(); }

// Covers a window destroyed without onExit, which would otherwise leave the scheduler ticking on a
// dead object.
JiNengPeiZhi::~JiNengPeiZhi() { stopLoading(); }

bool JiNengPeiZhi::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    exit_ = bind.need<engine::Button>("btn_exit");
    scroll_ = bind.need<engine::ScrollView>("scroll_list");
    prev_ = bind.need<engine::Button>("btn_page_prev");
    next_ = bind.need<engine::Button>("btn_page_next");
    for (size_t k = 0; k < slots_.size(); ++k) {
        Slot& slot = slots_[k];
        // Widget names count from 1 and slots_ from 0: slots_[0] is btn_jineng1. The icon, name
        // and lock are looked up under their own button, because each slot uses the same three
        // names.
        slot.button = bind.need<engine::Button>(("btn_jineng" + std::to_string(k + 1)).c_str());
        slot.icon = bind.need<engine::ImageView>("img_icon", slot.button);
        slot.name = bind.need<engine::BitmapText>("font_name", slot.button);
        slot.lock = bind.need<engine::ImageView>("img_lock", slot.button);
    }
    bar_.bind(bind);
    auto* describe = bind.need<engine::Text>("txt_des", bind.need<engine::Widget>("img_describe"));
    arrows_ = bind.need<engine::Widget>("img_arrows2");
    vipLock_ = bind.need<engine::Widget>("vip_lock");
    // The widgets bound above are used only after this check, since a missing one fails the whole
    // init.
    if (!bind.ok()) return false;
    describe->setText(text("Pvp_lineup_describe"));
    list_.bind(scroll_);
    return true;
}

bool JiNengPeiZhi::post() {
    prev_->setVisible(false);
    next_->setVisible(false);
    countryFilter_ = 0;
    bar_.closeAtOnce(this, engine::handler(&JiNengPeiZhi::onOpenCountry));
    engine::Button* third = slots_[kThirdSlot].button;
    if (!Private::thirdSlotShown()) {
        third->setVisible(false);
        third->setTouchEnabled(false);
        arrows_->setVisible(false);
    } else {
        third->setTouchEnabled(true);
        third->setVisible(true);
        vipLock_->setVisible(false);
        arrows_->setVisible(true);
    }
    // Empties every slot before the plan is read, so nothing from an earlier open survives where
    // the plan has no general.
    for (size_t k = 0; k < slots_.size(); ++k) {
        Slot& slot = slots_[k];
        slot.icon->setVisible(false);
        slot.name->setVisible(false);
        slot.lock->setVisible(false);
        slot.button->setColor(controls::kWhite);
        slot.button->setTouchEnabled(false);
        chosen_[k] = 0;
    }
    const int unlocked = unlockedSlots();
    if (const game::plan::Plan* plan =
            game::plan::PlanManager::getInstance()->getPlan(kPlanId, false)) {
        // Each general keeps its plan position here, and is dropped if its record is gone or its
        // slot is locked. With three slots unlocked, a plan of A, a missing general and C gives A,
        // 0, C; with two unlocked it gives A, 0, 0.
        for (size_t j = 0; j < plan->generals.size() && j < slots_.size(); ++j)
            if (generals()->getGeneralData(plan->generals[j]) && static_cast<int>(j) < unlocked)
                chosen_[j] = plan->generals[j];
    }
    // Closes such gaps, turning A, 0, C into A, C, 0. This is not saved by itself; the stored plan
    // changes only with the next touch that saves.
    updateSkills();
    // Every opening builds its cards afresh.
    list_.clear();
    loading_ = true;
    // Taken off first so that opening again before the last load has finished cannot leave two
    // ticks running.
    scheduler()->unschedule(this, engine::handler(&JiNengPeiZhi::onLoadTick));
    scheduler()->schedule(this, engine::handler(&JiNengPeiZhi::onLoadTick),
                          Private::GeneralCardList::kTickSeconds);
    return true;
}

void JiNengPeiZhi::onEnter() {
    BaseWindow::onEnter();
    exit_->addTouchEventListener(this, engine::handler(&JiNengPeiZhi::onTouchButton));
    for (Slot& slot : slots_)
        slot.button->addTouchEventListener(this, engine::handler(&JiNengPeiZhi::onTouchButton));
    scroll_->addEventListener(this, engine::handler(&JiNengPeiZhi::onViewScroll));
    bar_.hookBoxes(this, engine::handler(&JiNengPeiZhi::onBtnCountry));
}

void JiNengPeiZhi::onExit() {
    // Comes before list_.clear() so that no later tick adds cards to the emptied list. Clearing
    // chosen_ below loses nothing, as each change was saved when it was made.
    stopLoading();
    exit_->addTouchEventListener(nullptr, nullptr);
    scroll_->addEventListener(nullptr, nullptr);
    list_.clear();
    for (size_t k = 0; k < slots_.size(); ++k) {
        chosen_[k] = 0;
        slots_[k].button->addTouchEventListener(nullptr, nullptr);
    }
    bar_.unhook();
    BaseWindow::onExit();
}

// Runs at the end of loading, on exit and on destruction, so it must tolerate having no tick
// scheduled.
void JiNengPeiZhi::stopLoading() {
    loading_ = false;
    scheduler()->unschedule(this, engine::handler(&JiNengPeiZhi::onLoadTick));
}

void JiNengPeiZhi::onLoadTick(float) {
    if (list_.addNext(this, engine::handler(&JiNengPeiZhi::onTouchCard))) {
        // The whole list is placed again after each new card, with the current filter, so a
        // country picked during loading also holds for cards that arrive later.
        updateCardPos(countryFilter_);
        return;
    }
    stopLoading();
}

void JiNengPeiZhi::updateCardPos(int filter) {
    if (filter >= 0) countryFilter_ = filter;
    // The list asks isChosen about its generals, so chosen_ has to be up to date before this call.
    list_.place(countryFilter_, false, [this](game::RecordId id) { return isChosen(id); });
}

void JiNengPeiZhi::updateSkills() {
    // A separate copy, taken before the loop starts overwriting chosen_. With 0, B, C and three
    // unlocked slots it holds B, C: slot 0 takes B, slot 1 takes C and slot 2 is emptied.
    const std::vector<game::RecordId> packed = Private::filledSlots(chosen_);
    const int unlocked = unlockedSlots();
    for (size_t k = 0; k < slots_.size(); ++k) {
        Slot& slot = slots_[k];
        slot.button->setColor(controls::kWhite);
        const GeneralManager::GeneralData* general =
            k < packed.size() ? generals()->getGeneralData(packed[k]) : nullptr;
        if (general && static_cast<int>(k) < unlocked) {
            chosen_[k] = general->id;
            slot.button->setTouchEnabled(true);
            slot.lock->setVisible(false);
            // A general moved up without a skill must not show the icon of
            // the one that stood there.
            slot.icon->setVisible(false);
            if (general->config) {
                slot.name->setText(text(general->config->name.c_str()));
                slot.name->setVisible(true);
                if (const SkillConfig* skill = general->config->skill) {
                    slot.icon->loadTexture(skill->releaseIcon);
                    slot.icon->setVisible(true);
                }
            }
            continue;
        }
        chosen_[k] = 0;
        slot.button->setTouchEnabled(false);
        slot.icon->setVisible(false);
        slot.name->setVisible(false);
        // An empty slot and a locked one are both cleared above; only the locked one is greyed and
        // shows its lock.
        if (static_cast<int>(k) >= unlocked) {
            slot.button->setColor(controls::kPressedGrey);
            slot.lock->setVisible(true);
        }
    }
}

// Empties the slot and lets updateSkills move the later generals up: touching the first of A, B, C
// gives 0, B, C and then B, C, 0, which is what gets saved. A null button or one that is no slot
// is ignored.
void JiNengPeiZhi::unChoose(engine::Button* button) {
    const int at = slotIndex(button);
    if (at < 0) return;
    Slot& slot = slots_[static_cast<size_t>(at)];
    if (chosen_[static_cast<size_t>(at)]) {
        chosen_[static_cast<size_t>(at)] = 0;
        slot.icon->setVisible(false);
        slot.name->setVisible(false);
    }
    updateSkills();
    updateCardPos(countryFilter_);
    savePlan();
}

void JiNengPeiZhi::savePlan() { Private::saveChosen(kPlanId, false, chosen_); }

bool JiNengPeiZhi::isChosen(game::RecordId id) const {
    for (game::RecordId chosen : chosen_)
        if (chosen && chosen == id) return true;
    return false;
}

int JiNengPeiZhi::slotIndex(const engine::Widget* button) const {
    for (size_t k = 0; k < slots_.size(); ++k)
        if (slots_[k].button == button) return static_cast<int>(k);
    return -1;
}

// ---- touches ----

void JiNengPeiZhi::onTouchButton(engine::EngineObject* sender, engine::TouchEventType kind) {
    const bool isExit = sender == exit_;
    if (!controls::pressFeedback(sender, kind,
                                 isExit ? controls::kCloseSound : controls::kPressSound))
        return;
    if (isExit) {
        close();
        return;
    }
    // A sender that is not a button casts to null, for which unChoose finds no slot.
    unChoose(dynamic_cast<engine::Button*>(sender));
}

void JiNengPeiZhi::onTouchCard(engine::EngineObject* sender, engine::TouchEventType kind) {
    const GeneralManager::GeneralData* general = Private::touchedGeneral(sender, kind);
    if (!general) return;
    int same = -1;
    switch (Private::chosenAs(general, {chosen_.begin(), chosen_.end()}, same)) {
        // For this answer, same holds the slot index of the general, so touching a chosen card
        // acts like touching its slot.
        case Private::ChosenAs::Itself: unChoose(slots_[static_cast<size_t>(same)].button); return;
        case Private::ChosenAs::SameKind: controls::toast(text("General_Same")); return;
        case Private::ChosenAs::Free: break;
    }
    const int unlocked = unlockedSlots();
    // Takes the first empty slot below the unlocked count. With two unlocked and A, 0, 0 chosen, B
    // goes into slot 1; a further general finds no room and falls through to the message.
    for (size_t k = 0; k < slots_.size() && static_cast<int>(k) < unlocked; ++k) {
        if (chosen_[k]) continue;
        chosen_[k] = general->id;
        updateSkills();
        updateCardPos(countryFilter_);
        savePlan();
        return;
    }
    // Every unlocked slot is taken: said as the deployment window says it.
    controls::toast(text("PlanGeneral_Limit"));
}

void JiNengPeiZhi::onViewScroll(engine::EngineObject*, engine::ScrollEvent event) {
    // The page arrows are visible only while the list is moving; post hides them at the start.
    if (event == engine::ScrollEvent::Scrolling) {
        prev_->setVisible(true);
        next_->setVisible(true);
    } else if (event == engine::ScrollEvent::Stopped) {
        prev_->setVisible(false);
        next_->setVisible(false);
    }
}

void JiNengPeiZhi::onOpenCountry(engine::EngineObject* sender, engine::TouchEventType kind) {
    bar_.touchButton(sender, kind);
}

void JiNengPeiZhi::onBtnCountry(engine::EngineObject* sender, engine::CheckEvent) {
    const int value = bar_.press(sender, countryFilter_);
    // A negative value means no new filter, so the cards stay as they are.
    if (value >= 0) updateCardPos(value);
}

}  // namespace ui::window
