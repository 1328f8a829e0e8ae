// ui::window::BeiBao (window 59): the bag. Five tabs (all, general
// fragments, tank fragments, components, consumables) over a grid of item
// cells, a detail panel for the selected cell, and the sell (60) and
// combine (63) dialogs opened from it.
//
//   ui::WindowManager::getInstance()->open(ui::WindowId::BeiBao);
//
// Every entry reloads the grid from the bag manager behind the busy spinner,
// one bag kind or one entry per 0.01 s tick over the kinds 0 to 16, so that
// a full bag never stalls a frame. A tool is cut into stacks of the
// manager's stack size; an uninstalled component is one cell. Cells of
// other tabs are parked off the grid. The window keeps the ids of what its
// cells show and asks the manager again when it acts.
#pragma once

#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "ui/base_window.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/window_ids.h"

struct ToolConfig;

namespace engine {
class AtlasText;
class Button;
class ImageView;
class ScrollView;
class Text;
class Widget;
}  // namespace engine

namespace ui::window {

class BeiBao : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::BeiBao;
    static constexpr const char* FILE_NAME = "ui/JunTuanBeiBao.json";
    static inline BeiBao* instance = nullptr;

    static constexpr int kTabs = 5;
    static constexpr int kColumns = 5;
    static constexpr float kCellWidth = 130;
    static constexpr float kCellHeight = 121;
    static constexpr float kFirstX = 55;
    static constexpr float kTopGap = 70;
    // Cells being loaded wait at the left, cells of another tab at the right.
    static constexpr engine::Point kLoadingPark{-1280, 0};
    static constexpr engine::Point kOtherTabPark{1280, 0};
    static constexpr int kLastKind = 16;
    static constexpr float kTickSeconds = 0.01f;

    // One cell of the grid: what it shows, by id.
    struct Cell {
        engine::Retained<controls::ToolItemIcon> icon;
        ToolConfig* config = nullptr;  // read-only table row
        int kind = 0;                  // the config's bag kind
        int id = 0;                    // component record id (kind 7), else the tool id
        int units = 0;                 // a tool stack's units; 0 for a component
    };

    static BeiBao* create() { return Private::createWindow<BeiBao>(); }

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }

    bool post() override;
    void onEnter() override;
    void onExit() override;

    // The answers of the sell picker (units left in the stack) and of the
    // combine dialog (the combined fragments' bag kind).
    void onSellCallback(int left);
    void onCombinCallback(int kind);
    // One step of the load (the scheduler's handler).
    void onLoadTick(float dt);
    // Any component message: the bag reloads.
    void onComponentData(engine::EngineObject* message);

    const std::vector<Cell>& getCells() const { return cells_; }
    // The selected cell, or null.
    const Cell* getSelected() const;
    int getCurrentTab() const { return currentTab_; }
    int getShownTab() const { return shownTab_; }
    bool isLoading() const { return loading_; }

private:
    void loadItems();
    void stopLoading();
    void addCell(ToolConfig* config, int kind, int id, int units, bool isNew);
    void placeCell(Cell& cell);
    void setGridHeight(int tab);
    void showList(int tab);
    void updateBtnInfo(int tab, bool relay);
    void updateBtnsNums();
    void select(controls::ToolItemIcon* icon);
    void clearSelection();
    void showInfo(const Cell* cell);
    void enable(engine::Button* button, bool on);
    int placedY(int k) const;

    void onTab(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchItem(engine::EngineObject* sender, engine::TouchEventType kind);
    void onSell(engine::EngineObject* sender, engine::TouchEventType kind);
    void onCombine(engine::EngineObject* sender, engine::TouchEventType kind);
    void onClose(engine::EngineObject* sender, engine::TouchEventType kind);

    std::vector<Cell> cells_;
    int selected_ = -1;  // index into cells_
    // The cell the sell picker was opened on (kind, id).
    int sellingKind_ = 0;
    int sellingId_ = 0;
    int currentTab_ = 0;
    int shownTab_ = -1;
    int stage_ = 0;
    int index_ = 0;
    int placed_ = 0;
    bool loading_ = false;
    engine::Point descriptAt_;

    // In the root's tree.
    engine::Button* tabs_[kTabs] = {};
    controls::ToolItemIcon* infoIcon_ = nullptr;
    engine::Text* name_ = nullptr;
    engine::Text* number_ = nullptr;
    engine::AtlasText* money_ = nullptr;
    engine::Text* descript_ = nullptr;
    engine::Widget* propPanel_ = nullptr;
    engine::Text* props_[3] = {};
    engine::Button* sell_ = nullptr;
    engine::Button* combine_ = nullptr;
    engine::ScrollView* grid_ = nullptr;
    engine::Button* close_ = nullptr;
};

}  // namespace ui::window
