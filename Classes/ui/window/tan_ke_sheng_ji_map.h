// ui::window::TanKeShengJiMap: page 3 of the tank upgrade screen
// ("panel_map"): the tank's picture, name, description, level (1 for a tank
// not owned) and top view, and on a grid of eight cells the property bonuses
// the tank gives the cells around it in a battle plan. Each redraw empties
// every cell before drawing the entries that name it. A tank without
// configuration leaves the page as it was.
#pragma once

#include <array>
#include <vector>

#include "ui/window/tan_ke_sheng_ji_page.h"

struct ProTypeValue;
struct TankConfig;

namespace engine {
class ImageView;
class Text;
}  // namespace engine

namespace ui::window {

class TanKeShengJiMap : public Private::TankPage {
public:
    static constexpr const char* PANEL = "panel_map";
    static constexpr const char* ICON = "ui/icon/affectProIcon/%d.png";
    static constexpr int kCells = 8;
    static constexpr float kLabelFontSize = 24.0f;
    // Two values sit side by side this far from the cell's centre; a label
    // sits this far up and right of its icon.
    static constexpr float kPairOffset = 35.0f;
    static constexpr float kLabelOffset = 10.0f;

    TanKeShengJiMap(engine::Layout* root, TanKeShengJi* owner);

    void updateGridAffect(const TankConfig* config);
    void addGridAffectImg(int cell, const std::vector<ProTypeValue>& values);

private:
    void redraw() override;

    engine::ImageView* tankIcon_ = nullptr;
    std::array<engine::Widget*, kCells> cells_{};
    engine::Text* describe_ = nullptr;
    engine::Widget* level_ = nullptr;
    engine::ImageView* picture_ = nullptr;
    engine::Text* name_ = nullptr;
    engine::Text* nameUp_ = nullptr;
};

}  // namespace ui::window
