/*
 * Fills in the skill-specific steps of the StepGrowth window: which cost applies, which request is
 * sent and which descriptions are drawn. costEntry decides whether the present level has a cost,
 * and drawParts uses the same answer to choose its texts.
 */
#include "ui/window/ji_neng_sheng_ji.h"

#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/general/general_manager.h"
#include "ui/widget_binder.h"
#include "utils/config/config_manager.h"
#include "utils/config/general_tables.h"
#include "utils/config/unit_tables.h"

namespace ui::window {

namespace {

using game::general::GeneralManager;

std::string describe(SkillConfig* skill, int level) {
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    return config->addLineToDes(config->getSkillDescribe(skill, level));
}

}  // namespace

JiNengShengJi* JiNengShengJi::create() { return Private::createWindow<JiNengShengJi>(); }

bool JiNengShengJi::init(engine::Layout* layout) {
    // Must succeed first, because the bindings below search under upBg_, which this class does not
    // set itself.
    if (!initStep(layout, FILE_NAME)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    now_ = bind.need<engine::Text>("txt_jn_now", upBg_);
    next_ = bind.need<engine::Text>("txt_jn_next", upBg_);
    return bind.ok();
}

const UpCostCardData* JiNengShengJi::costEntry(const General& general) const {
    const std::vector<UpCostCardData>& costs = general.config->upgradeCosts;
    // Level 1 uses entry 0, so five entries serve levels 1 to 5. Level 0 is refused before the
    // subtraction could wrap to a huge index.
    if (!general.config->skill || general.skillLevel < 1 ||
        static_cast<size_t>(general.skillLevel) > costs.size())
        return nullptr;
    return &costs[size_t(general.skillLevel - 1)];
}

int JiNengShengJi::request(General& general, std::vector<game::RecordId>& eaten) const {
    return GeneralManager::getInstance()->upgradeGeneralSkill(&general, eaten);
}

void JiNengShengJi::drawParts(const General& general) {
    SkillConfig* skill = general.config->skill;
    // Without a cost entry the current description stays, but no next level is offered; without a
    // skill both texts are blank.
    if (!skill || !costEntry(general)) {
        now_->setText(skill ? describe(skill, general.skillLevel) : "");
        next_->setText("");
        return;
    }
    now_->setText(describe(skill, general.skillLevel));
    next_->setText(general.skillLevel < skill->maxLevel ? describe(skill, general.skillLevel + 1)
                                                        : "");
}

}  // namespace ui::window
