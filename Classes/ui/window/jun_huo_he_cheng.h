// ui::window::JunHuoHeCheng (window 63): the combine dialog for one stack of
// fragments: what it gives, the fragments held against those needed, the
// coins it costs, and a list of the stages that drop the fragment sliding
// out beside the panel.
//
//   ui::window::open<JunHuoHeCheng>(item, this, engine::handler(&BeiBao::onCombinCallback));
//
// Confirm combines through the bag manager; a sent request answers the
// opener with the fragments' bag kind and waits behind the busy spinner.
// Component fragments wait for "SMSG_OnComponentData", general fragments for
// "SMSG_OnGeneralData"; only the reply of the combine sent is taken, and
// only one naming what was made opens the success popup (80). Nothing
// answers a tank combine: the dialog stays as it was. The dialog keeps the
// stack's tool id, never the entry.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "game/bag/bag_manager.h"
#include "ui/base_window.h"
#include "ui/controls/drop_levels.h"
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

class JunHuoHeCheng : public Private::BaseWindow_3<game::bag::BagManager::BagItem*,
                                                   engine::EngineObject*, engine::IntHandler>,
                      private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::JunHuoHeCheng;
    static constexpr const char* FILE_NAME = "ui/JunHuoHeCheng.json";
    static inline JunHuoHeCheng* instance = nullptr;
    static constexpr float kSlide = 220;
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kPanelX = 640;
    static constexpr int kListShownZ = 100;
    static constexpr int kListSlidingZ = -2;
    static constexpr float kListParkedY = -2000;

    static JunHuoHeCheng* create() { return Private::createWindow<JunHuoHeCheng>(); }

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_3::post;
    bool post(game::bag::BagManager::BagItem* item, engine::EngineObject* target,
              engine::IntHandler callback) override;

    // The bag kind a combine sent waits for the reply of (0: none).
    int getPendingKind() const { return pending_; }
    bool isListShown() const { return listShown_; }
    bool isSliding() const { return sliding_; }
    controls::DropLevels* getDropList() const { return list_.get(); }

    void onComponentData(engine::EngineObject* message);
    void onGeneralData(engine::EngineObject* message);

private:
    void onConfirm(engine::EngineObject* sender, engine::TouchEventType kind);
    void onShowList(engine::EngineObject* sender, engine::TouchEventType kind);
    void onOutside(engine::EngineObject* sender, engine::TouchEventType kind);
    void onClose(engine::EngineObject* sender, engine::TouchEventType kind);
    void slide();
    void moveFinish();
    void leave();
    void answered();

    int toolId_ = 0;
    int kind_ = 0;
    ToolConfig* config_ = nullptr;  // the fragment's row; null while unfilled
    int pending_ = 0;
    bool listShown_ = false;
    bool sliding_ = false;
    bool leaving_ = false;
    Private::HeldCallback<engine::IntHandler> callback_;
    engine::Retained<controls::DropLevels> list_;

    // In the root's tree.
    engine::Widget* panel_ = nullptr;
    engine::Button* close_ = nullptr;
    engine::Button* confirm_ = nullptr;
    engine::Button* showList_ = nullptr;
    engine::Text* needed_ = nullptr;
    engine::Text* describe_ = nullptr;
    engine::BitmapText* price_ = nullptr;
    controls::ToolItemIcon* before_ = nullptr;
    controls::ToolItemIcon* after_ = nullptr;
};

}  // namespace ui::window
