/*
 * Supplies shared, stateless pieces for mission windows, the largest being placeRewardIcons, which
 * rebuilds a row of reward icons. It has fillIcon dress each new icon and takes the returned scale
 * as the verdict: 0 means the reward could not be shown, so the icon is either blanked or left
 * out.
 */
#include "ui/window/mission_screens.h"

#include <algorithm>

#include "assert/lang_helper.h"
#include "engine/core/action.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
#include "game/guide/guide_manager.h"
#include "net/protocol/codes.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"

namespace ui::window::Private {

namespace {

using net::protocol::game::BagTypeCode;
using net::protocol::game::MissionRewardType;

constexpr float kIconScale = 0.75f;
constexpr float kGeneralScale = 0.6f;
constexpr float kIconStep = 90;

// Fills one icon for a reward; its scale, or 0 for a reward of no kind.
float fillIcon(controls::ToolItemIcon* icon, const IdValue& reward) {
    // reward.value changes its meaning with the kind: an amount for coins, cash and experience,
    // but the key of a config row for a tool.
    switch (MissionRewardType(reward.id).code()) {
        case MissionRewardType::COIN:
            icon->updateInfoWithProp(BagTypeCode::COIN, reward.value, false);
            return kIconScale;
        case MissionRewardType::CASH:
            icon->updateInfoWithProp(BagTypeCode::CASH, reward.value, false);
            return kIconScale;
        case MissionRewardType::EXP:
            icon->updateInfoWithProp(BagTypeCode::EXP, reward.value, false);
            return kIconScale;
        case MissionRewardType::TOOL: {
            ToolConfig* tool = utils::ConfigManager::getInstance()->getToolCfg(reward.value);
            if (tool == nullptr) return 0;
            icon->updateInfo(tool, 0, false, false);
            return tool->type == BagTypeCode::GENERAL ? kGeneralScale : kIconScale;
        }
        case MissionRewardType::GENERAL:
            icon->updateInfoWithGeneral(reward.value);
            return kGeneralScale;
        case MissionRewardType::TANK: icon->updateInfoWithTank(reward.value); return kIconScale;
        default: return 0;
    }
}

}  // namespace

std::string missionText(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

void showBadge(engine::Widget* badge, engine::Text* number, int count) {
    // At 0 or below the old number stays in the hidden label.
    badge->setVisible(count > 0);
    if (count > 0) number->setText(std::to_string(count));
}

engine::Action* missionPopIn() {
    return engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.05f),
                                    engine::ScaleTo::create(0.12f, 0.97f),
                                    engine::ScaleTo::create(0.1f, 1.0f));
}

void placeRewardIcons(engine::Widget* holder, const std::vector<IdValue>& rewards, int most,
                      MissingTool missing) {
    holder->removeAllChildren();
    // A negative `most` makes the count negative too, and the loop then adds nothing.
    const int count = std::min(static_cast<int>(rewards.size()), most);
    for (int i = 0; i < count; ++i) {
        controls::ToolItemIcon* icon = controls::ToolItemIcon::create();
        const IdValue& reward = rewards[static_cast<std::size_t>(i)];
        float scale = fillIcon(icon, reward);
        // fillIcon returns a literal 0, so the exact comparison holds. Only a tool gets the blank
        // cell; a reward of no kind is skipped in both modes.
        if (scale == 0 && missing == MissingTool::EmptyCell &&
            MissionRewardType(reward.id) == MissionRewardType::TOOL) {
            icon->reset();
            scale = kIconScale;
        }
        // A skipped reward leaves a gap, since the positions below follow the index and not the
        // number of icons added.
        if (scale == 0) continue;
        icon->setTag(i);
        icon->setScale(scale);
        // Centred on x 0: three rewards land at -90, 0 and 90, two at -45 and 45.
        icon->setPosition(
            {kIconStep * (static_cast<float>(i) - static_cast<float>(count - 1) / 2), 0});
        holder->addChild(icon);
    }
}

void handMainPanelToTutorial() {
    // The main panel is looked up at the moment of the call, so the tutorial gets whatever
    // getWindow returns then.
    WindowManager* windows = WindowManager::getInstance();
    game::guide::GuideManager::getInstance()->onWindowOpen(windows->getWindow(WindowId::MainPanel));
}

}  // namespace ui::window::Private
