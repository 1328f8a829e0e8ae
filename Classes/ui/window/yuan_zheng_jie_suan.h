// ui::window::YuanZhengJieSuan (window 74): the result of a conquest or a
// hard-stage battle, opened by the mode's manager when the server has booked
// it.
//
//   ui::window::open<YuanZhengJieSuan>(map, result);
//
// Victory (stars above 0) or defeat with its sound and title; a victory
// stages up to three rewarded items one after another, a defeat shows them at
// once. A tap after the title skips to everything shown. The close, shown
// with everything, leaves the battle through
// WindowManager::finishBattle(map, won, 0, false, -1). The map is only handed
// on.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "game/battles/pve_over_data.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace battlefield {
class _BattleMap;
}
namespace engine {
class Button;
class ImageView;
class Layout;
class Text;
class Widget;
}  // namespace engine
namespace ui::controls {
class CLoadingBar;
}

namespace ui::window {

class YuanZhengJieSuan : public Private::BaseWindow_2<battlefield::_BattleMap*, PveOverData>,
                         private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::YuanZhengJieSuan;
    static constexpr const char* FILE_NAME = "ui/YuanZhengJieSuan.json";
    static inline YuanZhengJieSuan* instance = nullptr;
    static constexpr int kWinSound = 6;
    static constexpr int kLoseSound = 7;
    static constexpr int kSlots = 3;
    static constexpr const char* kVictory = "ui/common/gameover_victory.png";
    static constexpr const char* kDefeat = "ui/JieSuan/gameover_defeat.png";
    static constexpr const char* kEmptySlot = "ui/common/point.png";
    static constexpr float kSlotStep = 0.35f;
    static constexpr float kDropsTime = 1.05f;

    static YuanZhengJieSuan* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    using BaseWindow_2::post;
    bool post(battlefield::_BattleMap* map, PveOverData result) override;
    void onEnter() override;
    void onExit() override;

    bool isWon() const { return won_; }
    bool isReady() const { return ready_; }
    bool isAllShown() const { return shownAll_; }
    engine::ImageView* getSlot(int k) const { return slots_[k]; }
    controls::CLoadingBar* getLevelBar() const { return bar_; }

private:
    void onEnterEnd();
    void showDrops();
    void showAll();
    void onCloseTouch(engine::EngineObject* sender, engine::TouchEventType kind);
    void onRootTouch(engine::EngineObject* sender, engine::TouchEventType kind);

    battlefield::_BattleMap* map_ = nullptr;  // the battle's, handed on to finishBattle
    bool won_ = false;
    bool ready_ = false;
    bool shownAll_ = false;
    controls::CLoadingBar* bar_ = nullptr;  // in the root's tree
    engine::Widget* background_ = nullptr;  // widgets in the root's tree
    engine::ImageView* title_ = nullptr;
    engine::Widget* colour_ = nullptr;
    engine::Button* close_ = nullptr;
    engine::Widget* rewards_ = nullptr;
    engine::Widget* noItem_ = nullptr;
    engine::Text* experience_ = nullptr;
    engine::Text* coin_ = nullptr;
    engine::Text* level_ = nullptr;
    engine::Text* name_ = nullptr;
    engine::ImageView* slots_[kSlots] = {};
};

}  // namespace ui::window
