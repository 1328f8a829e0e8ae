/*
 * Handles picking the generals to spend and buying one step of a general with them. Everything
 * shown or allowed hangs on the cost entry the derived window returns: refresh draws it, onCard
 * limits the picks by it and onUpgrade sends the request. A null entry switches all three off. The
 * picks live in selectedIds_, which the count on screen and the request both read.
 */
#include "ui/window/step_growth.h"

#include <string>

#include "assert/sound_engine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/general/general_manager.h"
#include "ui/controls/feedback.h"
#include "ui/controls/general_card.h"
#include "ui/controls/resource_looks.h"
#include "ui/typed_open.h"
#include "ui/window/succeed_alert.h"
#include "utils/config/general_tables.h"

namespace ui::window::Private {

namespace {

using game::general::GeneralManager;

}  // namespace

bool StepGrowth::initStep(engine::Layout* layout, const char* file) {
    return initGrowth(layout, file, "btn_up_stage");
}

// Null in two cases, no general shown or no entry for its next step; callers treat both alike.
const UpCostCardData* StepGrowth::currentEntry() const {
    const General* g = general();
    return g ? costEntry(*g) : nullptr;
}

// The manager filters by the general's quality, level, stage and kind. Its own id goes along as
// the last argument.
std::vector<game::RecordId> StepGrowth::candidates(const General& general) const {
    std::vector<game::RecordId> ids;
    for (const General* other : GeneralManager::getInstance()->getGeneralDataListUpStage(
             general.config->quality, general.level, general.stage, general.generalId, general.id))
        ids.push_back(other->id);
    return ids;
}

// Without an entry the price and the needed count read 0, and the money type shown before is left
// as it was.
void StepGrowth::refresh(const General& general) {
    const UpCostCardData* entry = costEntry(general);
    up_->setTouchEnabled(entry != nullptr);
    up_->setColor(entry ? controls::kWhite : controls::kPressedGrey);
    if (entry) showMoney(entry->moneyType);
    num_->setText(std::to_string(entry ? entry->price : 0));
    needNum_->setText(std::to_string(entry ? entry->cardCount : 0));
    showCount();
    drawParts(general);
}

void StepGrowth::showCount() { haveNum_->setText(std::to_string(getSelectedCount())); }

void StepGrowth::onCard(controls::GeneralCard* card) {
    assert::SoundEngine::getInstance()->playByFunctionId(controls::kPressSound);
    const UpCostCardData* entry = currentEntry();
    if (!entry) return;
    // A picked card can be put back even at the limit. With a cardCount of 3, the third pick is
    // taken and a fourth tap only brings the toast.
    if (card->isTopSelected())
        select(card, false);
    else if (getSelectedCount() < entry->cardCount)
        select(card, true);
    else
        toast("General_UpStage_Full");
    showCount();
}

// Sends the step and turns the manager's code into a toast or the closing of the window. Each
// failure leaves the window open, so the player can change the picks and try again.
void StepGrowth::onUpgrade() {
    guide(kGuideUp);
    General* g = general();
    const UpCostCardData* entry = currentEntry();
    if (!g || !entry) return;
    // Read before the request, which gets the general by non-const reference and may change it.
    // The toast below then names the level this step asked for.
    const int needLevel = entry->needLevel;
    // A copy, because request takes the list by non-const reference, while selectedIds_ must still
    // match the cards on screen after a failure.
    std::vector<game::RecordId> eaten = selectedIds_;
    switch (request(*g, eaten)) {
        case GeneralManager::UPGRADE_DONE:
            ui::window::open<SucceedAlert>(text(texts().done).c_str());
            // Set before close(), since leaving the window is what reports the upgrade.
            upgraded_ = true;
            close();
            return;
        case GeneralManager::UPGRADE_MONEY_SHORT: toast("Source_Not_Enouth"); return;
        case GeneralManager::UPGRADE_BAD_CONSUMED: toast("General_UpStage_CardNotEnough"); return;
        case GeneralManager::UPGRADE_LEVEL_LOW:
            controls::toastWith("General_NeedLevel", needLevel);
            return;
        case GeneralManager::UPGRADE_AT_MAXIMUM: toast(texts().maximum); return;
        default: toast("DataError"); return;
    }
}

}  // namespace ui::window::Private
