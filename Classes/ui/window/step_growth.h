// StepGrowth: the twin windows that buy one step of a general (the stage
// advance 68 and the skill upgrade 69) with a configured number of suitable
// generals and an amount of money: one entry of the general's cost list.
//
// A step without its cost entry shows as unavailable: grey, untouchable
// upgrade button, no card taken, no request made. Picking stops at the
// entry's count of cards ("General_UpStage_Full"); a success shows the
// banner and closes, and leaving reports it (GeneralGrowth).
#pragma once

#include <vector>

#include "ui/window/general_growth.h"

struct UpCostCardData;

namespace ui::window::Private {

class StepGrowth : public GeneralGrowth {
public:
    int getSelectedCount() const { return static_cast<int>(selectedIds_.size()); }
    // The cost entry of the shown general's next step, or null.
    const UpCostCardData* currentEntry() const;

protected:
    struct Texts {
        const char* done;     // the banner of a success
        const char* maximum;  // the toast at the highest step
    };

    bool initStep(engine::Layout* layout, const char* file);

    // The cost entry of the general's next step, or null when the list has none.
    virtual const UpCostCardData* costEntry(const General& general) const = 0;
    virtual int request(General& general, std::vector<game::RecordId>& eaten) const = 0;
    virtual Texts texts() const = 0;
    // The window's own rows.
    virtual void drawParts(const General& general) = 0;

private:
    std::vector<game::RecordId> candidates(const General& general) const override;
    void refresh(const General& general) override;
    void onUpgrade() override;
    void onCard(controls::GeneralCard* card) override;
    void showCount();
};

}  // namespace ui::window::Private
