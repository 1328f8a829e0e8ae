/*
 * Binds thirteen property rows from one table and fills them from the two vectors the tank manager
 * computes for the shown tank. The constructor finds each row's labels and loads its icon once, so
 * a redraw has just texts and bonus visibility to change. Table, bound rows and icons share one
 * index, while the property code in the table picks the value out of the vectors.
 */
#include "ui/window/tan_ke_sheng_ji_msg.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/tank/tank_manager.h"
#include "ui/widget_binder.h"
#include "ui/window/tan_ke_sheng_ji.h"
#include "utils/config/army_tables.h"

namespace ui::window {

namespace {

// One property row: its widget, its value label, the property code, and how
// the value is written (printf format and the factor applied first).
struct PropertyRow {
    const char* row;
    const char* label;
    int code;
    const char* format;
    float factor;
};

// The factor turns a stored value into the one written: an hp of 1250 times 0.1 reads "125.0", and
// an aim of 0.25 times 100 reads "25.0%". The damage range has factor 1, so its number is written
// unscaled before the percent sign.
constexpr PropertyRow kRowTable[TanKeShengJiMsg::kRows] = {
    {"img_atk", "txt_atk_v", 0, "%.1f", 1.0f},
    {"img_atkSpeed", "txt_atkSpeed_v", 9, "%.1f", 1.0f},
    {"img_hp", "txt_hp_v", 2, "%.1f", 0.1f},
    {"img_def", "txt_def_v", 1, "%.1f", 1.0f},
    {"img_speed", "txt_speed_v", 3, "%.1f", 1.0f},
    {"img_atkRange", "txt_atkRange_v", 4, "%.1f", 1.0f},
    {"img_aim", "txt_aim_v", 8, "%.1f%%", 100.0f},
    {"img_damageRange", "txt_damageRange_v", 14, "%.1f%%", 1.0f},
    {"img_gunSpeed", "txt_gunSpeed_v", 11, "%.1f", 1.0f},
    {"img_critical", "txt_base", 12, "%.1f%%", 100.0f},
    {"img_piercing", "txt_base", 7, "%.1f%%", 100.0f},
    {"img_jump", "txt_base", 13, "%.1f%%", 100.0f},
    {"img_rotationSpeed", "txt_base", 10, "%.1f", 1.0f},
};

// The property vectors' length the panel needs.
constexpr size_t kPropertyCount = 30;

std::string written(const PropertyRow& row, float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, row.format, static_cast<double>(value * row.factor));
    return buffer;
}

}  // namespace

TanKeShengJiMsg::TanKeShengJiMsg(engine::Layout* root, TanKeShengJi* owner)
    : TankPage(root, owner) {
    Private::WidgetBinder bind(root, TanKeShengJi::FILE_NAME);
    panel_ = bind.need<engine::Widget>(PANEL);
    std::array<engine::ImageView*, kRows> icons{};
    for (int i = 0; i < kRows; ++i) {
        // Names such as "txt_base" and "txt_add" repeat between rows, so the labels are looked up
        // under their own row.
        engine::Widget* row = bind.need<engine::Widget>(kRowTable[i].row, panel_);
        rows_[i] = {bind.need<engine::Text>(kRowTable[i].label, row),
                    bind.need<engine::Text>("txt_add", row),
                    bind.need<engine::Text>("txt_addNum", row)};
        icons[i] = bind.need<engine::ImageView>("img_icon", row);
    }
    built_ = bind.ok();
    if (!built_) return;
    for (int i = 0; i < kRows; ++i) {
        char icon[64];
        std::snprintf(icon, sizeof icon, ICON, kRowTable[i].code);
        icons[i]->loadTexture(icon);
    }
}

void TanKeShengJiMsg::redraw() {
    // Declared here because the returned pointer may point at it, so it must live until the redraw
    // ends.
    battlefield::TankData unowned;
    const battlefield::TankData* tank = shownTank(unowned, true);
    if (!tank) return;
    std::vector<float> base;
    std::vector<float> bonus;
    game::tank::TankManager::getInstance()->getTankShowPropsDepart(tank, base, bonus);
    // Checked before the first label changes, so the panel cannot mix values of two tanks. The
    // highest code in the table, 14, lies well inside this length.
    if (base.size() < kPropertyCount || bonus.size() < kPropertyCount) return;
    for (int i = 0; i < kRows; ++i) {
        const PropertyRow& table = kRowTable[i];
        const Row& row = rows_[i];
        row.value->setText(written(table, base[table.code]));
        const float extra = bonus[table.code];
        const bool shown = extra > 0;
        row.add->setVisible(shown);
        row.addNum->setVisible(shown);
        if (shown) row.addNum->setText(written(table, extra));
    }
}

}  // namespace ui::window
