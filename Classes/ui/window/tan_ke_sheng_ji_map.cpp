/*
 * Draws the map page: the tank's picture, names and level, and a grid showing which cells it
 * affects and by how much. The constructor binds fixed widgets, and redraw() fills them from the
 * tank record and its config. The grid's icons and labels are made anew on each redraw by
 * updateGridAffect(), which hands each matching entry to addGridAffectImg().
 */
#include "ui/window/tan_ke_sheng_ji_map.h"

#include <cstdio>
#include <string>

#include "assert/lang_helper.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/tank/tank_manager.h"
#include "ui/widget_binder.h"
#include "ui/window/tan_ke_sheng_ji.h"
#include "utils/config/army_tables.h"

namespace ui::window {

namespace {

constexpr engine::Color3 kGreen{0, 255, 0};

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

// The number label takes either class of label the layout gives it.
void setNumber(engine::Widget* label, int value) {
    // A null label fails both casts, so nothing is written.
    if (auto* plain = dynamic_cast<engine::Text*>(label))
        plain->setText(std::to_string(value));
    else if (auto* bitmap = dynamic_cast<engine::BitmapText*>(label))
        bitmap->setText(std::to_string(value));
}

}  // namespace

TanKeShengJiMap::TanKeShengJiMap(engine::Layout* root, TanKeShengJi* owner)
    : TankPage(root, owner) {
    Private::WidgetBinder bind(root, TanKeShengJi::FILE_NAME);
    panel_ = bind.need<engine::Widget>(PANEL);
    engine::Widget* map = bind.need<engine::Widget>("img_map", panel_);
    tankIcon_ = bind.need<engine::ImageView>("img_tankIcon", map);
    for (int i = 0; i < kCells; ++i) {
        const std::string name = "grid_" + std::to_string(i);
        // Cell names count from 0, so the index in cells_ is the same number that TankAffect::cell
        // carries.
        cells_[i] = bind.need<engine::Widget>(name.c_str(), map);
    }
    engine::Widget* message = bind.need<engine::Widget>("img_msgBg", panel_);
    describe_ = bind.need<engine::Text>("txt_describe", message);
    level_ = bind.need<engine::Widget>("txt_level_num", message);
    picture_ = bind.need<engine::ImageView>("img_tank", message);
    name_ = bind.need<engine::Text>("txt_tankName", picture_);
    nameUp_ = bind.need<engine::Text>("txt_tankNameUp", message);
    built_ = bind.ok();
}

void TanKeShengJiMap::redraw() {
    // Declared out here because shownTank() may return a pointer to it for a tank the player does
    // not own; it must live as long as tank is used.
    battlefield::TankData unowned;
    const battlefield::TankData* tank = shownTank(unowned, false);
    if (!tank) return;
    const TankConfig& config = *tank->config;
    picture_->loadTexture(config.icon);
    describe_->setText(text(config.column58));
    name_->setText(text(config.name));
    nameUp_->setText(text(config.name));
    setNumber(level_, tank->level);
    // planImage is stored without its extension, unlike icon, which loads as it stands.
    tankIcon_->loadTexture(config.planImage + ".png");
    updateGridAffect(&config);
}

void TanKeShengJiMap::updateGridAffect(const TankConfig* config) {
    if (!config) return;
    for (int i = 0; i < kCells; ++i) {
        // Clearing first keeps icons from piling up over redraws, and leaves a cell empty when no
        // entry names it.
        cells_[i]->removeAllChildren();
        for (const TankAffect& affect : config->gridAffects)
            if (affect.cell == i) addGridAffectImg(i, affect.affects);
    }
}

// Draws one icon with its number for each value that is not zero. With values 5, 0 and 10 the
// total is 2, so 5 goes to +kPairOffset and 10 to -kPairOffset.
void TanKeShengJiMap::addGridAffectImg(int cell, const std::vector<ProTypeValue>& values) {
    if (cell < 0 || cell >= kCells || values.empty()) return;
    // Counted ahead of the drawing because the first icon's place already depends on whether a
    // second follows.
    int drawnTotal = 0;
    for (const ProTypeValue& value : values) drawnTotal += value.value != 0;
    // Counts the icons drawn, not the values passed, so a skipped zero does not shift the pair.
    int k = 0;
    for (const ProTypeValue& value : values) {
        if (value.value == 0) continue;
        char name[64];
        std::snprintf(name, sizeof name, ICON, value.type);
        engine::ImageView* icon = engine::ImageView::create(name);
        char number[32];
        std::snprintf(number, sizeof number, "%g", static_cast<double>(value.value));
        engine::Text* label = engine::Text::create();
        label->setFontSize(kLabelFontSize);
        label->setText(number);
        label->setColor(kGreen);
        engine::Point at{0, 0};
        // Only a pair is moved apart; any other count stays at the cell's origin.
        if (drawnTotal == 2) at.x = k == 0 ? kPairOffset : -kPairOffset;
        icon->setPosition(at);
        // The label is a child of the cell, not of the icon, so the pair's shift has to be added
        // to its position as well.
        label->setPosition(engine::Point{at.x + kLabelOffset, at.y + kLabelOffset});
        cells_[cell]->addChild(icon);
        cells_[cell]->addChild(label);
        ++k;
    }
}

}  // namespace ui::window
