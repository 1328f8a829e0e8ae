// ui::window::TanKeShengJiMsg: the property panel of the tank upgrade screen
// ("img_tankMsgBg"), shown with the level page: thirteen battle properties
// of the shown tank, each with the bonus its components and the rest add
// (shown only above 0). A tank not owned is drawn at level 1 with its slots
// locked. A tank without configuration, or fewer property values than the
// table has codes, leaves the labels as they were.
#pragma once

#include <array>

#include "ui/window/tan_ke_sheng_ji_page.h"

namespace engine {
class ImageView;
class Text;
}  // namespace engine

namespace ui::window {

class TanKeShengJiMsg : public Private::TankPage {
public:
    static constexpr const char* PANEL = "img_tankMsgBg";
    static constexpr const char* ICON = "ui/icon/affectProIcon/%d.png";
    static constexpr int kRows = 13;

    TanKeShengJiMsg(engine::Layout* root, TanKeShengJi* owner);

private:
    struct Row {
        engine::Text* value = nullptr;
        engine::Text* add = nullptr;
        engine::Text* addNum = nullptr;
    };
    void redraw() override;

    std::array<Row, kRows> rows_{};
};

}  // namespace ui::window
