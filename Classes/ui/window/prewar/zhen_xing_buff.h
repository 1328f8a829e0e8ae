// ui::window::prewar::ZhenXingBuff (window 85): the battle-buff choice of
// the plan the battle preparation (window 14) shows. One row per buff of the
// table the player's level reaches, closed up from the left; the plan's own
// buff is marked and cannot be pressed. Pressing another asks first (with
// another text when the plan already has a buff), then buys it for the plan:
// paid at once, the plan saved and sent; the preparation window redraws and
// this one closes. A refused purchase shows its reason and stays open.
//
//   windows->open<void*, void*>(WindowId::ZhenXingBuff, preparation, grid);
//
// The rows are built at every opening and dropped at the exit. Each row
// keeps its buff id as its tag and that of its "img_btn"; a plan that does
// not exist yet shows no choice sign.
#pragma once

#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

struct BattleBuffConfig;

namespace engine {
class Button;
class ScrollView;
class Widget;
}  // namespace engine

namespace ui::window::prewar {

class PreTankSet;
class ZhanQian;

class ZhenXingBuff : public Private::BaseWindow_2<void*, void*>, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::ZhenXingBuff;
    static constexpr const char* FILE_NAME = "ui/ZhenXingBuff.json";
    static inline ZhenXingBuff* instance = nullptr;
    static constexpr float kRowWidth = 320;
    static constexpr float kFirstRowX = 160;
    static constexpr engine::Color3 kHeldGrey{166, 166, 166};

    static ZhenXingBuff* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;
    using BaseWindow_2::post;
    // The preparation window and its grid panel (kept, not used); builds the
    // rows.
    bool post(void* window, void* grid) override;

    void updateItemsMsg();
    void updateAllChooseState();
    void updateChooseState(const BattleBuffConfig* config, engine::Widget* row);
    void updateProps(const BattleBuffConfig* config, engine::Widget* propertyPanel);

    void onTouchClose(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchBuff(engine::EngineObject* sender, engine::TouchEventType kind);
    // The confirm dialog's answer.
    void onBuyCallBack(bool ok);

    const std::vector<engine::Widget*>& getRows() const { return rows_; }
    int getChosenBuff() const { return chosenBuff_; }
    int getWinType() const { return winType_; }

private:
    // Null when the player's level is below the buff's.
    engine::Widget* createItem(const BattleBuffConfig* config);
    const BattleBuffConfig* configOf(const engine::Widget* row) const;
    bool isPve() const;
    void clearRows();

    int chosenBuff_ = 0;
    ZhanQian* window_ = nullptr;  // borrowed from post until the window closes
    PreTankSet* grid_ = nullptr;
    int winType_ = -1;
    // In the root's tree.
    engine::ScrollView* scroll_ = nullptr;
    engine::Widget* sample_ = nullptr;
    engine::Button* close_ = nullptr;
    std::vector<engine::Widget*> rows_;  // in scroll_'s tree while open
};

}  // namespace ui::window::prewar
