/*
 * Shared working parts for choosing a plan's generals. GeneralCardList makes cards in roster order
 * and lays out those that pass a country filter, and CountryBar turns a pressed box into the
 * number of that filter. The free functions take a touched card to its general, tell how that
 * general stands among the chosen ids and store the final choice. Cards hold only record ids, so
 * each step asks GeneralManager for the record afresh and copes with one that is gone.
 */
#include "ui/window/general_choice.h"

#include <cstdint>
#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "game/plan/plan_manager.h"
#include "game/role/role_manager.h"
#include "ui/controls/feedback.h"
#include "ui/controls/general_card.h"
#include "ui/widget_binder.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/config/general_tables.h"
#include "utils/string_helpers.h"

namespace ui::window::Private {

namespace {

using controls::GeneralCard;
using game::general::GeneralManager;

GeneralManager* generals() { return GeneralManager::getInstance(); }

// Packs a small number into the user data pointer, and userValue unpacks it. A null pointer reads
// back as 0, while a sender that is no node gives -1.
void* userData(int value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }
int userValue(engine::EngineObject* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    return node ? static_cast<int>(reinterpret_cast<intptr_t>(node->getUserData())) : -1;
}

}  // namespace

// ---- the card list ----

void GeneralCardList::bind(engine::ScrollView* scroll) {
    scroll_ = scroll;
    scroll_->setTouchEnabled(true);
    scroll_->setInertiaScrollEnabled(true);
}

bool GeneralCardList::addNext(engine::EngineObject* target, engine::TouchHandler onTouch) {
    const std::vector<GeneralManager::GeneralData*>& roster = generals()->getGeneralDataList();
    // The number of cards made is also the roster index of the next one. With three generals the
    // first three successful calls return true and the fourth returns false.
    if (cards_.size() >= roster.size()) return false;
    GeneralCard* card = GeneralCard::create();
    // A card that could not be made is tried again on the next tick.
    if (!card) return true;
    // The list's own reference, given back in clear(); it keeps the pointer in cards_ valid even
    // if the card leaves the scroll view.
    card->retain();
    card->updateInfo(roster[cards_.size()]->id, false, true);
    card->setVisible(true);
    card->setTouchEnabled(true);
    card->addTouchEventListener(target, onTouch);
    scroll_->addChild(card);
    cards_.push_back(card);
    return true;
}

void GeneralCardList::place(int country, bool rescale,
                            const std::function<bool(game::RecordId)>& chosen) {
    // The first card supplies the size used for all of them, so there must be one.
    if (cards_.empty()) return;
    if (rescale)
        for (GeneralCard* card : cards_) card->setScale(1.0f);
    const engine::Size first = cards_.front()->getContentSize();
    const int w = static_cast<int>(first.width);
    const int h = static_cast<int>(first.height);
    int shown = 0;
    for (GeneralCard* card : cards_) {
        const GeneralManager::GeneralData* general = generals()->getGeneralData(card->getId());
        // A card whose general has no record or no configuration is parked even under filter 0.
        const bool passes =
            general && general->config && (country == 0 || general->config->country == country);
        if (!passes) {
            // Parked cards stay children of the scroll view, so a later filter can bring them back
            // without rebuilding.
            card->setPosition(kParked);
            card->setTouchEnabled(false);
            continue;
        }
        // Only shown cards advance the count, so no holes appear. With a card 150 wide the step is
        // 180 and the centres fall at 75, 255 and 435.
        card->setPosition(
            {static_cast<float>((w + kCardGap) * shown + w / 2), static_cast<float>(h / 2)});
        card->setVisible(true);
        card->setTouchEnabled(true);
        card->setInPlanSignAlways(chosen(card->getId()));
        ++shown;
    }
    // Covers the shown cards, each with its gap: three cards 150 wide give 540, and none give 0.
    scroll_->setInnerContainerSize(
        {static_cast<float>(shown * (w + kCardGap)), scroll_->getContentSize().height});
}

// The list's reference is released last, so the card stays alive while it is unhooked and removed.
// Afterwards addNext() starts again from the first general.
void GeneralCardList::clear() {
    for (GeneralCard* card : cards_) {
        card->addTouchEventListener(nullptr, nullptr);
        card->removeFromParent();
        card->release();
    }
    cards_.clear();
}

// ---- the country bar ----

void CountryBar::bind(WidgetBinder& bind) {
    button_ = bind.need<engine::Button>("btn_country");
    panel_ = bind.need<engine::Widget>("layer_btn");
    for (int i = 0; i < kBoxes; ++i)
        boxes_[static_cast<size_t>(i)] =
            bind.need<engine::CheckBox>(("cbk_" + std::to_string(i)).c_str(), panel_);
    if (!bind.ok()) return;
    // The index stored here is what press() reads back as the country.
    for (int i = 0; i < kBoxes; ++i) boxes_[static_cast<size_t>(i)]->setUserData(userData(i));
    // Taken while the panel is still at its layout place; the closed position and the opening
    // slide are both worked out from it.
    home_ = panel_->getPosition();
}

void CountryBar::closeAtOnce(engine::EngineObject* target, engine::TouchHandler onButton) {
    open_ = false;
    panel_->stopAllActions();
    // Measured from home_, not from where the panel is now, so repeated calls end at the same
    // spot: a home x of 100 gives -700.
    panel_->setPosition({home_.x - kAway, home_.y});
    button_->addTouchEventListener(target, onButton);
}

void CountryBar::touchButton(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    panel_->stopAllActions();
    // Chosen before open_ flips, since it depends on the old state. Opening aims at home_ itself,
    // so the panel lands on its layout place wherever the slide began.
    const engine::Point to =
        open_ ? engine::Point{panel_->getPositionX() - kAway, panel_->getPositionY()} : home_;
    open_ = !open_;
    panel_->runAction(engine::MoveTo::create(kSlideSeconds, to));
}

void CountryBar::hookBoxes(engine::EngineObject* target, engine::CheckHandler onBox) {
    for (engine::CheckBox* box : boxes_) {
        box->addEventListener(target, onBox);
        box->setSelectedState(false);
        box->setTouchEnabled(true);
    }
    // Box 0 stands for all countries, so the caller's current filter has to be 0 at this point for
    // press() to agree with the boxes.
    boxes_[0]->setSelectedState(true);
    boxes_[0]->setTouchEnabled(false);
}

void CountryBar::unhook() {
    button_->addTouchEventListener(nullptr, nullptr);
    for (engine::CheckBox* box : boxes_) box->addEventListener(nullptr, nullptr);
}

int CountryBar::press(engine::EngineObject* sender, int current) {
    assert::SoundEngine::getInstance()->playByFunctionId(controls::kPressSound);
    const int value = userValue(sender);
    // Also turns away the -1 of a sender that is no node.
    if (value < 0 || value >= kBoxes || value == current) return -1;
    // Locked so that a second tap cannot unselect the active filter. Going from 0 to 3 locks box
    // 3, clears and frees box 0 and returns 3.
    boxes_[static_cast<size_t>(value)]->setTouchEnabled(false);
    // A current value outside the boxes means there is no old box to free.
    if (current >= 0 && current < kBoxes) {
        engine::CheckBox* old = boxes_[static_cast<size_t>(current)];
        old->setSelectedState(false);
        old->setTouchEnabled(true);
    }
    return value;
}

// ---- refusals ----

const GeneralManager::GeneralData* touchedGeneral(engine::EngineObject* sender,
                                                  engine::TouchEventType kind) {
    if (kind == engine::TouchEventType::Began)
        assert::SoundEngine::getInstance()->playByFunctionId(controls::kPressSound);
    if (kind != engine::TouchEventType::Ended) return nullptr;
    auto* card = dynamic_cast<GeneralCard*>(sender);
    const GeneralManager::GeneralData* general =
        card ? generals()->getGeneralData(card->getId()) : nullptr;
    // Reached only on release, so a refused general toasts once per touch.
    return general && mayGoToBattle(general) ? general : nullptr;
}

bool mayGoToBattle(const GeneralManager::GeneralData* general) {
    if (!general) return false;
    if (generals()->isGeneralCanGo(general)) return true;
    const TankConfig* tank =
        general->config ? utils::ConfigManager::getInstance()->getTankCfg(general->config->needTank)
                        : nullptr;
    if (tank) {
        assert::LangHelper* lang = assert::LangHelper::getInstance();
        std::string text = lang->getString("TankNeedUnlock");
        // The underscore in the message is the place for the tank's name, which is itself a
        // language key and is translated first.
        StringReplace(text, "_", lang->getString(tank->name.c_str()));
        controls::toast(text);
    }
    return false;
}

// The general must not be null. The first matching slot wins: with ids 0, 12, 15 and general 15, a
// 12 of the same generalId gives SameKind at slot 1, before 15 itself is reached.
ChosenAs chosenAs(const GeneralManager::GeneralData* general,
                  const std::vector<game::RecordId>& chosen, int& slot) {
    for (size_t i = 0; i < chosen.size(); ++i) {
        if (chosen[i] == 0) continue;
        slot = static_cast<int>(i);
        if (chosen[i] == general->id) return ChosenAs::Itself;
        const GeneralManager::GeneralData* other = generals()->getGeneralData(chosen[i]);
        if (other && other->generalId == general->generalId) return ChosenAs::SameKind;
    }
    slot = -1;
    return ChosenAs::Free;
}

bool thirdSlotShown() {
    const game::role::RoleManager::VipData* vip =
        game::role::RoleManager::getInstance()->getVipDataPtr();
    const int level = vip && vip->vip ? vip->vip->level : 0;
    return level >= utils::ConfigManager::getInstance()->getInteger("ShowThirdGeneral");
}

// Slot positions are not kept: 7, 0, 9 becomes 7, 9.
std::vector<game::RecordId> filledSlots(std::span<const game::RecordId> chosen) {
    std::vector<game::RecordId> ids;
    for (game::RecordId id : chosen)
        if (id) ids.push_back(id);
    return ids;
}

void saveChosen(int planId, bool isPve, std::span<const game::RecordId> chosen) {
    game::plan::PlanManager* plans = game::plan::PlanManager::getInstance();
    // Must come before the next call, which is given only the plan's id and kind and so relies on
    // the generals already being stored.
    plans->savePlanGeneral(planId, filledSlots(chosen), isPve);
    plans->savePlanToDataBase(planId, isPve);
}

}  // namespace ui::window::Private
