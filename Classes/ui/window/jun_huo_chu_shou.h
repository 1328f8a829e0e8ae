// ui::window::JunHuoChuShou (window 60): the sell picker over the bag. How
// many units of one stack to sell, from 1 to the stack's units (a component
// sells alone); confirm sells through the bag manager and answers the
// opener with the units left in the stack, as the manager's count now says.
//
//   ui::window::open<JunHuoChuShou>(kind, id, units, this,
//   engine::handler(&BeiBao::onSellCallback));
//
// `id` is the component's record id for kind 7, else the tool id. Without
// such an entry the picker stays unfilled and sells nothing.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window/held_callback.h"
#include "ui/window_ids.h"

struct ToolConfig;

namespace engine {
class BitmapText;
class Button;
class Text;
class Widget;
}  // namespace engine

namespace ui::controls {
class ToolItemIcon;
}

namespace ui::window {

class JunHuoChuShou
    : public Private::BaseWindow_5<int, int, int, engine::EngineObject*, engine::IntHandler>,
      private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::JunHuoChuShou;
    static constexpr const char* FILE_NAME = "ui/JunHuoChuShou.json";
    static inline JunHuoChuShou* instance = nullptr;

    static JunHuoChuShou* create() { return Private::createWindow<JunHuoChuShou>(); }

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_5::post;
    bool post(int kind, int id, int max, engine::EngineObject* target,
              engine::IntHandler callback) override;

    int getChosen() const { return chosen_; }
    int getMaximum() const { return max_; }

private:
    int unitsHeld() const;
    void showAmount();
    void onAdd(engine::EngineObject* sender, engine::TouchEventType kind);
    void onSub(engine::EngineObject* sender, engine::TouchEventType kind);
    void onMax(engine::EngineObject* sender, engine::TouchEventType kind);
    void onConfirm(engine::EngineObject* sender, engine::TouchEventType kind);
    void onClose(engine::EngineObject* sender, engine::TouchEventType kind);
    void leave();
    void onEntered();

    int kind_ = 0;
    int id_ = 0;
    int max_ = 0;
    int chosen_ = 0;
    ToolConfig* config_ = nullptr;  // null while unfilled
    bool leaving_ = false;
    Private::HeldCallback<engine::IntHandler> callback_;

    // In the root's tree.
    engine::Widget* panel_ = nullptr;
    engine::Text* amount_ = nullptr;
    engine::Text* name_ = nullptr;
    engine::Text* held_ = nullptr;
    engine::BitmapText* price_ = nullptr;
    engine::BitmapText* gain_ = nullptr;
    controls::ToolItemIcon* icon_ = nullptr;
};

}  // namespace ui::window
