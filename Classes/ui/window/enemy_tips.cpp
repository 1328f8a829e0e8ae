/*
 * Fills and animates two tooltips that live in another window's widget tree. bind must succeed
 * before any other call, because the show and hide methods use the stored widgets unchecked. Each
 * show method sets the content first and then hands its tooltip to the shared grow; the two
 * tooltips are independent, so showing one does not hide the other.
 */
#include "ui/window/enemy_tips.h"

#include <string>

#include "assert/lang_helper.h"
#include "engine/core/action.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/bag/bag_manager.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/widget_binder.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/config/general_tables.h"

namespace ui::window::Private {
namespace {

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

}  // namespace

// Both tooltips contain a "bg", "txt_name" and "txt_des", so each is looked up under its own
// parent. The item icon is created only after every lookup has succeeded. Visibility is left as it
// was.
bool EnemyTips::bind(WidgetBinder& bind, engine::Widget* parent) {
    general_ = bind.need<engine::Widget>("bg_general", parent);
    engine::Widget* generalFrame = bind.need<engine::Widget>("bg", general_);
    generalBorder_ = bind.need<engine::ImageView>("border", generalFrame);
    generalIcon_ = bind.need<engine::ImageView>("icon", generalFrame);
    generalName_ = bind.need<engine::Text>("txt_name", general_);
    generalText_ = bind.need<engine::Text>("txt_des", general_);
    tool_ = bind.need<engine::Widget>("bg_tool", parent);
    engine::Widget* toolFrame = bind.need<engine::Widget>("bg", tool_);
    toolName_ = bind.need<engine::Text>("txt_name", tool_);
    toolText_ = bind.need<engine::Text>("txt_des", tool_);
    toolPrice_ = bind.need<engine::Text>("num", tool_);
    if (!bind.ok()) return false;
    toolIcon_ = controls::ToolItemIcon::create();
    if (!toolIcon_) return false;
    toolIcon_->setName("icon_item");
    toolFrame->addChild(toolIcon_);
    return true;
}

void EnemyTips::showGeneral(const GeneralConfig& general, SkillConfig* skill, int level,
                            engine::Point at) {
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    // The quality number selects the border picture: quality 3 loads
    // "ui/common/mini_borderWar_3.png".
    generalBorder_->loadTexture(
        "ui/common/mini_borderWar_" + std::to_string(general.quality) + ".png",
        engine::TextureType::Frame);
    generalIcon_->loadTexture(general.miniImage);
    generalName_->setText(text(general.name));
    // Two overloads are chained: the inner call takes the skill and level, and its result is what
    // the outer one turns into the shown text.
    generalText_->setText(config->getSkillDescribe(config->getSkillDescribe(skill, level)));
    grow(general_, at);
}

void EnemyTips::showTool(const ToolConfig& tool, engine::Point at) {
    // The one icon is reused for every tool, so it is reset before the next tool's data goes in.
    toolIcon_->reset();
    toolIcon_->updateInfo(const_cast<ToolConfig*>(&tool), 0, false, false);
    toolName_->setText(text(tool.name));
    toolText_->setText(game::bag::BagManager::getInstance()->getToolDescribe(&tool));
    toolPrice_->setText(std::to_string(tool.sellPrice));
    grow(tool_, at);
}

void EnemyTips::hideGeneral() { hide(general_); }
void EnemyTips::hideTool() { hide(tool_); }

void EnemyTips::grow(engine::Widget* tip, engine::Point at) {
    // A tooltip shown again while still growing restarts cleanly: the old action is dropped, then
    // the scale goes from 0.1 to 1 in 0.1 s at the new point.
    tip->stopAllActions();
    tip->setPosition(at);
    tip->setScale(0.1f);
    tip->setVisible(true);
    tip->runAction(engine::ScaleTo::create(0.1f, 1.0f));
}

void EnemyTips::hide(engine::Widget* tip) {
    tip->stopAllActions();
    tip->setVisible(false);
}

}  // namespace ui::window::Private
