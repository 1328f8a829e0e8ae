// ui::window::jiangjun::ShiBingShengJi (window 12): the four soldier types
// the generals lead, each with an upgrade button that sends its request
// straight to the game server; the server's answer writes the new level on
// that soldier's card.
//
//   ui::WindowManager::getInstance()->open(ui::WindowId::ShiBingShengJi);
//
// Nothing is checked locally and no spinner waits. The window hears the
// answer only while it is on the screen; an answer for a slot outside 0 to
// 3, or with a level of 0 or less, changes nothing. Leaving opens the main
// panel.
#pragma once

#include <array>
#include <span>

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class AtlasText;
class Button;
class Text;
}  // namespace engine

namespace ui::window::Private {
struct Listening;
}

namespace ui::window::jiangjun {

class ShiBingShengJi : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::ShiBingShengJi;
    static constexpr const char* FILE_NAME = "ui/JiangJunShiBingShengJi.json";
    static inline ShiBingShengJi* instance = nullptr;
    static constexpr int kSoldiers = 4;

    static ShiBingShengJi* create();
    ~ShiBingShengJi() override;

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }

    bool post() override;
    void onEnter() override;
    void onExit() override;

    // The soldier levels the game root holds, on the cards that have one.
    void updateInfo();

private:
    static std::span<const Private::Listening> heard();
    void onExitTouch(engine::EngineObject* sender, engine::TouchEventType kind);
    void onUpgradeTouch(engine::EngineObject* sender, engine::TouchEventType kind);
    void onSoldierUpgrade(engine::EngineObject* message);
    void showLevel(int slot, int level);

    engine::Button* exit_ = nullptr;  // widgets in the root's tree
    std::array<engine::Button*, kSoldiers> upgrades_{};
    std::array<engine::AtlasText*, kSoldiers> levels_{};
};

}  // namespace ui::window::jiangjun
