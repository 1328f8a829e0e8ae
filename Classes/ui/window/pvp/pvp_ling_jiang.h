// ui::window::pvp::PVPLingJiang (window 46): the daily PvP reward. It shows
// the player's PvP rank and the cash of a rank-reward row, and credits that
// cash once, in the open that shows it.
//
//   ui::WindowManager::getInstance()->open<int>(WindowId::PVPLingJiang, rewardRowId);
//
// A row id without its row shows the rank and an empty cell and credits
// nothing. The panel pops in; a touch released anywhere shrinks it away and
// closes the window.
#pragma once

#include <boost/noncopyable.hpp>

#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class AtlasText;
class ImageView;
class Widget;
}  // namespace engine
namespace ui::controls {
class ToolItemIcon;
}

namespace ui::window::pvp {

class PVPLingJiang : public Private::BaseWindow_1<int>, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::PVPLingJiang;
    static constexpr const char* FILE_NAME = "ui/PVPLingJiang.json";
    static inline PVPLingJiang* instance = nullptr;
    static constexpr int kBackgroundOpacity = 220;

    static PVPLingJiang* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_1::post;
    bool post(int rewardRowId) override;

    // The cash this open credited (0 without a row).
    int getCredited() const { return credited_; }
    controls::ToolItemIcon* getIcon() const { return icon_; }

private:
    void onTouch(engine::EngineObject*, engine::TouchEventType type);
    void dropIcon();

    engine::ImageView* panel_ = nullptr;      // in the root's tree
    engine::AtlasText* rank_ = nullptr;       // in the root's tree
    engine::Widget* iconHolder_ = nullptr;    // in the root's tree
    controls::ToolItemIcon* icon_ = nullptr;  // in the holder while shown
    int credited_ = 0;
};

}  // namespace ui::window::pvp
