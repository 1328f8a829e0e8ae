// ui::window::AnZhuangPeiJian (window 58): the install dialog of a component
// slot. It lists the bag's components that sit in no tank, in rows of five;
// a touch selects one and shows its details against the tank (which of its
// properties apply), and the install button puts it into the slot.
//
//   ui::window::open<AnZhuangPeiJian>(tankId, slot, this, engine::handler(&X::onSetup));
//
// The opener is held from post to onExit and called there once with the
// result flag, only when the install succeeded (1). Each refusal of the tank
// manager is its toast; nothing else changes.
#pragma once

#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "ui/base_window.h"
#include "ui/window/component_props.h"
#include "ui/window/held_callback.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
class ScrollView;
class Text;
class Widget;
}  // namespace engine

namespace ui::controls {
class ToolItemIcon;
}

namespace ui::window {

class AnZhuangPeiJian
    : public Private::BaseWindow_4<int, int, engine::EngineObject*, engine::IntHandler>,
      private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::AnZhuangPeiJian;
    static constexpr const char* FILE_NAME = "ui/AnZhuangPeiJian.json";
    static inline AnZhuangPeiJian* instance = nullptr;
    // The list's grid: five to a row, 128 px apart.
    static constexpr int kColumns = 5;
    static constexpr float kCellPitch = 128.0f;
    static constexpr float kFirstX = 65.0f;
    static constexpr float kTopMargin = 75.0f;
    static constexpr int kListZ = 10;
    // Tutorial buttons.
    static constexpr int kGuideInstalled = 1;
    static constexpr int kGuideChosen = 2;

    static AnZhuangPeiJian* create();
    ~AnZhuangPeiJian() override;

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_4::post;
    bool post(int tankId, int slot, engine::EngineObject* target,
              engine::IntHandler callback) override;

    int getResult() const { return result_; }
    int getSelectedId() const { return selectedId_; }
    const std::vector<controls::ToolItemIcon*>& getButtons() const { return buttons_; }

private:
    void updateComList();
    void updateInfo(int recordId);
    void clearList();
    void bindHandlers(bool on);
    void onTouchComp(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnOK(engine::EngineObject* sender, engine::TouchEventType kind);
    void onCancel(engine::EngineObject* sender, engine::TouchEventType kind);

    Private::HeldCallback<engine::IntHandler> callback_;
    int tankId_ = 0;
    int slot_ = 0;
    int result_ = 0;
    controls::ToolItemIcon* selected_ = nullptr;  // one of buttons_
    int selectedId_ = 0;
    int selectedConfigId_ = 0;
    std::vector<controls::ToolItemIcon*> buttons_;  // children of the scroll
    // In the root's tree.
    engine::Button* install_ = nullptr;
    engine::Widget* iconBox_ = nullptr;
    controls::ToolItemIcon* icon_ = nullptr;
    engine::Widget* empty_ = nullptr;
    engine::Text* name_ = nullptr;
    engine::Widget* nothing_ = nullptr;
    engine::Widget* details_ = nullptr;
    Private::ComponentProps props_;
    engine::ScrollView* scroll_ = nullptr;
    engine::Button* close_ = nullptr;
    engine::Widget* listNothing_ = nullptr;
};

}  // namespace ui::window
