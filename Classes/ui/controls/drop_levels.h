// DropLevels: the pop-up list of where an item drops: up to four campaign
// stages with their names, energy cost and normal or hard kind, the
// player's current and maximum energy with a button to buy energy, and a
// touch on a stage that jumps to it on the chapter map. Filled once per
// widget (initPopList); reset refreshes the energy numbers.
//
// After the buy-energy button it listens to "Game::ENERGY_UPDATE" on the
// game client's centre and recolours the costs on every change, until it is
// destroyed. Its layout is "ui/DiaoLuoGuanQiaLieBiao.json"; a layout
// without one of its named widgets gives no list.
//
// Engine thread only.
#pragma once

#include "engine/base/handlers.h"
#include "engine/ui/widget.h"

struct ToolConfig;
struct GameConfig;

namespace engine {
class AtlasText;
class Button;
class ImageView;
class Layout;
class ScrollView;
class Text;
}  // namespace engine

namespace ui::controls {

class ToolItemIcon;

class DropLevels : public engine::Widget {
public:
    static constexpr const char* FILE_NAME = "ui/DiaoLuoGuanQiaLieBiao.json";
    static constexpr int kRows = 4;

    // Autoreleased; null when the layout cannot be read or lacks a part.
    static DropLevels* create();
    ~DropLevels() override;
    bool init() override;

    void reset();
    // Fills the icon and the stage rows; only the first call with a tool
    // does anything.
    void initPopList(ToolConfig* tool);

    void onTouchBuyEnergy(engine::EngineObject* sender, engine::TouchEventType kind);
    void selectStage(engine::EngineObject* row, engine::TouchEventType kind);
    void onEnergyUpdate(engine::EngineObject*);
    void move() {}

    engine::Layout* getRoot() const { return root_; }
    ToolItemIcon* getIcon() const { return icon_; }
    // Row 1 to 4 and its parts.
    engine::Widget* getRow(int row) const { return rows_[row - 1].row; }
    engine::Text* getStageName(int row) const { return rows_[row - 1].name; }
    engine::AtlasText* getCost(int row) const { return rows_[row - 1].cost; }
    engine::ImageView* getKindIcon(int row) const { return rows_[row - 1].kind; }
    engine::Widget* getMark() const { return mark_; }

private:
    DropLevels() = default;
    struct Row {
        engine::Widget* row = nullptr;
        engine::Text* name = nullptr;
        engine::AtlasText* cost = nullptr;
        engine::ImageView* kind = nullptr;
    };
    void showEnergy();
    // Each filled row's cost in red when the energy is below it.
    void colourCosts();

    engine::Layout* root_ = nullptr;  // held
    engine::Widget* panel_ = nullptr;
    engine::Widget* iconHolder_ = nullptr;
    ToolItemIcon* icon_ = nullptr;
    engine::ScrollView* list_ = nullptr;
    engine::Widget* mark_ = nullptr;
    engine::AtlasText* energy_ = nullptr;
    engine::AtlasText* maxEnergy_ = nullptr;
    engine::Button* buyEnergy_ = nullptr;
    Row rows_[kRows];
    bool listening_ = false;
};

}  // namespace ui::controls
