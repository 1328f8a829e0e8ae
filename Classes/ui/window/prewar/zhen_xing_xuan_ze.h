// ui::window::prewar::ZhenXingXuanZe (window 83): the formation choice of
// the plan the battle preparation (window 14) shows. One row per formation
// of the table, after a row for no formation; choosing a row sets the plan's
// formation at once (a real formation also redeploys the plan's tanks along
// its slots and sends the plan), redraws the preparation window and closes.
// The window also raises the player's one formation level, paid in PvP
// popularity, which makes every formation's bonuses grow.
//
//   windows->open<void*, void*>(WindowId::ZhenXingXuanZe, preparation, grid);
//
// The rows are built once, with the window, and redrawn at every entry and
// after an upgrade. Each row keeps its formation id (0: none) as its tag and
// that of its "img_btn"; a plan that does not exist yet shows no choice sign.
// A level without its "LineupCost" entry (below 1, or the last) cannot be
// raised: the button is grey and the cost reads "0".
#pragma once

#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

struct LineupConfig;

namespace engine {
class BitmapText;
class Button;
class ScrollView;
class Text;
class Widget;
}  // namespace engine

namespace ui::window::prewar {

class PreTankSet;
class ZhanQian;

class ZhenXingXuanZe : public Private::BaseWindow_2<void*, void*>, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::ZhenXingXuanZe;
    static constexpr const char* FILE_NAME = "ui/ZhenXingXuanZe.json";
    static inline ZhenXingXuanZe* instance = nullptr;
    static constexpr float kRowWidth = 270;
    static constexpr float kFirstRowX = 135;
    static constexpr float kRowY = 290;
    static constexpr float kListHeight = 560;
    static constexpr int kGridCells = 20;
    static constexpr engine::Color3 kUpgradeGrey{166, 166, 166};

    static ZhenXingXuanZe* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;
    using BaseWindow_2::post;
    // The preparation window and its grid panel (kept, not used).
    bool post(void* window, void* grid) override;

    void updateBaseMsg();
    void updateItemsMsg();
    void updateAllChooseState();
    // `config` null: the no-formation row.
    void updateChooseState(const LineupConfig* config, engine::Widget* row);
    void updateProps(const LineupConfig* config, engine::Widget* propertyPanel);
    void updateDescribeShow(engine::Widget* row);
    void updateTankSet(const LineupConfig* config, engine::Widget* row);

    void onTouchClose(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchLineup(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnChange(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnUpgrade(engine::EngineObject* sender, engine::TouchEventType kind);

    // The rows in list order, the no-formation row first.
    const std::vector<engine::Widget*>& getRows() const { return rows_; }
    int getWinType() const { return winType_; }

private:
    engine::Widget* createLineupItem(const LineupConfig* config);
    const LineupConfig* configOf(const engine::Widget* row) const;
    bool isPve() const;
    void bindRows(bool on);

    ZhanQian* window_ = nullptr;  // borrowed from post until the window closes
    PreTankSet* grid_ = nullptr;
    int winType_ = -1;
    // In the root's tree.
    engine::Button* close_ = nullptr;
    engine::ScrollView* scroll_ = nullptr;
    engine::BitmapText* level_ = nullptr;
    engine::BitmapText* popularity_ = nullptr;
    engine::Button* upgrade_ = nullptr;
    engine::Text* cost_ = nullptr;
    engine::Widget* sample_ = nullptr;
    std::vector<engine::Widget*> rows_;  // in scroll_'s tree
};

}  // namespace ui::window::prewar
