// The two tooltips of an enemy's details, shared by the mission panel and the
// conquest wheel: an enemy general's ("bg_general": "bg" with "border" and
// "icon", "txt_name", "txt_des") and a drop's ("bg_tool": "bg" that takes an
// item icon named "icon_item", "txt_name", "txt_des", "num"). A tooltip grows
// in at its point while its slot is held and hides on release.
//
//   Private::EnemyTips tips;
//   if (!tips.bind(bind, panel)) return false;      // in init
//   tips.showTool(tool, point);  tips.hideTool();   // on a slot's touch
#pragma once

#include "engine/base/geometry.h"

struct GeneralConfig;
struct SkillConfig;
struct ToolConfig;

namespace engine {
class ImageView;
class Text;
class Widget;
}  // namespace engine
namespace ui::controls {
class ToolItemIcon;
}

namespace ui::window::Private {

class WidgetBinder;

class EnemyTips {
public:
    // Looks both tooltips up under the parent and puts the item icon in;
    // false when one is missing.
    bool bind(WidgetBinder& bind, engine::Widget* parent);
    // The general's quality border, picture, name and skill text at the level.
    void showGeneral(const GeneralConfig& general, SkillConfig* skill, int level, engine::Point at);
    void showTool(const ToolConfig& tool, engine::Point at);
    void hideGeneral();
    void hideTool();
    engine::Widget* general() const { return general_; }
    engine::Widget* tool() const { return tool_; }

private:
    static void grow(engine::Widget* tip, engine::Point at);
    static void hide(engine::Widget* tip);

    engine::Widget* general_ = nullptr;  // in the owner's tree
    engine::ImageView* generalBorder_ = nullptr;
    engine::ImageView* generalIcon_ = nullptr;
    engine::Text* generalName_ = nullptr;
    engine::Text* generalText_ = nullptr;
    engine::Widget* tool_ = nullptr;
    controls::ToolItemIcon* toolIcon_ = nullptr;
    engine::Text* toolName_ = nullptr;
    engine::Text* toolText_ = nullptr;
    engine::Text* toolPrice_ = nullptr;
};

}  // namespace ui::window::Private
