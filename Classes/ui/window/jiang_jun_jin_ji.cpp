/*
 * Fills three rows with a general's stage bonuses and supplies the cost lookup and the upgrade
 * request for its base class, which declares these steps as virtual. The widgets found once in
 * init are kept in rows_ and recoloured by drawParts whenever it is called with a general.
 */
#include "ui/window/jiang_jun_jin_ji.h"

#include <string>

#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/general/general_manager.h"
#include "ui/widget_binder.h"
#include "ui/window/jiangjun/general_figures.h"
#include "utils/config/general_tables.h"

namespace ui::window {

namespace {

using game::general::GeneralManager;

}  // namespace

JiangJunJinJi* JiangJunJinJi::create() { return Private::createWindow<JiangJunJinJi>(); }

bool JiangJunJinJi::init(engine::Layout* layout) {
    if (!initStep(layout, FILE_NAME)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    for (int k = 1; k <= kStageRows; ++k) {
        Row& row = rows_[size_t(k - 1)];
        row.star = bind.need<engine::Widget>(("img_star_" + std::to_string(k)).c_str(), upBg_);
        row.text = bind.need<engine::Text>("txt", row.star);
        row.ok = bind.need<engine::Widget>("ok", row.star);
    }
    return bind.ok();
}

// The stage doubles as a zero-based index: stage 0 pays upgradeCosts[0]. With three entries, stage
// 3 gives null, as does a negative stage.
const UpCostCardData* JiangJunJinJi::costEntry(const General& general) const {
    const std::vector<UpCostCardData>& costs = general.config->upgradeCosts;
    if (general.stage < 0 || static_cast<size_t>(general.stage) >= costs.size()) return nullptr;
    return &costs[size_t(general.stage)];
}

int JiangJunJinJi::request(General& general, std::vector<game::RecordId>& eaten) const {
    return GeneralManager::getInstance()->upgradeGeneralStage(&general, eaten);
}

void JiangJunJinJi::drawParts(const General& general) {
    for (int k = 1; k <= kStageRows; ++k) {
        Row& row = rows_[size_t(k - 1)];
        row.text->setText(jiangjun::stageBonusText(*general.config, k));
        // Rows count from 1, so stage 2 marks rows 1 and 2 as reached and leaves row 3 grey.
        const bool reached = k <= general.stage;
        row.star->setColor(reached ? engine::Color3{255, 255, 255} : kNotReached);
        row.text->setColor(reached ? kReached : kNotReached);
        row.ok->setVisible(reached);
        if (reached) jiangjun::placeAfter(row.text, row.ok, kOkGap);
    }
}

}  // namespace ui::window
