// ui::window::LueDuoJieSuan (window 78): the result of a robbery battle, once
// the server has booked it and the loot has been credited.
//
//   ui::window::open<LueDuoJieSuan>(map, {0, grade, moneyType, money});
//
// Shows victory (grade above 0) or defeat with its sound; the close button
// appears once the title has landed and leaves the battle through
// WindowManager::finishBattle(map, won, money, false, -1), which reopens the
// robbery hub with the outcome and the money. The map is only handed on.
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
class Widget;
}  // namespace engine

namespace ui::window {

class LueDuoJieSuan : public Private::BaseWindow_2<battlefield::_BattleMap*, PveOverData>,
                      private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::LueDuoJieSuan;
    static constexpr const char* FILE_NAME = "ui/LueDuoJieSuan.json";
    static inline LueDuoJieSuan* instance = nullptr;
    static constexpr int kWinSound = 6;
    static constexpr int kLoseSound = 7;
    static constexpr const char* kVictory = "ui/common/gameover_victory.png";
    static constexpr const char* kDefeat = "ui/JieSuan/gameover_defeat.png";

    static LueDuoJieSuan* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    using BaseWindow_2::post;
    bool post(battlefield::_BattleMap* map, PveOverData record) override;
    void onEnter() override;
    void onExit() override;

    bool isWon() const { return won_; }
    int getMoney() const { return money_; }

private:
    void onTitleLanded();
    void onTouchClose(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchRoot(engine::EngineObject*, engine::TouchEventType) {}

    battlefield::_BattleMap* map_ = nullptr;  // the battle's, handed on to finishBattle
    bool won_ = false;
    int money_ = 0;
    engine::ImageView* title_ = nullptr;  // in the root's tree
    engine::Widget* colour_ = nullptr;    // in the root's tree
    engine::Widget* win_ = nullptr;       // in the root's tree
    engine::Button* close_ = nullptr;     // in the root's tree
};

}  // namespace ui::window
